// The manager against a real media server: nginx with the RTMP module, fed and read by ffmpeg.
// Scheduling and the version query are answered by a local HTTP server that points at nginx.
#include "fixtures/RealPeers.h"
#include "media/ManagerRig.h"

#include "fixtures/LogCapture.h"
#include "fixtures/NginxRtmp.h"
#include "media/StreamPlayer.h"
#include "media/StreamPublisher.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>

namespace {

// One manager on nginx, in real time.
struct NginxManager {
    std::unique_ptr<RtmpMediaManager> mgr;
    std::unique_ptr<MediaEventLog> log;

    NginxManager(const FakeHttpServer& http, const QString& stream) {
        mgr = std::make_unique<RtmpMediaManager>(QStringList{http.address()}, "live", stream, "",
                                                 1500, 300, 1000);
        log = std::make_unique<MediaEventLog>(*mgr);
    }
    bool connectNow() {
        mgr->iniRtmpMediaManager();
        return waitForLine(*log, "info:NetConnection.Connect.Success", 10000);
    }
    // The info texts, without the version answer (its place is free) and the statistics.
    [[nodiscard]] QStringList infos() const {
        QStringList out;
        for (const QString& l : log->lines)
            if (l.startsWith("info:") && !l.startsWith("info:Svr.Version."))
                out << l.mid(5);
        return out;
    }
};

// A manager playing its stream onto a surface, with no buffer time.
struct NginxPlayer : NginxManager {
    VideoSurface surface;
    StreamPlayer* player = nullptr;

    using NginxManager::NginxManager;
    bool play() {
        surface.resize(160, 120);
        if (!connectNow())
            return false;
        mgr->SetBufferTime(0);
        mgr->PlayStream(&surface);
        if (!waitForLine(*log, "info:NetStream.Play.Start", 5000))
            return false;
        player = mgr->player();
        return player != nullptr;
    }
};

class RtmpMediaNginx : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PEER(NginxRtmp::available(), "nginx with the RTMP module or ffmpeg");
        ASSERT_TRUE(nginx.start()) << nginx.log().toStdString();
        http.route("/", "cmd", kSchedCmd,
                   FakeHttpServer::Reply::json(
                       oneServerAnswer(nginx.rtmpPort(), http.port(), nginx.rtmpPort())));
        http.route("/", "cmd", kVersionCmd,
                   FakeHttpServer::Reply::json(R"({"success":true,"RtmpServerVersion":"nginx"})"));
    }
    [[nodiscard]] QString rtmpAddress() const {
        return "127.0.0.1:" + QString::number(nginx.rtmpPort());
    }

    NginxRtmp nginx;
    FakeHttpServer http;
};

} // namespace

