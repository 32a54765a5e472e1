#include "fixtures/FakeRtmpServer.h"
#include "fixtures/FakeTime.h"

#include "platform/rtmp/RtmpConnection.h"
#include "platform/rtmp/RtmpStream.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Wait = FakeRtmpServer;

struct Codes {
    QStringList codes;
    QObject owner;
    void watch(EventDispatcher& d) {
        d.listen<NetStatusEvent>(NetStatusEvent::kType, &owner,
                                 [this](NetStatusEvent& e) { codes << e.code(); });
    }
};

struct Packets : RtmpMediaSink {
    std::vector<RtmpMediaPacket> got;
    std::vector<qint64> at;
    void onMediaPacket(const RtmpMediaPacket& p) override {
        got.push_back(p);
        at.push_back(Time::source().monotonicMs());
    }
};

// A connected client with one stream, against the scripted server, on a fake clock.
struct Session {
    FakeTime time;
    FakeRtmpServer server;
    std::unique_ptr<RtmpConnection> conn = std::make_unique<RtmpConnection>();
    std::unique_ptr<RtmpStream> stream;
    Codes connCodes, streamCodes;
    Packets sink;

    Session() {
        connCodes.watch(conn->events());
        EXPECT_TRUE(conn->connect(server.url()));
        EXPECT_TRUE(Wait::waitFor([&] { return conn->isConnected(); }));
        stream = std::make_unique<RtmpStream>(conn.get());
        streamCodes.watch(stream->events());
        stream->setSink(&sink);
    }
    bool playing() {
        return Wait::waitFor([&] { return streamCodes.codes.contains(netstatus::kPlayStart); });
    }
    // Returns once the client has read everything the server sent before: a status on the
    // connection, sent after it, has been reported.
    void sync() {
        server.sendStatus(0, "X.Sync");
        EXPECT_TRUE(Wait::waitFor([&] { return connCodes.codes.contains("X.Sync"); }));
        connCodes.codes.removeAll("X.Sync");
    }
    void push(uint8_t type, uint32_t ts, const QByteArray& body) {
        server.sendMessage(type == rtmp::kAudio ? 4 : 6, type, stream->streamId(), ts, body);
    }
    const FakeRtmpServer::Received* lastOfType(uint8_t type) const {
        const FakeRtmpServer::Received* r = nullptr;
        for (const auto& m : server.received())
            if (m.type == type)
                r = &m;
        return r;
    }
};

const QByteArray kKeyFrame = QByteArray::fromHex("12") + QByteArray(50, 'k'); // key, Sorenson
const QByteArray kInterFrame = QByteArray::fromHex("22") + QByteArray(20, 'i');
const QByteArray kNelly = QByteArray::fromHex("6e") + QByteArray(64, 'a');

