// Our client against a real server: nginx with the RTMP module, fed and read by ffmpeg.
#include "fixtures/FakeRtmpServer.h"
#include "fixtures/NginxRtmp.h"

#include "platform/rtmp/RtmpConnection.h"
#include "platform/rtmp/RtmpStream.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <memory>

namespace {

using Wait = FakeRtmpServer;

struct Tag {
    uint8_t type;
    uint32_t timestamp;
    QByteArray body;
};

// The tags of an FLV file, in file order.
std::vector<Tag> readFlv(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray d = f.readAll();
    std::vector<Tag> tags;
    qsizetype pos = 9 + 4;
    while (pos + 11 <= d.size()) {
        const char* h = d.constData() + pos;
        const uint32_t len = rtmp::getU24(h + 1);
        const uint32_t ts = rtmp::getU24(h + 4) | (uint32_t(uint8_t(h[7])) << 24);
        if (pos + 11 + static_cast<qsizetype>(len) > d.size())
            break;
        tags.push_back({static_cast<uint8_t>(h[0] & 0x1F), ts, d.mid(pos + 11, len)});
        pos += 11 + len + 4;
    }
    return tags;
}

struct Client : RtmpMediaSink {
    RtmpConnection conn;
    std::unique_ptr<RtmpStream> stream;
    QStringList connCodes, streamCodes;
    std::vector<RtmpMediaPacket> media;
    QObject owner;
    Client() {
        conn.events().listen<NetStatusEvent>(NetStatusEvent::kType, &owner,
                                             [this](NetStatusEvent& e) { connCodes << e.code(); });
    }
    bool open(const QString& url) {
        if (!conn.connect(url) || !Wait::waitFor([&] { return !connCodes.isEmpty(); }, 10000) ||
            connCodes.first() != netstatus::kConnectSuccess)
            return false;
        stream = std::make_unique<RtmpStream>(&conn);
        stream->setSink(this);
        stream->events().listen<NetStatusEvent>(
            NetStatusEvent::kType, &owner, [this](NetStatusEvent& e) { streamCodes << e.code(); });
        return true;
    }
    void onMediaPacket(const RtmpMediaPacket& p) override { media.push_back(p); }
    int count(RtmpMediaPacket::Kind k) const {
        return static_cast<int>(std::count_if(
            media.begin(), media.end(), [k](const RtmpMediaPacket& p) { return p.kind == k; }));
    }
};

class RtmpNginx : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NginxRtmp::available())
            GTEST_SKIP() << "nginx with the RTMP module or ffmpeg is not installed";
        ASSERT_TRUE(nginx.start()) << nginx.log().toStdString();
    }
    NginxRtmp nginx;
};

// Plays what ffmpeg publishes, in both codec sets the rooms use.
TEST_F(RtmpNginx, PlaysAStreamFfmpegPublishes) {
    struct Case {
        const char* name;
        QStringList video, audio;
        int videoCodec, audioFormat;
    } cases[] = {
        {"sorenson+nellymoser", NginxRtmp::defaultVideo(), NginxRtmp::defaultAudio(), 2, 6},
        {"h264+aac",
         {"-c:v", "libx264", "-tune", "zerolatency", "-g", "30", "-pix_fmt", "yuv420p"},
         {"-c:a", "aac", "-ar", "44100"},
         7,
         10},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("p%1").arg(++n);
        Client client;
        ASSERT_TRUE(client.open(nginx.url()));
        client.stream->play(name);
        auto ffmpeg = nginx.publish(name, 6, c.video, c.audio);
        ASSERT_TRUE(Wait::waitFor(
            [&] {
                return client.count(RtmpMediaPacket::Video) >= 20 &&
                       client.count(RtmpMediaPacket::Audio) >= 20;
            },
            15000))
            << nginx.log().toStdString();
        EXPECT_EQ(client.streamCodes.value(0), QStringLiteral("NetStream.Play.Start"));
        EXPECT_EQ(client.stream->videoCodecId(), c.videoCodec);
        EXPECT_EQ(client.stream->audioCodecId(), c.audioFormat);
        if (c.videoCodec == 7) {
            // The decoder needs the AVC sequence header before any picture.
            const auto first = std::find_if(
                client.media.begin(), client.media.end(),
                [](const RtmpMediaPacket& p) { return p.kind == RtmpMediaPacket::Video; });
            ASSERT_GE(first->body.size(), 2);
            EXPECT_EQ(first->body.at(1), 0);
        }
        // Timestamps only move forward within each kind.
        uint32_t lastVideo = 0;
        for (const auto& p : client.media)
            if (p.kind == RtmpMediaPacket::Video) {
                EXPECT_GE(p.timestamp, lastVideo);
                lastVideo = p.timestamp;
            }
        ffmpeg->kill();
        ffmpeg->waitForFinished(3000);
        EXPECT_TRUE(client.conn.isConnected());
    }
}