// What ffmpeg publishes is decoded at its size, with its sound, in both codec sets the rooms
// use, and the status codes come in the order of the connect and the play.
TEST_F(RtmpMediaNginx, PlaysAStreamFfmpegPublishes) {
    const struct {
        const char* name;
        QStringList video, audio;
        const char* videoCodec;
        const char* audioCodec;
    } cases[] = {
        {"sorenson+nellymoser", NginxRtmp::defaultVideo(), NginxRtmp::defaultAudio(), "sorenson",
         "Nellymoser"},
        {"h264+aac",
         {"-c:v", "libx264", "-tune", "zerolatency", "-g", "30", "-pix_fmt", "yuv420p"},
         {"-c:a", "aac", "-ar", "44100"},
         "h264",
         "HE-AAC"},
        // Pictures decoded out of their sending order still come out in presentation order.
        {"h264 high with B-frames",
         {"-c:v", "libx264", "-profile:v", "high", "-bf", "3", "-g", "30", "-pix_fmt", "yuv420p"},
         {"-c:a", "aac", "-ar", "44100"},
         "h264",
         "HE-AAC"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("10%1").arg(++n);
        NginxPlayer m(http, name);
        ASSERT_TRUE(m.play());
        StreamPlayer* player = m.player;
        auto ffmpeg = nginx.publish(name, 8, c.video, c.audio);
        VideoSurface& surface = m.surface;
        std::vector<quint32> shown;
        QObject::connect(&player->video(), &VideoFrameSource::frameAvailable, &surface,
                         [&] { shown.push_back(player->video().frameTimestamp()); });
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return player->video().framesDecoded() >= 10 &&
                       player->audio().framesDecoded() >= 22050;
            },
            15000))
            << nginx.log().toStdString();
        EXPECT_EQ(player->video().frameSize(), QSize(320, 240));
        ASSERT_GE(shown.size(), 10u);
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_EQ(shown[i] - shown[i - 1], 100u) << "picture " << i;
        EXPECT_EQ(player->audio().streamRate(), 44100);
        EXPECT_EQ(player->undecodable(), 0u);
        EXPECT_EQ(m.mgr->videoCodec(), c.videoCodec);
        EXPECT_EQ(m.mgr->audioCodec(), c.audioCodec);
        EXPECT_GT(player->sound().framesWritten(), 0u);

        // The surface shows the stream.
        EXPECT_EQ(surface.source(), &player->video());
        (void)surface.grab();
        EXPECT_NE(surface.paintedSerial(), 0u);

        const QStringList infos = m.infos();
        const QStringList expected{"new connect",
                                   rtmpAddress(),
                                   "NetConnection.Connect.Success",
                                   "m_SpeedUpControl Timer not ini",
                                   "NetStream.Play.Start",
                                   "NetStream.Buffer.Full"};
        EXPECT_EQ(infos.mid(0, expected.size()), expected) << infos.join(", ").toStdString();
        EXPECT_FALSE(m.log->lines.contains("reset"));
        ffmpeg->kill();
        ffmpeg->waitForFinished(3000);
        m.mgr->closeRtmpMediaServer();
    }
}

