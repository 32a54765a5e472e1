// Cost of opening a signed 4 MB game module: from openModule until its ready notice has been
// delivered (read, Ed25519 check, sealed in-memory copy and load), the event loop running in
// between. Each measured open uses a copy of its own, which differs by a trailing block, so no
// loaded library is reused. The baseline reads the same copies whole from the page cache.
#include "BenchMain.h"
#include "fixtures/ModuleSigning.h"
#include "utils/ModuleHelper.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kCopies = 20;

// 20 signed copies of the padded test module, each read once so that it sits in the page cache.
struct Copies {
    ModuleSigner signer;
    QTemporaryDir dir;
    QStringList urls;
    QStringList paths;
    bool ok = false;

    Copies() {
        QFile built(QStringLiteral(TEST_MODULE_DIR "/PaddedGame.main.so"));
        if (!built.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = built.readAll();
        for (int i = 0; i < kCopies; ++i) {
            const QString path = dir.path() + QStringLiteral("/PaddedGame.%1.so").arg(i);
            QByteArray copy = bytes;
            copy.append(QByteArray(4096, static_cast<char>(i + 1)));
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(copy) != copy.size())
                return;
            out.close();
            if (!signer.signFile(path))
                return;
            QFile warm(path);
            if (!warm.open(QIODevice::ReadOnly) || warm.readAll().size() != copy.size())
                return;
            paths << path;
            urls << QUrl::fromLocalFile(path).toString();
        }
        ok = true;
    }
};

Copies& copies() {
    static auto* c = new Copies; // kept for the run, as the loaded libraries are
    return *c;
}

void BM_ModuleOpen(benchmark::State& state) {
    Copies& c = copies();
    if (!c.ok) {
        state.SkipWithError("the signed module copies could not be made");
        return;
    }
    static int next = 0;
    for (auto _ : state) {
        if (next >= kCopies) {
            state.SkipWithError("every copy has been opened once");
            break;
        }
        const QString url = c.urls[next++];
        ModuleHelper helper;
        bool ready = false;
        QString error;
        QElapsedTimer timer;
        timer.start();
        const bool started = helper.openModule(
            url, [&](const ModuleNotice&) { ready = true; },
            [&](const ModuleNotice& n) { error = n.toString(); });
        while (started && !ready && error.isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 ns = timer.nsecsElapsed();
        if (!ready) {
            state.SkipWithError(("the module did not load: " + error).toUtf8().constData());
            break;
        }
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
    }
}
BENCHMARK(BM_ModuleOpen)
    ->Iterations(1)
    ->Repetitions(kCopies)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ModuleFileReadBaseline(benchmark::State& state) {
    Copies& c = copies();
    if (!c.ok) {
        state.SkipWithError("the signed module copies could not be made");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QFile f(c.paths[i++ % kCopies]);
        const bool opened = f.open(QIODevice::ReadOnly);
        QByteArray bytes = opened ? f.readAll() : QByteArray();
        benchmark::DoNotOptimize(bytes.data());
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_ModuleFileReadBaseline)
    ->Iterations(1)
    ->Repetitions(kCopies)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
