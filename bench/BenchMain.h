#pragma once

#include "platform/core/Memory.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

// A smoke run (bench/run --smoke, as CI runs it): benchmarks that play for a fixed time play
// briefly, once. Their figures then only show that they still come.
inline bool smokeRun() {
    return qEnvironmentVariableIsSet("LORIMO_BENCH_SMOKE");
}

// The main of every benchmark program: the process set up as the app's is (allocator tuning),
// an application object of the kind the measured code needs (a GUI one runs offscreen unless
// told otherwise), then Google Benchmark with its own arguments.
template <class Application>
int runBenchmarks(int argc, char** argv) {
    memory::tuneAllocator();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