TEST(RtmpStream, PlaysWithBufferLengthAndHandsMediaOnAtOnce) {
    Session s;
    s.stream->play("101");
    ASSERT_TRUE(s.playing());
    EXPECT_EQ(s.streamCodes.codes, (QStringList{"NetStream.Play.Reset", netstatus::kPlayStart}));
    // createStream on stream 0, then SetBufferLength before play on the new stream.
    EXPECT_EQ(s.server.commandNames(), (QStringList{"connect", "createStream", "play"}));
    const auto play = s.server.commands("play")[0];
    EXPECT_EQ(play.streamId, 1u);
    EXPECT_EQ(play.amf,
              (Amf0List{Amf0Value::string("play"), Amf0Value::number(0), Amf0Value::null(),
                        Amf0Value::string("101"), Amf0Value::number(-2000)}));
    const auto* ucm = s.lastOfType(rtmp::kUserControl);
    ASSERT_NE(ucm, nullptr);
    EXPECT_EQ(ucm->payload, rtmp::userControl(rtmp::kSetBufferLength, 1, 0));

    s.push(rtmp::kVideo, 0, kKeyFrame);
    s.push(rtmp::kAudio, 5, kNelly);
    s.push(rtmp::kVideo, 100, kInterFrame);
    ASSERT_TRUE(Wait::waitFor([&] { return s.sink.got.size() == 3; }));
    EXPECT_EQ(s.sink.got[0].kind, RtmpMediaPacket::Video);
    EXPECT_EQ(s.sink.got[0].body, kKeyFrame);
    EXPECT_EQ(s.sink.got[1].kind, RtmpMediaPacket::Audio);
    EXPECT_EQ(s.sink.got[2].timestamp, 100u);
    EXPECT_EQ(s.stream->videoCodecId(), 2);
    EXPECT_EQ(s.stream->audioCodecId(), 6);
    EXPECT_EQ(s.stream->currentFPS(), 2);
    EXPECT_DOUBLE_EQ(s.stream->time(), 0.1);
    EXPECT_EQ(s.stream->info().value("videoMessages").toInt(), 2);
    EXPECT_EQ(s.streamCodes.codes.count(netstatus::kBufferFull), 1);

    // The stream runs dry after a silence, and fills again with the next message.
    s.time.advance(RtmpStream::kDryMarginMs + 100);
    EXPECT_EQ(s.streamCodes.codes.back(), netstatus::kBufferEmpty);
    s.push(rtmp::kAudio, 800, kNelly);
    ASSERT_TRUE(Wait::waitFor([&] { return s.sink.got.size() == 4; }));
    EXPECT_EQ(s.streamCodes.codes.count(netstatus::kBufferFull), 2);

    // A buffer time change while playing goes to the server.
    s.stream->setBufferTime(2);
    ASSERT_TRUE(Wait::waitFor([&] {
        const auto* u = s.lastOfType(rtmp::kUserControl);
        return u && u->payload == rtmp::userControl(rtmp::kSetBufferLength, 1, 2000);
    }));

    s.stream->close();
    ASSERT_TRUE(Wait::waitFor([&] { return !s.server.commands("deleteStream").empty(); }));
    EXPECT_EQ(s.server.commands("closeStream")[0].streamId, 1u);
    const auto del = s.server.commands("deleteStream")[0];
    EXPECT_EQ(del.streamId, 0u);
    EXPECT_EQ(del.amf[3], Amf0Value::number(1));
    // Nothing is handed on after close.
    s.push(rtmp::kAudio, 900, kNelly);
    s.sync();
    EXPECT_EQ(s.sink.got.size(), 4u);
}

// With a buffer time, media waits until that much is held, then leaves on the media clock.
TEST(RtmpStream, BuffersUntilFullThenPlaysOnTheMediaClock) {
    Session s;
    s.stream->setBufferTime(0.3);
    s.stream->play("101");
    ASSERT_TRUE(s.playing());
    for (uint32_t ts = 1000; ts <= 1200; ts += 100)
        s.push(rtmp::kVideo, ts, kInterFrame);
    s.sync();
    EXPECT_TRUE(s.sink.got.empty());
    EXPECT_FALSE(s.streamCodes.codes.contains(netstatus::kBufferFull));
    EXPECT_NEAR(s.stream->bufferLength(), 0.2, 1e-9);
    s.push(rtmp::kVideo, 1300, kInterFrame);
    ASSERT_TRUE(
        Wait::waitFor([&] { return s.streamCodes.codes.contains(netstatus::kBufferFull); }));
    ASSERT_EQ(s.sink.got.size(), 1u); // the oldest is due at once
    const qint64 t0 = s.sink.at[0];
    s.time.advance(150);
    EXPECT_EQ(s.sink.got.size(), 2u);
    s.time.advance(150);
    ASSERT_EQ(s.sink.got.size(), 4u);
    EXPECT_EQ(s.sink.at[3] - t0, 300);
    EXPECT_EQ(s.sink.got[3].timestamp, 1300u);
    // Dry once the clock passes the last message by the buffer time's margin.
    s.time.advance(RtmpStream::kDryMarginMs - 1);
    EXPECT_FALSE(s.streamCodes.codes.contains(netstatus::kBufferEmpty));
    s.time.advance(2);
    EXPECT_EQ(s.streamCodes.codes.back(), netstatus::kBufferEmpty);
}

TEST(RtmpStream, SplitsAggregateMessages) {
    Session s;
    s.stream->play("101");
    ASSERT_TRUE(s.playing());
    auto tag = [](uint8_t type, uint32_t ts, const QByteArray& body) {
        QByteArray t;
        t.append(char(type));
        rtmp::putU24(t, static_cast<uint32_t>(body.size()));
        rtmp::putU24(t, ts & 0xFFFFFF);
        t.append(char(ts >> 24));
        rtmp::putU24(t, 0);
        t.append(body);
        rtmp::putU32(t, static_cast<uint32_t>(11 + body.size()));
        return t;
    };
    s.server.sendMessage(6, rtmp::kAggregate, 1, 5000,
                         tag(9, 70, kKeyFrame) + tag(8, 90, kNelly) + tag(9, 170, kInterFrame));
    ASSERT_TRUE(Wait::waitFor([&] { return s.sink.got.size() == 3; }));
    EXPECT_EQ(s.sink.got[0].timestamp, 5000u);
    EXPECT_EQ(s.sink.got[1].timestamp, 5020u);
    EXPECT_EQ(s.sink.got[1].body, kNelly);
    EXPECT_EQ(s.sink.got[2].timestamp, 5100u);
    // A truncated aggregate is a protocol violation.
    s.server.sendMessage(6, rtmp::kAggregate, 1, 6000, tag(9, 0, kKeyFrame).left(20));
    ASSERT_TRUE(
        Wait::waitFor([&] { return s.connCodes.codes.contains(netstatus::kConnectClosed); }));
}

