// The client's start and its road into a room, measured on the client's own process
// (lorimo_driven) against a stand-in backend that this program runs on the build's default
// hosts before any measurement. Each client starts with a fresh user folder: an empty picture
// cache under its home folder and an empty store under its application data folder.
#include "BenchMain.h"
#include "fixtures/FakeRoomServer.h"
#include "standin/Standin.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

constexpr int kStepMs = 30000;
constexpr int kSettleMs = 10000;

standin::Standin* backend(benchmark::State& state) {
    static std::unique_ptr<standin::Standin> s;
    static QString error;
    if (!s && error.isEmpty()) {
        s = std::make_unique<standin::Standin>();
        if (!s->start(standin::Standin::Options{})) {
            error = s->error();
            s.reset();
        }
    }
    if (!s)
        state.SkipWithError(qPrintable(QStringLiteral("the stand-in did not start: ") + error));
    return s.get();
}

// One driven client with a user folder of its own; stopped by its process id when dropped.
class Client {
public:
    explicit Client(const QString& mode) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* sub : {"", "/data", "/config", "/cache", "/runtime"})
            QDir().mkpath(m_home.path() + QLatin1String(sub));
        QFile::setPermissions(m_home.path() + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.path() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path() + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_started.start();
        m_process.start(QStringLiteral(LORIMO_DRIVEN_PATH), {mode});
    }
    ~Client() {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Waits, serving the stand-in, for the report of that key: its value, and when it came
    // after the start of the process (ms). Nothing when the client failed or took too long.
    struct Report {
        qint64 value = 0;
        double atMs = 0;
    };
    std::optional<Report> waitFor(const QByteArray& key, QString& error) {
        QElapsedTimer t;
        t.start();
        const QByteArray prefix = "driven: " + key + ' ';
        while (t.elapsed() < kStepMs) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith(prefix))
                    return Report{line.mid(prefix.size()).toLongLong(),
                                  double(m_started.nsecsElapsed()) / 1e6};
                if (line.startsWith("driven: error")) {
                    error = QString::fromUtf8(line);
                    return std::nullopt;
                }
            }
            if (m_process.state() == QProcess::NotRunning) {
                error = QStringLiteral("the client ended: ") + m_process.errorString();
                return std::nullopt;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        error = QStringLiteral("no \"%1\" report in time").arg(QString::fromUtf8(key));
        return std::nullopt;
    }

    // The resident memory of the client's process, in MiB.
    [[nodiscard]] double residentMb() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        return 0;
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QElapsedTimer m_started;
};

// One client per iteration, timed by its report of key: when the report came after the process
// start, or (clientTimed) the time the client gave in it.
void timeReport(benchmark::State& state, const QString& mode, const QByteArray& key,
                bool clientTimed) {
    if (!backend(state))
        return;
    for (auto _ : state) {
        // Entries right after one another would each arrive just after a key frame and wait
        // for the whole interval: a random pause spreads them over it.
        fixtures::spin(
            int(QRandomGenerator::global()->bounded(quint32(standin::Media::kKeyFrameIntervalMs))));
        Client client(mode);
        QString error;
        const auto report = client.waitFor(key, error);
        if (!report) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.SetIterationTime((clientTimed ? double(report->value) : report->atMs) / 1000.0);
    }
}

// From the client's process start to the hall's first page: 10 room tiles laid out, each with
// its picture.
void BM_ColdStartToHall(benchmark::State& state) {
    timeReport(state, QStringLiteral("hall"), "hall", false);
}
// Baseline: from the process start to the shell's window up with the hall pushed, before any
// answer.
void BM_ColdStartToShell(benchmark::State& state) {
    timeReport(state, QStringLiteral("shell"), "shell", false);
}
// From the tap on the hall's first room tile, through the guest form confirmed, to a decoded
// frame on each of the three mics, as the client times it.
void BM_RoadIntoRoom(benchmark::State& state) {
    timeReport(state, QStringLiteral("room"), "road", true);
}
void fiveRepetitions(benchmark::internal::Benchmark* b) {
    b->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ColdStartToShell)->Apply(fiveRepetitions);
BENCHMARK(BM_ColdStartToHall)->Apply(fiveRepetitions);
BENCHMARK(BM_RoadIntoRoom)->Apply(fiveRepetitions);

// The client's resident memory 10 s after every mic showed its first frame, as the counter
// rss_mb; the baseline counter is the same client standing in the hall.
void BM_RoomResidentMemory(benchmark::State& state) {
    if (!backend(state))
        return;
    for (auto _ : state) {
        QString error;
        Client hall(QStringLiteral("hall"));
        if (!hall.waitFor("hall", error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        Client room(QStringLiteral("room"));
        if (!room.waitFor("road", error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        fixtures::spin(kSettleMs);
        state.counters["rss_mb"] = room.residentMb();
        state.counters["hall_rss_mb"] = hall.residentMb();
    }
}
BENCHMARK(BM_RoomResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QGuiApplication>(argc, argv);
}
