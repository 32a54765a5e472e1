// The play path's costs against the reference test stream (320 x 240 at 10 fps, Sorenson H.263
// at 256 kbit/s with a key frame every 30 frames, Nellymoser at 44.1 kHz mono):
// - BM_RtmpChunkRead: the chunk reader alone on 60 s of that stream held in memory;
// - BM_PlayPathCpu: our whole play path (RTMP, decoding, sound out, conversion and paint at a
//   tile's size) against ffmpeg doing the same work on the same stream from the same nginx at
//   the same time, in CPU seconds;
// - BM_GlassToGlass: the delay from a synthetic camera's capture to the end of the paint that
//   shows it, published and played back through nginx with buffer time 0.
// The last two need nginx with its RTMP module and ffmpeg; they are skipped without them.
#include "BenchMain.h"
#include "NginxRtmp.h"
#include "media/StreamPlayer.h"
#include "platform/av/MediaEncoder.h"
#include "platform/av/SoundOut.h"
#include "platform/av/SyntheticCamera.h"
#include "platform/av/VideoDecoder.h"
#include "platform/av/VideoSurface.h"
#include "platform/core/Time.h"
#include "platform/rtmp/ChunkStream.h"
#include "platform/rtmp/FlvTag.h"
#include "platform/rtmp/NetStatusEvent.h"
#include "platform/rtmp/RtmpConnection.h"
#include "platform/rtmp/RtmpStream.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <vector>

extern char** environ;