TEST(RtmpStream, PublishesTagsAndMetaData) {
    Session s;
    s.stream->publish("102");
    ASSERT_TRUE(
        Wait::waitFor([&] { return s.streamCodes.codes.contains("NetStream.Publish.Start"); }));
    EXPECT_EQ(s.server.commands("publish")[0].amf,
              (Amf0List{Amf0Value::string("publish"), Amf0Value::number(0), Amf0Value::null(),
                        Amf0Value::string("102"), Amf0Value::string("live")}));
    s.stream->sendMetaData(Amf0Value::ecmaArray({{"width", Amf0Value::number(320)}}));
    EXPECT_TRUE(s.stream->sendVideo(0, kKeyFrame));
    EXPECT_TRUE(s.stream->sendAudio(23, kNelly));
    EXPECT_TRUE(s.stream->sendVideo(100, kInterFrame));
    ASSERT_TRUE(Wait::waitFor([&] {
        return s.lastOfType(rtmp::kVideo) && s.lastOfType(rtmp::kVideo)->timestamp == 100;
    }));
    const auto* meta = s.lastOfType(rtmp::kDataAmf0);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->name(), "@setDataFrame");
    EXPECT_EQ(meta->amf[1].toString(), "onMetaData");
    EXPECT_EQ(meta->amf[2].get("width")->toNumber(), 320);
    const auto* audio = s.lastOfType(rtmp::kAudio);
    EXPECT_EQ(audio->payload, kNelly);
    EXPECT_EQ(audio->timestamp, 23u);
    EXPECT_EQ(audio->streamId, 1u);
    EXPECT_EQ(s.lastOfType(rtmp::kVideo)->payload, kInterFrame);
}

// A refused publish stops the media at once; a warning or another stream's code does not.
TEST(RtmpStream, ARefusedPublishSendsNoMoreMedia) {
    Session s;
    s.stream->publish("102");
    ASSERT_TRUE(
        Wait::waitFor([&] { return s.streamCodes.codes.contains("NetStream.Publish.Start"); }));
    s.server.sendStatus(1, "NetStream.Publish.Idle", "warning");
    s.server.sendStatus(1, "NetStream.Play.Failed", "error");
    ASSERT_TRUE(Wait::waitFor([&] { return s.streamCodes.codes.size() == 3; }));
    EXPECT_TRUE(s.stream->isPublishing());
    EXPECT_TRUE(s.stream->sendVideo(0, kKeyFrame));

    s.server.sendStatus(1, "NetStream.Publish.BadName", "error");
    ASSERT_TRUE(Wait::waitFor([&] { return s.streamCodes.codes.size() == 4; }));
    EXPECT_EQ(s.streamCodes.codes.back(), "NetStream.Publish.BadName") << "still reported";
    EXPECT_FALSE(s.stream->isPublishing());
    EXPECT_FALSE(s.stream->sendVideo(100, kKeyFrame));
    EXPECT_FALSE(s.stream->sendAudio(110, kNelly));
    s.stream->sendMetaData(Amf0Value::ecmaArray({{"width", Amf0Value::number(320)}}));
    // Whatever went out before a marker call has arrived once the marker has.
    s.conn->call("marker", {});
    ASSERT_TRUE(Wait::waitFor([&] { return !s.server.commands("marker").empty(); }));
    ASSERT_NE(s.lastOfType(rtmp::kVideo), nullptr);
    EXPECT_EQ(s.lastOfType(rtmp::kVideo)->timestamp, 0u) << "only the frame sent before";
    EXPECT_EQ(s.lastOfType(rtmp::kAudio), nullptr);
    EXPECT_EQ(s.lastOfType(rtmp::kDataAmf0), nullptr);
    EXPECT_TRUE(s.conn->isConnected());
}

