/*
 * Runs an RtmpConnection against a scripted server and checks both ends: the messages the server
 * recorded and the status codes the connection reported. Connecting is asynchronous, so connect()
 * only starts an attempt, and the tests wait for a code or a received message before they check
 * anything. Reports are compared as whole ordered lists, so a missing, extra or misplaced code
 * fails the test. The time-out test moves a fake clock instead of really waiting.
 */
#include "fixtures/FakeRtmpServer.h"
#include "fixtures/FakeTime.h"

#include "platform/rtmp/RtmpConnection.h"
#include "platform/rtmp/RtmpStream.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>

#include <memory>

namespace {

using Wait = FakeRtmpServer;

// Status codes as they arrive on a connection or stream.
struct Codes {
    QStringList codes;
    // Filled together with codes, so infos[i] belongs to codes[i].
    std::vector<Amf0Value> infos;
    QObject owner;
    // The listener captures this, so the object has to stay at its address once it is watching.
    void watch(EventDispatcher& d) {
        d.listen<NetStatusEvent>(NetStatusEvent::kType, &owner, [this](NetStatusEvent& e) {
            codes << e.code();
            infos.push_back(e.info());
        });
    }
    bool has(const QString& c) const { return codes.contains(c); }
};

// Watching starts in the constructor, ahead of any connect(), so no report is missed. Members are
// destroyed in reverse order, so the connection goes before the server it talks to.
struct Connected {
    FakeRtmpServer server;
    std::unique_ptr<RtmpConnection> conn = std::make_unique<RtmpConnection>();
    Codes codes;
    Connected() { codes.watch(conn->events()); }
    // A true result from connect() only means the attempt has begun; success arrives later as a
    // code. A URL that is turned down returns false at once, without waiting.
    bool open() {
        return conn->connect(server.url()) &&
               Wait::waitFor([&] { return codes.has(netstatus::kConnectSuccess); });
    }
};

TEST(RtmpConnection, ConnectsWithItsCommandObjectAndCallsByName) {
    Connected c;
    ASSERT_TRUE(c.open());
    EXPECT_EQ(c.codes.codes, QStringList{netstatus::kConnectSuccess});
    EXPECT_TRUE(c.conn->isConnected());
    const auto connects = c.server.commands("connect");
    ASSERT_EQ(connects.size(), 1u);
    const Amf0List& a = connects[0].amf;
    // The list holds the command name at 0, the transaction number at 1 and the command object at
    // 2.
    EXPECT_EQ(a[1].toNumber(), 1);
    const Amf0Value& o = a[2];
    EXPECT_EQ(o.get("app")->toString(), "live");
    EXPECT_EQ(o.get("tcUrl")->toString(), c.server.url());
    EXPECT_EQ(*o.get("objectEncoding"), Amf0Value::number(0));
    EXPECT_EQ(*o.get("fpad"), Amf0Value::boolean(false));
    for (const char* key :
         {"flashVer", "capabilities", "audioCodecs", "videoCodecs", "videoFunction"})
        EXPECT_NE(o.get(key), nullptr) << key;
    // Our chunk size is announced before connect.
    ASSERT_FALSE(c.server.received().empty());
    EXPECT_EQ(c.server.received()[0].type, rtmp::kSetChunkSize);
    EXPECT_EQ(rtmp::getU32(c.server.received()[0].payload.constData()), rtmp::kOwnChunkSize);

    c.conn->call("Client.Ping", {Amf0Value::boolean(true)});
    c.conn->call("Buffer.SpeedUp", {Amf0Value::number(500), Amf0Value::number(1.5)});
    // Both calls travel in order over one link, so once the second has arrived the first has too
    // and can be checked without a wait of its own.
    ASSERT_TRUE(Wait::waitFor([&] { return !c.server.commands("Buffer.SpeedUp").empty(); }));
    const auto ping = c.server.commands("Client.Ping");
    ASSERT_EQ(ping.size(), 1u);
    EXPECT_EQ(ping[0].streamId, 0u);
    // name, transaction 0, null, true, byte for byte
    EXPECT_EQ(ping[0].payload.toHex(), QByteArray("02000b436c69656e742e50696e67"
                                                  "000000000000000000"
                                                  "05"
                                                  "0101"));
    EXPECT_EQ(c.server.commands("Buffer.SpeedUp")[0].amf,
              (Amf0List{Amf0Value::string("Buffer.SpeedUp"), Amf0Value::number(0),
                        Amf0Value::null(), Amf0Value::number(500), Amf0Value::number(1.5)}));
}

// The server's status pushes on stream 0 come through unchanged, NetInfo with its record.
TEST(RtmpConnection, PassesOnServerStatusAndIgnoresUnknownCalls) {
    Connected c;
    // Counts the one server call this test expects to be delivered. The callee has no method of
    // its own for "deleteEverything", which must neither end the connection nor disturb the
    // messages after it.
    struct Callee : RtmpCallee {
        int bw = 0;
        void onBWDone(const Amf0List&) override { ++bw; }
    } callee;
    c.conn->setCallee(&callee);
    ASSERT_TRUE(c.open());
    c.server.sendCommand(0, "deleteEverything", 0, {Amf0Value::null()});
    c.server.sendCommand(0, "onBWDone", 0, {Amf0Value::null(), Amf0Value::number(8192)});
    c.server.sendStatus(0, "NetConnection.NetInfo", "status",
                        {{"ping", Amf0Value::number(12)},
                         {"delay", Amf0Value::number(40)},
                         {"discardByteSum", Amf0Value::number(3)},
                         {"recvAudioFrame", Amf0Value::number(120)},
                         {"recvVideoFrame", Amf0Value::number(10)}});
    c.server.sendStatus(0, "NetConnection.Something.Odd", "warning");
    // The three codes are the connect success and the two pushes. The odd status is sent last, so
    // when it is reported the calls before it have been handled, and callee.bw can be read
    // directly.
    ASSERT_TRUE(Wait::waitFor([&] { return c.codes.codes.size() == 3; }));
    EXPECT_EQ(c.codes.codes, (QStringList{netstatus::kConnectSuccess, netstatus::kNetInfo,
                                          "NetConnection.Something.Odd"}));
    // Index 0 is the connect success, so the NetInfo record is at 1.
    EXPECT_EQ(c.codes.infos[1].get("delay")->toNumber(), 40);
    EXPECT_EQ(c.codes.infos[1].get("recvAudioFrame")->toNumber(), 120);
    EXPECT_EQ(callee.bw, 1);
    EXPECT_TRUE(c.conn->isConnected());
}

// How each way of not getting connected, or of losing the link, is reported.
TEST(RtmpConnection, ReportsFailuresRejectionsAndCloses) {
    // The first four values keep the connection from being established; the others end one that
    // has already succeeded.
    enum What {
        Refused,
        Garbage,
        CloseBeforeAnswer,
        Reject,
        CloseAfter,
        ServerCloseCall,
        Oversized,
        BadAmf,
        OwnClose
    };
    struct Case {
        const char* name;
        What what;
        // The complete list of codes in order. Its first entry also decides whether the loop waits
        // for success and then runs the switch. A failed attempt gives a single code, while a
        // rejection is followed by a close.
        QStringList expected;
    } cases[] = {
        {"tcp refused", Refused, {netstatus::kConnectFailed}},
        {"not an rtmp server", Garbage, {netstatus::kConnectFailed}},
        {"closed before the answer", CloseBeforeAnswer, {netstatus::kConnectFailed}},
        {"rejected", Reject, {netstatus::kConnectRejected, netstatus::kConnectClosed}},
        {"closed after success",
         CloseAfter,
         {netstatus::kConnectSuccess, netstatus::kConnectClosed}},
        {"server calls close",
         ServerCloseCall,
         {netstatus::kConnectSuccess, netstatus::kConnectClosed}},
        {"oversized message", Oversized, {netstatus::kConnectSuccess, netstatus::kConnectClosed}},
        {"broken amf", BadAmf, {netstatus::kConnectSuccess, netstatus::kConnectClosed}},
        {"own close", OwnClose, {netstatus::kConnectSuccess, netstatus::kConnectClosed}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Connected c;
        QString url = c.server.url();
        if (k.what == Refused) {
            // Listening on port 0 makes the system pick a free port. The number is read before
            // close(), since a closed server no longer has one, and afterwards nothing listens
            // there, so the attempt is refused.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            url = QStringLiteral("rtmp://127.0.0.1:%1/live").arg(probe.serverPort());
            probe.close();
        }
        // The server's behaviour is chosen before connecting, so that it holds from the first
        // exchange.
        if (k.what == Garbage)
            c.server.handshakeReplacement = QByteArray("HTTP/1.1 400 Bad Request\r\n\r\n");
        if (k.what == CloseBeforeAnswer)
            c.server.connectAnswer = FakeRtmpServer::ConnectAnswer::Silent;
        if (k.what == Reject)
            c.server.connectAnswer = FakeRtmpServer::ConnectAnswer::Reject;
        // True even for the cases that fail: the URL is usable, and the failure is reported later
        // through a status code.
        ASSERT_TRUE(c.conn->connect(url));
        if (k.what == CloseBeforeAnswer) {
            // Waiting for the connect command puts the close between the handshake and the answer.
            // Closing earlier would test a broken handshake instead.
            ASSERT_TRUE(Wait::waitFor([&] { return !c.server.commands("connect").empty(); }));
            c.server.closeClient();
        }
        if (k.expected.first() == netstatus::kConnectSuccess) {
            ASSERT_TRUE(Wait::waitFor([&] { return c.codes.has(netstatus::kConnectSuccess); }));
            switch (k.what) {
            case CloseAfter:
                c.server.closeClient();
                break;
            case ServerCloseCall:
                c.server.sendCommand(0, "close", 0, {Amf0Value::null()});
                break;
            case Oversized:
                c.server.sendRaw(QByteArray::fromHex("04000000"
                                                     "300000"
                                                     "09"
                                                     "01000000"));
                break;
            case BadAmf:
                c.server.sendMessage(3, rtmp::kCommandAmf0, 0, 0, QByteArray::fromHex("0200ff"));
                break;
            case OwnClose:
                c.conn->close();
                break;
            // The remaining values do not expect success first, so they never reach this switch.
            default:
                break;
            }
        }
        // Uses >= so that a surplus code ends the wait too and then shows up in the exact
        // comparison below.
        ASSERT_TRUE(Wait::waitFor([&] { return c.codes.codes.size() >= k.expected.size(); }));
        // Nothing more follows the end: the server has seen the client go, and every report
        // queued by then has run.
        ASSERT_TRUE(Wait::waitFor([&] { return !c.server.hasClient(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(c.codes.codes, k.expected);
        // Attempts that never connected end in Closed as well, not back in Idle.
        EXPECT_EQ(c.conn->state(), RtmpConnection::State::Closed);
    }
}

TEST(RtmpConnection, RejectsUrlsItCannotUse) {
    RtmpConnection conn;
    // In order: another scheme, no host, no application name, user info, a query, and text that is
    // no URL.
    for (const char* url : {"http://127.0.0.1/live", "rtmp:///live", "rtmp://127.0.0.1",
                            "rtmp://u@h/live", "rtmp://h/live?x=1", "not a url"})
        EXPECT_FALSE(conn.connect(QString::fromLatin1(url))) << url;
    // A URL turned down up front leaves the connection unused, unlike a failed attempt, which ends
    // in Closed.
    EXPECT_EQ(conn.state(), RtmpConnection::State::Idle);
}

TEST(RtmpConnection, AnswersPingsAndAcknowledgesTheWindow) {
    Connected c;
    // Set before opening, since the window is announced while connecting. The 1200-byte message
    // below exceeds the 1000-byte window on its own, so an acknowledgement falls due.
    c.server.windowAckSize = 1000;
    ASSERT_TRUE(c.open());
    c.server.sendMessage(2, rtmp::kUserControl, 0, 0,
                         rtmp::userControl(rtmp::kPingRequest, 0xCAFE));
    c.server.sendMessage(3, rtmp::kDataAmf0, 0, 0, QByteArray(1200, '\x05'));
    // Returns the first message of a type, or null. A ping response is 6 bytes, a two-byte event
    // type and a four-byte value, so the size check skips longer user control messages such as a
    // buffer length.
    auto find = [&](uint8_t type) -> const FakeRtmpServer::Received* {
        for (const auto& r : c.server.received())
            if (r.type == type && (type != rtmp::kUserControl || r.payload.size() == 6))
                return &r;
        return nullptr;
    };
    ASSERT_TRUE(
        Wait::waitFor([&] { return find(rtmp::kUserControl) && find(rtmp::kAcknowledgement); }));
    EXPECT_EQ(find(rtmp::kUserControl)->payload, rtmp::userControl(rtmp::kPingResponse, 0xCAFE));
    // The acknowledgement carries a running count of bytes received, which depends on how the
    // reads fell, so only its lower bound is checked.
    EXPECT_GE(rtmp::getU32(find(rtmp::kAcknowledgement)->payload.constData()), 1000u);
    // The peer bandwidth was answered with a window size.
    EXPECT_NE(find(rtmp::kWindowAckSize), nullptr);
}

// A server that goes silent during the connect is given up on after the time-out.
TEST(RtmpConnection, TimesOutASilentServer) {
    // Declared before the connection, so the fake clock is in place when that is built and
    // outlasts it.
    FakeTime time;
    Connected c;
    c.server.connectAnswer = FakeRtmpServer::ConnectAnswer::Silent;
    ASSERT_TRUE(c.conn->connect(c.server.url()));
    // The handshake is over once the command has arrived, so the silence tested is that of the
    // missing answer.
    ASSERT_TRUE(Wait::waitFor([&] { return !c.server.commands("connect").empty(); }));
    // Stops one millisecond short of the limit. Events are then processed so that a report queued
    // too early would show, and the last millisecond must bring the failure.
    time.advance(RtmpConnection::kConnectTimeoutMs - 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.codes.codes.isEmpty());
    time.advance(1);
    ASSERT_TRUE(Wait::waitFor([&] { return !c.codes.codes.isEmpty(); }));
    EXPECT_EQ(c.codes.codes, QStringList{netstatus::kConnectFailed});
}

TEST(RtmpConnection, AListenerMayDestroyTheConnectionInAReport) {
    for (const char* trigger : {"status", "close"}) {
        SCOPED_TRACE(trigger);
        FakeRtmpServer server;
        auto conn = std::make_unique<RtmpConnection>();
        QObject owner;
        bool destroyed = false;
        // The listener destroys the connection, and with it the dispatcher that is calling it,
        // from inside the report. In the "status" round this happens on X.Drop, with X.After still
        // to come; in the "close" round both statuses pass without effect and the closed report
        // sets it off.
        conn->events().listen<NetStatusEvent>(
            NetStatusEvent::kType, &owner, [&](NetStatusEvent& e) {
                // The std::string makes this compare the text; two plain char pointers would
                // compare addresses.
                if (e.code() == QLatin1String(trigger == std::string("status")
                                                  ? "X.Drop"
                                                  : "NetConnection.Connect.Closed")) {
                    conn.reset();
                    destroyed = true;
                }
            });
        ASSERT_TRUE(conn->connect(server.url()));
        ASSERT_TRUE(Wait::waitFor([&] { return conn->isConnected(); }));
        // A status and more bytes in the same read: the rest must not touch the dead object.
        server.sendStatus(0, "X.Drop");
        server.sendStatus(0, "X.After");
        if (std::string(trigger) == "close")
            server.closeClient();
        // Waits on the flag because conn is null once the listener has run.
        ASSERT_TRUE(Wait::waitFor([&] { return destroyed; }));
        // The rest of the read was dropped with the connection, whose socket the server sees go.
        EXPECT_TRUE(Wait::waitFor([&] { return !server.hasClient(); }));
    }
}

} // namespace
