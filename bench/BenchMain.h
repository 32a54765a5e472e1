#pragma once

#include "platform/core/Memory.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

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