// A stream of pictures above the cap plays its sound without a picture, from its start and
// after a change to that size; a smaller stream again gets its picture back.
TEST_F(RtmpMediaNginx, PicturesAboveTheCapAreNotShownAndTheSoundGoesOn) {
    const struct {
        const char* name;
        QStringList video, audio;
    } cases[] = {
        {"sorenson+nellymoser", {"-c:v", "flv", "-g", "10"}, NginxRtmp::defaultAudio()},
        {"h264+aac",
         {"-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-g", "10", "-pix_fmt",
          "yuv420p"},
         {"-c:a", "aac", "-ar", "44100"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("20%1").arg(++n);
        NginxPlayer m(http, name);
        ASSERT_TRUE(m.play());
        StreamPlayer* player = m.player;
        const VideoDecoder& video = player->video();
        // Each phase runs one publication to its end; the player stays on through them.
        const auto phase = [&](const QString& size, int seconds) {
            auto ffmpeg = nginx.publish(name, seconds, c.video, c.audio, size);
            const quint64 sound = player->audio().framesDecoded();
            const quint64 pictures = video.framesDecoded();
            EXPECT_TRUE(ffmpeg->waitForFinished(30000)) << size.toStdString();
            // What nginx still relays arrives within a moment.
            QTest::qWait(300);
            EXPECT_GT(player->audio().framesDecoded(), sound + 22050) << "the sound goes on";
            return video.framesDecoded() - pictures;
        };
        LogCapture log;
        EXPECT_EQ(phase("2560x1440", 2), 0u);
        EXPECT_EQ(video.refusedSize(), QSize(2560, 1440));
        EXPECT_TRUE(video.frameSize().isEmpty());
        EXPECT_GT(phase("320x240", 2), 5u);
        EXPECT_FALSE(video.refusedSize());
        EXPECT_EQ(video.frameSize(), QSize(320, 240));
        EXPECT_EQ(phase("2560x1440", 2), 0u);
        EXPECT_TRUE(video.frameSize().isEmpty()) << "the smaller picture goes with the change";
        EXPECT_EQ(log.lines().filter("video of 2560 x 1440").size(), 2) << log.all().toStdString();
        EXPECT_GT(player->sound().framesWritten(), 0u);
        m.mgr->closeRtmpMediaServer();
    }
}

// Our synthetic camera and microphone published through the manager: ffprobe reads the stream
// back from nginx as Sorenson at 320 x 240 and 10 frames per second with Nellymoser sound,
// which keeps coming while the microphone is silent. Closing the stream and publishing again
// on the same connection works: a second manager plays the new publication and reads the
// camera's frame numbers from the pictures.
TEST_F(RtmpMediaNginx, PublishesTheCameraAndMicrophone) {
    SyntheticDevices devices(1, 1);
    devices.mics[0]->setSilent(true);
    NginxManager m(http, "102");
    ASSERT_TRUE(m.connectNow());
    m.mgr->SetCamera("0");

    // Published once ffprobe is waiting for the stream, so that it sees the first key frame
    // (nginx starts a late player's video at the next one).
    QTimer publishWhenWatched;
    QObject::connect(&publishWhenWatched, &QTimer::timeout, [&] {
        if (nginx.playRequests("102") == 0)
            return;
        publishWhenWatched.stop();
        m.mgr->PublishStream();
    });
    publishWhenWatched.start(10);
    const QByteArray out = NginxRtmp::ffprobe(
        nginx.streamUrl("102"),
        {"-analyzeduration", "500000", "-show_entries",
         "stream=codec_type,codec_name,width,height,sample_rate:packet=codec_type,pts_time", "-of",
         "json", "-read_intervals", "%+3"});
    ASSERT_TRUE(m.log->lines.contains("info:NetStream.Publish.Start"));
    const QJsonObject probe = QJsonDocument::fromJson(out).object();
    QJsonObject video, audio;
    for (const auto& v : probe.value("streams").toArray()) {
        const QJsonObject s = v.toObject();
        (s.value("codec_type") == "video" ? video : audio) = s;
    }
    EXPECT_EQ(video.value("codec_name").toString(), "flv1") << out.toStdString();
    EXPECT_EQ(video.value("width").toInt(), 320);
    EXPECT_EQ(video.value("height").toInt(), 240);
    EXPECT_EQ(audio.value("codec_name").toString(), "nellymoser") << out.toStdString();
    EXPECT_EQ(audio.value("sample_rate").toString(), "44100");
    std::vector<double> videoPts, audioPts;
    for (const auto& v : probe.value("packets").toArray()) {
        const QJsonObject p = v.toObject();
        (p.value("codec_type") == "video" ? videoPts : audioPts)
            .push_back(p.value("pts_time").toString().toDouble());
    }
    ASSERT_GE(videoPts.size(), 20u) << out.toStdString();
    const double fps = double(videoPts.size() - 1) / (videoPts.back() - videoPts.front());
    EXPECT_NEAR(fps, 10, 1.5);
    ASSERT_GE(audioPts.size(), 2u);
    EXPECT_GE(audioPts.back() - audioPts.front(), 2.5);
    double gap = 0;
    for (size_t i = 1; i < audioPts.size(); ++i)
        gap = std::max(gap, audioPts[i] - audioPts[i - 1]);
    EXPECT_LT(gap, 0.2);

    // A viewer waits for the second publication, which starts with a key frame.
    m.log->clear();
    m.mgr->CloseStream();
    NginxManager viewer(http, "102");
    ASSERT_TRUE(viewer.connectNow());
    viewer.mgr->PlayStream();
    ASSERT_TRUE(waitForLine(*viewer.log, "info:NetStream.Play.Start", 5000));
    m.mgr->PublishStream();
    ASSERT_TRUE(waitForLine(*m.log, "info:NetStream.Publish.Start", 5000));
    EXPECT_FALSE(m.log->lines.contains("info:NetStream.Publish.BadName"));
    EXPECT_TRUE(m.mgr->connection()->isConnected());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return viewer.mgr->player() && viewer.mgr->player()->video().framesDecoded() >= 5; },
        10000));
    VideoDecoder& decoded = viewer.mgr->player()->video();
    EXPECT_EQ(decoded.frameSize(), QSize(320, 240));
    const std::optional<quint32> number = blockcode::read(decoded.renderFrame({320, 240}, false));
    ASSERT_TRUE(number.has_value());
    EXPECT_GT(*number, devices.cameras[0]->frameSerial() - 30);
    EXPECT_LE(*number, devices.cameras[0]->frameSerial());
    EXPECT_TRUE(m.mgr->publisher()->audioTagsSent() > 0);
}