namespace {

const int kSeconds = smokeRun() ? 3 : 60;
// The main mic tile at the design size of the 980 x 640 screen.
constexpr QSize kTile(428, 320);
constexpr int kSinkRate = 44100;
constexpr int kSinkChannels = 2;

// ---- the reference stream as our encoders make it ----

struct Tag {
    uint8_t type; // rtmp::kAudio or rtmp::kVideo
    uint32_t timestamp;
    QByteArray body;
};

const std::vector<Tag>& referenceStream() {
    static const std::vector<Tag> tags = [] {
        std::vector<Tag> video;
        VideoEncoderSettings settings; // 320 x 240, 10 fps, 32,000 B/s, key frame every 30
        VideoEncoder encoder(settings);
        for (int n = 0; n < kSeconds * 10; ++n) {
            const auto tag = encoder.encode(SyntheticCamera::pattern({320, 240}, quint32(n + 1)),
                                            quint32(n * 100));
            if (tag)
                video.push_back({rtmp::kVideo, tag->timestampMs, tag->payload});
        }
        std::vector<Tag> audio;
        AudioEncoder sound(AudioEncoder::Codec::Nellymoser, 44100);
        std::vector<qint16> tone(4410);
        for (int block = 0; block < kSeconds * 10; ++block) {
            for (size_t i = 0; i < tone.size(); ++i) {
                const double t = double(block * 4410 + int(i)) / 44100;
                tone[i] = qint16(std::lround(std::sin(2 * std::numbers::pi * 440 * t) * 12000));
            }
            for (auto& tag : sound.encode(tone.data(), int(tone.size()), quint32(block * 100)))
                audio.push_back({rtmp::kAudio, tag.timestampMs, tag.payload});
        }
        std::vector<Tag> all;
        std::merge(video.begin(), video.end(), audio.begin(), audio.end(), std::back_inserter(all),
                   [](const Tag& a, const Tag& b) { return a.timestamp < b.timestamp; });
        return all;
    }();
    return tags;
}

// The stream as a server sends it at the given chunk size: Set Chunk Size first (at the
// default size), then audio on chunk stream 4 and video on 6, message stream 1.
QByteArray chunkStreamBytes(uint32_t chunkSize) {
    ChunkWriter writer;
    QByteArray out;
    if (chunkSize != rtmp::kDefaultChunkSize) {
        writer.write(out, 2, rtmp::kSetChunkSize, 0, 0, rtmp::u32Payload(chunkSize));
        writer.setChunkSize(chunkSize);
    }
    for (const Tag& t : referenceStream())
        writer.write(out, t.type == rtmp::kAudio ? 4 : 6, t.type, 1, t.timestamp, t.body);
    return out;
}

class NoopSink final : public RtmpMessageSink {
public:
    bool onMessage(const RtmpMessageView& m) override {
        ++messages;
        benchmark::DoNotOptimize(m.data);
        return true;
    }
    uint64_t messages = 0;
};

void BM_RtmpChunkRead(benchmark::State& state) {
    const QByteArray bytes = chunkStreamBytes(uint32_t(state.range(0)));
    constexpr size_t kRead = 4096;
    uint64_t messages = 0;
    for (auto _ : state) {
        NoopSink sink;
        ChunkReader reader(sink);
        const char* p = bytes.constData();
        size_t left = size_t(bytes.size());
        while (left > 0) {
            const size_t n = std::min(left, kRead);
            if (!reader.feed(p, n)) {
                state.SkipWithError("the reader failed");
                return;
            }
            p += n;
            left -= n;
        }
        messages = sink.messages;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["messages"] = double(messages);
    state.counters["stream_bytes"] = double(bytes.size());
}
BENCHMARK(BM_RtmpChunkRead)->Arg(128)->Arg(4096)->Unit(benchmark::kMillisecond);

// ---- helpers for the benchmarks against nginx ----

double cpuSeconds(const rusage& r) {
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double selfCpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return cpuSeconds(r);
}

// A child process whose CPU time is read back through wait4 (QProcess reaps its own children,
// so this one is spawned directly).
class Child {
public:
    bool start(const QStringList& args) {
        std::vector<QByteArray> storage;
        for (const QString& a : args)
            storage.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (auto& s : storage)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        return posix_spawnp(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
    }
    // Waits up to timeoutMs for the exit; kills the child after that. CPU seconds, or nullopt
    // when it did not end by itself or failed.
    std::optional<double> wait(int timeoutMs) {
        if (m_pid <= 0)
            return std::nullopt;
        QDeadlineTimer deadline(timeoutMs);
        int status = 0;
        rusage r{};
        for (;;) {
            const pid_t got = wait4(m_pid, &status, WNOHANG, &r);
            if (got == m_pid)
                break;
            if (got < 0 || deadline.hasExpired()) {
                kill(m_pid, SIGKILL);
                wait4(m_pid, &status, 0, &r);
                m_pid = 0;
                return std::nullopt;
            }
            QThread::msleep(10);
        }
        m_pid = 0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return std::nullopt;
        return cpuSeconds(r);
    }
    ~Child() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }

private:
    pid_t m_pid = 0;
};

// Runs the event loop until done() or the time-out; false on time-out. It sleeps while there is
// nothing to do, so the process's CPU time is the work alone.
bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake; // bounds each wait, so the deadline is seen without events
    wake.start(100);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A tile's play path: an RTMP stream played through the app's own StreamPlayer (decoders,
// sound out, the newest picture on a surface at the tile's size). A hook may look at each
// video tag before the player takes it.
class Player final : public RtmpMediaSink {
public:
    explicit Player(QSize tile) {
        surface.resize(tile);
        surface.show();
    }
    ~Player() override {
        if (stream)
            stream->setSink(nullptr);
    }

    void play(const QString& url, const QString& name, double bufferTime) {
        connection.events().listen<NetStatusEvent>(
            NetStatusEvent::kType, nullptr, [this, name, bufferTime](NetStatusEvent& e) {
                if (e.code() == netstatus::kConnectSuccess) {
                    stream = std::make_unique<RtmpStream>(&connection);
                    player = std::make_unique<StreamPlayer>(
                        stream.get(), SoundOut::createNull(kSinkRate, kSinkChannels));
                    player->show(&surface);
                    if (onVideoTag)
                        stream->setSink(this);
                    stream->setBufferTime(bufferTime);
                    stream->play(name);
                } else if (e.code() == netstatus::kConnectFailed ||
                           e.code() == netstatus::kConnectClosed) {
                    failed = true;
                }
            });
        connection.connect(url);
    }

    void onMediaPacket(const RtmpMediaPacket& p) override {
        if (p.kind == RtmpMediaPacket::Video)
            onVideoTag(p);
        player->onMediaPacket(p);
    }

    [[nodiscard]] quint64 framesDecoded() const {
        return player ? player->video().framesDecoded() : 0;
    }
    [[nodiscard]] VideoDecoder& video() { return player->video(); }

    RtmpConnection connection;
    std::unique_ptr<RtmpStream> stream;
    VideoSurface surface;
    std::unique_ptr<StreamPlayer> player;
    std::function<void(const RtmpMediaPacket&)> onVideoTag;
    bool failed = false;
};

// Starts nginx and has ffmpeg publish the reference stream to it as `name` for `seconds`, in
// real time; waits until the stream plays.
std::unique_ptr<QProcess> publishReference(NginxRtmp& nginx, const QString& name, int seconds) {
    auto publisher = nginx.publish(name, seconds);
    if (publisher->state() != QProcess::Running)
        return nullptr;
    // The publisher is live once a reader gets a picture from it.
    Player probe(QSize(64, 48));
    probe.play(nginx.url(), name, 0);
    if (!runUntil([&] { return probe.framesDecoded() > 0 || probe.failed; }, 15000) || probe.failed)
        return nullptr;
    return publisher;
}

void BM_PlayPathCpu(benchmark::State& state) {
    if (!NginxRtmp::available()) {
        state.SkipWithError("nginx with the RTMP module or ffmpeg is missing");
        return;
    }
    for (auto _ : state) {
        NginxRtmp nginx;
        if (!nginx.start()) {
            state.SkipWithError("nginx did not start");
            return;
        }
        const QString name = QStringLiteral("ref");
        const auto publisher = publishReference(nginx, name, kSeconds + 30);
        if (!publisher) {
            state.SkipWithError("the reference stream is not published");
            return;
        }

        // Both readers start together; each runs until it has handled 60 s of media.
        Child ffmpeg;
        const QString scale =
            QStringLiteral("scale=%1:%2,format=bgra").arg(kTile.width()).arg(kTile.height());
        const double ourStart = selfCpuSeconds();
        if (!ffmpeg.start({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", nginx.streamUrl(name),
                           "-t", QString::number(kSeconds), "-vf", scale, "-af",
                           QStringLiteral("aresample=%1").arg(kSinkRate), "-f", "null", "-"})) {
            state.SkipWithError("ffmpeg did not start");
            return;
        }
        Player player(kTile);
        std::optional<quint32> firstTs;
        bool done = false;
        double ourEnd = 0;
        QObject::connect(&player.surface, &VideoSurface::framePainted, &player.surface,
                         [&](quint64) {
                             const quint32 ts = player.video().frameTimestamp();
                             if (!firstTs)
                                 firstTs = ts;
                             if (!done && ts - *firstTs >= quint32(kSeconds * 1000)) {
                                 ourEnd = selfCpuSeconds();
                                 done = true;
                             }
                         });
        player.play(nginx.url(), name, 0);
        if (!runUntil([&] { return done || player.failed; }, (kSeconds + 25) * 1000) || !done) {
            state.SkipWithError("our player did not play 60 s");
            return;
        }
        const auto theirs = ffmpeg.wait(20000);
        if (!theirs) {
            state.SkipWithError("ffmpeg did not read 60 s");
            return;
        }
        const double ours = ourEnd - ourStart;
        state.counters["ours_cpu_s"] = ours;
        state.counters["ffmpeg_cpu_s"] = *theirs;
        state.counters["ratio"] = ours / *theirs;
        state.counters["frames_painted"] = double(player.video().framesConverted());
        state.counters["frames_decoded"] = double(player.video().framesDecoded());
    }
}
BENCHMARK(BM_PlayPathCpu)
    ->Iterations(1)
    ->Repetitions(smokeRun() ? 1 : 3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// ---- glass to glass ----

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const double pos = p * double(v.size() - 1);
    const size_t i = size_t(pos);
    const double frac = pos - double(i);
    return i + 1 < v.size() ? v[i] * (1 - frac) + v[i + 1] * frac : v[i];
}

void BM_GlassToGlass(benchmark::State& state) {
    if (!NginxRtmp::available()) {
        state.SkipWithError("nginx with the RTMP module or ffmpeg is missing");
        return;
    }
    const size_t kFrames = smokeRun() ? 30 : 300;
    for (auto _ : state) {
        NginxRtmp nginx;
        if (!nginx.start()) {
            state.SkipWithError("nginx did not start");
            return;
        }
        const QString name = QStringLiteral("g2g");

        // The publishing side: the synthetic camera, encoded and sent as it captures.
        RtmpConnection publishConnection;
        std::unique_ptr<RtmpStream> publishStream;
        bool publishFailed = false;
        publishConnection.events().listen<NetStatusEvent>(
            NetStatusEvent::kType, nullptr, [&](NetStatusEvent& e) {
                if (e.code() == netstatus::kConnectSuccess) {
                    publishStream = std::make_unique<RtmpStream>(&publishConnection);
                    publishStream->publish(name);
                } else if (e.code() == netstatus::kConnectFailed ||
                           e.code() == netstatus::kConnectClosed) {
                    publishFailed = true;
                }
            });
        publishConnection.connect(nginx.url());
        if (!runUntil([&] { return publishStream || publishFailed; }, 10000) || publishFailed) {
            state.SkipWithError("publishing did not connect");
            return;
        }
        SyntheticCamera camera;
        camera.setMode(320, 240, 10);
        VideoEncoder encoder;
        const qint64 startMs = Time::source().monotonicMs();
        struct Sent {
            qint64 captureMs;
            quint32 timestamp;
        };
        std::map<quint32, Sent> sent; // by frame number
        QObject::connect(&camera, &Camera::frameCaptured, &camera, [&](const CameraFrame& f) {
            const auto ts = quint32(f.captureMs - startMs);
            const auto tag = encoder.encode(f.image, ts);
            if (!tag || !publishStream)
                return;
            const auto number = quint32(f.serial) & blockcode::kMaxNumber;
            sent[number] = {f.captureMs, ts};
            publishStream->sendVideo(ts, tag->payload);
        });
        const auto lease = camera.acquire();

        // The playing side, buffer time 0.
        Player player(QSize(320, 240));
        bool keySeen = false;
        player.onVideoTag = [&](const RtmpMediaPacket& p) {
            if (const auto h = flv::parseVideoTag(p.body); h && h->isKeyFrame())
                keySeen = true;
        };
        std::vector<double> delays;
        int unreadable = 0;
        int mismatched = 0;
        quint64 lastSerial = 0;
        QObject::connect(
            &player.surface, &VideoSurface::framePainted, &player.surface, [&](quint64 serial) {
                const qint64 now = Time::source().monotonicMs();
                if (!keySeen || serial == lastSerial)
                    return;
                lastSerial = serial;
                // The picture just painted (kept converted: no new conversion).
                const QImage shown =
                    player.video().renderFrame(player.surface.size(), player.surface.smoothing());
                const auto number = blockcode::read(shown);
                const auto it = number ? sent.find(*number) : sent.end();
                if (it == sent.end()) {
                    ++unreadable;
                    return;
                }
                if (it->second.timestamp != player.video().frameTimestamp()) {
                    ++mismatched;
                    return;
                }
                delays.push_back(double(now - it->second.captureMs));
            });
        player.play(nginx.url(), name, 0);
        const int timeoutMs = int(kFrames) * 100 * 2 + 15000;
        if (!runUntil([&] { return delays.size() >= kFrames || player.failed || publishFailed; },
                      timeoutMs) ||
            delays.size() < kFrames) {
            state.SkipWithError("fewer frames came back than needed");
            return;
        }
        state.counters["delay_ms"] = percentile(delays, 0.5);
        state.counters["delay_p95_ms"] = percentile(delays, 0.95);
        state.counters["delay_max_ms"] = *std::max_element(delays.begin(), delays.end());
        state.counters["frames"] = double(delays.size());
        state.counters["unreadable"] = unreadable;
        state.counters["ts_mismatch"] = mismatched;
    }
}
BENCHMARK(BM_GlassToGlass)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