// What we publish is read back by ffprobe as the codecs and size we sent; closing the stream
// and publishing again on the same connection works.
TEST_F(RtmpNginx, PublishesTagsFfprobeReadsBack) {
    const QString flv = nginx.dir() + "/pattern.flv";
    ASSERT_TRUE(NginxRtmp::makeFlv(flv, 8));
    const std::vector<Tag> tags = readFlv(flv);
    ASSERT_GT(tags.size(), 100u);

    Client client;
    ASSERT_TRUE(client.open(nginx.url()));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            client.stream->close();
            client.stream = std::make_unique<RtmpStream>(&client.conn);
            client.stream->events().listen<NetStatusEvent>(
                NetStatusEvent::kType, &client.owner,
                [&](NetStatusEvent& e) { client.streamCodes << e.code(); });
            client.streamCodes.clear();
        }
        client.stream->publish("102");
        ASSERT_TRUE(Wait::waitFor([&] { return !client.streamCodes.isEmpty(); }, 5000));
        EXPECT_EQ(client.streamCodes.first(), QStringLiteral("NetStream.Publish.Start"));

        // Sends the file's tags on their timestamps while ffprobe watches the stream.
        QElapsedTimer clock;
        clock.start();
        size_t next = 0;
        QTimer pacer;
        QObject::connect(&pacer, &QTimer::timeout, [&] {
            for (; next < tags.size() && tags[next].timestamp <= clock.elapsed(); ++next) {
                const Tag& t = tags[next];
                if (t.type == 8)
                    client.stream->sendAudio(t.timestamp, t.body);
                else if (t.type == 9)
                    client.stream->sendVideo(t.timestamp, t.body);
            }
        });
        pacer.start(10);
        const QByteArray out = NginxRtmp::ffprobe(
            nginx.streamUrl("102"),
            {"-show_entries", "stream=codec_type,codec_name,width,height,sample_rate", "-of",
             "json", "-read_intervals", "%+3"});
        pacer.stop();
        const QJsonArray streams = QJsonDocument::fromJson(out).object().value("streams").toArray();
        QJsonObject video, audio;
        for (const auto& v : streams) {
            const QJsonObject s = v.toObject();
            (s.value("codec_type") == "video" ? video : audio) = s;
        }
        EXPECT_EQ(video.value("codec_name").toString(), "flv1") << out.toStdString();
        EXPECT_EQ(video.value("width").toInt(), 320);
        EXPECT_EQ(video.value("height").toInt(), 240);
        EXPECT_EQ(audio.value("codec_name").toString(), "nellymoser") << out.toStdString();
        EXPECT_FALSE(client.streamCodes.contains("NetStream.Publish.BadName"));
    }
    EXPECT_TRUE(client.conn.isConnected());
}

// nginx is set to drop a client that leaves its pings unanswered within a few seconds.
TEST_F(RtmpNginx, StaysConnectedThroughServerPings) {
    Client client;
    ASSERT_TRUE(client.open(nginx.url()));
    Wait::waitFor([] { return false; }, 7000);
    EXPECT_EQ(client.connCodes, QStringList{netstatus::kConnectSuccess});
    EXPECT_TRUE(client.conn.isConnected());
    nginx.stop();
    ASSERT_TRUE(Wait::waitFor([&] { return client.connCodes.size() == 2; }, 5000));
    EXPECT_EQ(client.connCodes.back(), netstatus::kConnectClosed);
}

} // namespace