// Above the backlog limit video waits for a key frame that finds the backlog drained; a
// backlog that stays for the persist time ends the connection.
TEST(RtmpStream, BoundsThePublishBacklog) {
    Session s;
    s.stream->publish("102");
    ASSERT_TRUE(
        Wait::waitFor([&] { return s.streamCodes.codes.contains("NetStream.Publish.Start"); }));
    const QByteArray bigKey = QByteArray::fromHex("12") + QByteArray(150 * 1024, 'k');
    const QByteArray bigInter = QByteArray::fromHex("22") + QByteArray(150 * 1024, 'i');
    // No event processing in between: everything stays queued in the socket.
    EXPECT_TRUE(s.stream->sendVideo(0, bigKey));
    EXPECT_TRUE(s.stream->sendVideo(100, bigInter));
    EXPECT_GT(s.stream->backlogBytes(), RtmpConnection::kBacklogLimit);
    EXPECT_FALSE(s.stream->sendVideo(200, bigInter));
    EXPECT_FALSE(s.stream->sendVideo(300, bigKey)); // still over
    EXPECT_TRUE(s.stream->sendAudio(310, kNelly));  // audio has its own, larger limit
    EXPECT_EQ(s.stream->droppedFrames(), 2u);
    ASSERT_TRUE(Wait::waitFor([&] { return s.stream->backlogBytes() == 0; }));
    EXPECT_FALSE(s.stream->sendVideo(400, kInterFrame)); // waits for a key frame
    EXPECT_TRUE(s.stream->sendVideo(500, kKeyFrame));
    EXPECT_TRUE(s.stream->sendVideo(600, kInterFrame));

    EXPECT_TRUE(s.stream->sendVideo(700, bigKey));
    EXPECT_TRUE(s.stream->sendVideo(800, bigInter));
    s.time.advance(RtmpConnection::kBacklogPersistMs - 1000);
    EXPECT_TRUE(s.connCodes.codes.endsWith(netstatus::kConnectSuccess));
    s.time.advance(1000);
    ASSERT_TRUE(Wait::waitFor([&] { return s.connCodes.codes.size() == 2; }));
    EXPECT_EQ(s.connCodes.codes.back(), netstatus::kConnectClosed);
}

// A playing connection that hears nothing for the idle limit, counted from the later of the
// last byte and the start of the play, is closed.
TEST(RtmpStream, ClosesASilentPlayingConnection) {
    Session s;
    s.time.advance(40000); // idle before playing does not count
    EXPECT_TRUE(s.conn->isConnected());
    s.stream->play("101");
    ASSERT_TRUE(s.playing());
    s.time.advance(20000);
    s.push(rtmp::kAudio, 0, kNelly);
    ASSERT_TRUE(Wait::waitFor([&] { return !s.sink.got.empty(); }));
    s.time.advance(RtmpConnection::kIdleLimitMs - 1000);
    EXPECT_TRUE(s.conn->isConnected());
    s.time.advance(1000);
    ASSERT_TRUE(Wait::waitFor([&] { return s.connCodes.codes.size() == 2; }));
    EXPECT_EQ(s.connCodes.codes.back(), netstatus::kConnectClosed);
}

TEST(RtmpStream, StreamStatusIsPassedOnUnchangedAndAStreamCanBeDestroyed) {
    Session s;
    s.stream->play("101");
    ASSERT_TRUE(s.playing());
    s.server.sendStatus(1, "NetStream.Play.Stop");
    s.server.sendStatus(1, "NetStream.Play.UnpublishNotify");
    s.server.sendStatus(7, "NetStream.Other.Stream"); // no such stream: dropped
    ASSERT_TRUE(Wait::waitFor([&] { return s.streamCodes.codes.size() == 4; }));
    EXPECT_EQ(s.streamCodes.codes.mid(2),
              (QStringList{netstatus::kPlayStop, "NetStream.Play.UnpublishNotify"}));
    s.stream.reset();
    ASSERT_TRUE(Wait::waitFor([&] { return !s.server.commands("deleteStream").empty(); }));
    // A second stream on the same connection gets its own id.
    RtmpStream again(s.conn.get());
    again.publish("102");
    ASSERT_TRUE(Wait::waitFor([&] { return !s.server.commands("publish").empty(); }));
    EXPECT_EQ(s.server.commands("publish")[0].streamId, 2u);
    EXPECT_TRUE(s.conn->isConnected());
}

} // namespace
