/*
 * Runs a WebSocket against FakeRoomServer and checks the handshake, frame rules, size limits,
 * closing and TLS from both ends. Client records what the socket reports, and Pair adds a server
 * and the connection as that server sees it. What one end does reaches the other later, so tests
 * wait with waitUntil before they compare. Tests of deadlines move a FakeTime clock by hand,
 * stopping one millisecond short and then taking the last step.
 */
#include "platform/net/WebSocket.h"
#include "fixtures/FakeRoomServer.h"
#include "fixtures/FakeTime.h"
#include "fixtures/LogCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUrl>

using fixtures::waitUntil;
using Conn = FakeRoomServer::Conn;

namespace {

// Sent as the origin header; RequestHasExactlyTheVersion8Lines spells the value out again, so the
// two must change together.
const QString kOrigin = QStringLiteral("brennix-an_1.0.0.2");

// The handlers capture this, so a Client must stay at the address where it was built.
struct Client {
    WebSocket ws;
    // Counts rather than flags, so that a signal sent twice shows up.
    int opened = 0;
    int closed = 0;
    int securityErrors = 0;
    QList<QByteArray> texts;
    QList<QString> order; // notice names in the order they came

    // Connecting here, before open() can be called, means that no signal is missed.
    Client() {
        QObject::connect(&ws, &WebSocket::opened, [this] {
            ++opened;
            order << QStringLiteral("opened");
        });
        QObject::connect(&ws, &WebSocket::closed, [this] {
            ++closed;
            order << QStringLiteral("closed");
        });
        QObject::connect(&ws, &WebSocket::securityError, [this](const QString&) {
            ++securityErrors;
            order << QStringLiteral("error");
        });
        // The view owns no bytes, so the text is copied before the handler returns.
        QObject::connect(&ws, &WebSocket::textMessage,
                         [this](QByteArrayView t) { texts << t.toByteArray(); });
    }
    void open(const QString& url) { ws.open(QUrl(url), kOrigin); }
};

// A server and an open client connected to it.
struct Pair {
    FakeRoomServer server;
    Client client;
    // Null until connect() has seen the client open or close; tests use it only after connect()
    // returned true.
    Conn* conn = nullptr;

    bool connect(const QString& path = QStringLiteral("/client?roomid=12&type=1")) {
        client.open(server.url(path));
        // Waiting for closed as well lets a refused connection fail at once instead of using up
        // the whole wait.
        if (!waitUntil([&] { return client.opened == 1 || client.closed > 0; }))
            return false;
        conn = server.last();
        return client.opened == 1 && conn;
    }
};

} // namespace

// Other tests write these limits as plain numbers, such as 9999 + 1 ms, 16385 or 1048577 bytes, so
// a changed limit must be changed there too.
TEST(WebSocket, ProductionLimitsAreTheProtocolsOwn) {
    const WebSocket ws;
    EXPECT_EQ(ws.timeouts().connectMs, 10000);
    EXPECT_EQ(ws.timeouts().handshakeMs, 10000);
    EXPECT_EQ(ws.timeouts().closeWaitMs, 5000);
    EXPECT_EQ(ws::kFragmentSize, 16384);
    EXPECT_EQ(ws::kMaxFrameSize, 1048576);
    EXPECT_EQ(ws::kMaxMessageSize, 8388608);
    EXPECT_EQ(ws::kMaxHeaderBytes, 10240);
}

TEST(WebSocket, RequestHasExactlyTheVersion8Lines) {
    Pair p;
    ASSERT_TRUE(p.connect());
    const Conn& c = *p.conn;
    EXPECT_EQ(c.requestLine, "GET /client?roomid=12&type=1 HTTP/1.1");
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(c.headerLines.size(), 6);
    EXPECT_EQ(c.headerLines[0], "Host: 127.0.0.1");
    EXPECT_EQ(c.headerLines[1], "Upgrade: websocket");
    EXPECT_EQ(c.headerLines[2], "Connection: Upgrade");
    ASSERT_TRUE(c.headerLines[3].startsWith("Sec-WebSocket-Key: "));
    // 19 is the length of "Sec-WebSocket-Key: ". The key is 16 bytes, which Base64 writes as 24
    // characters.
    const QByteArray key = c.headerLines[3].mid(19);
    EXPECT_EQ(key.size(), 24);
    EXPECT_EQ(QByteArray::fromBase64(key).size(), 16);
    // Version 8 has this header where the later version 13 has plain Origin. The comparison is
    // exact, so the small s in Websocket counts.
    EXPECT_EQ(c.headerLines[4], "Sec-Websocket-Origin: brennix-an_1.0.0.2");
    EXPECT_EQ(c.headerLines[5], "Sec-WebSocket-Version: 8");
    EXPECT_TRUE(c.head.endsWith("\r\n\r\n"));
}

TEST(WebSocket, HandshakeAnswerValidation) {
    struct Case {
        const char* name;
        FakeRoomServer::Answer answer;
        bool opens;
    };
    using A = FakeRoomServer::Answer;
    const Case cases[] = {
        {"normal", A::Normal, true},
        {"odd case, extension, token list", A::OddCase, true},
        {"status 200", A::Status200, false},
        {"no Upgrade", A::NoUpgrade, false},
        {"Connection: close", A::ConnectionClose, false},
        {"wrong Accept", A::WrongAccept, false},
        {"malformed header line", A::MalformedLine, false},
        {"headers over 10 KiB", A::Oversized, false},
        {"TCP dropped", A::DropTcp, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeRoomServer server;
        server.answer = tc.answer;
        Client client;
        client.open(server.url());
        ASSERT_TRUE(waitUntil([&] { return client.opened + client.closed > 0; }));
        // Nothing more follows. Open: a text the server sends now comes after anything else the
        // client would report. Refused: the server sees the connection end.
        ASSERT_NE(server.last(), nullptr);
        if (tc.opens) {
            FakeRoomServer::sendText(*server.last(), "after");
            ASSERT_TRUE(waitUntil([&] { return !client.texts.isEmpty(); }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return server.last()->gone; }));
            // Lets a second signal still under way arrive before the counts are compared.
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(client.opened, tc.opens ? 1 : 0);
        EXPECT_EQ(client.closed, tc.opens ? 0 : 1);
        EXPECT_EQ(client.ws.isOpen(), tc.opens);
    }
}

TEST(WebSocket, UnansweredHandshakeTimesOut) {
    FakeTime time;
    FakeRoomServer server;
    server.answer = FakeRoomServer::Answer::Never;
    Client client;
    client.open(server.url());
    // Until the request has arrived the client may still be connecting, which has a 10000 ms
    // deadline of its own. Waiting for the head makes sure that the handshake deadline is the one
    // tested.
    ASSERT_TRUE(waitUntil([&] { return server.last() && !server.last()->head.isEmpty(); }));
    time.advance(9999);
    QCoreApplication::processEvents();
    EXPECT_EQ(client.closed, 0);
    time.advance(1);
    // 9999 + 1 reaches the 10000 ms deadline, and closed must have been reported by the time
    // advance() returns.
    EXPECT_EQ(client.closed, 1);
    EXPECT_EQ(client.opened, 0);
}

TEST(WebSocket, IncomingFrameErrorsCloseWithTheirCode) {
    const QByteArray hello = fakews::encode(1, "{}");
    const quint8 key[4] = {1, 2, 3, 4};
    struct Case {
        const char* name;
        QByteArray bytes;
        quint16 code;
    };
    // 1002 is the protocol error code. Sizes over a limit give 1004 here, where RFC 6455 has 1009.
    // The last row announces 1048577 bytes, one more than kMaxFrameSize.
    const Case cases[] = {
        {"masked server frame", fakews::encode(1, "x", true, 0, key), 1002},
        {"reserved bit", fakews::encode(1, "x", true, 4), 1002},
        {"opcode 3", fakews::encode(3, "x"), 1002},
        {"opcode 0xB", fakews::encode(0xB, "x"), 1002},
        {"ping over 125 bytes", fakews::encode(9, QByteArray(126, 'p')), 1002},
        {"fragmented ping", fakews::encode(9, "p", false), 1002},
        {"continuation without a start", fakews::encode(0, "x"), 1002},
        {"text inside a fragmented message", fakews::encode(1, "a", false) + fakews::encode(1, "b"),
         1002},
        {"64-bit length with high bits", fakews::header64(1, std::uint64_t{1} << 32), 1004},
        {"frame over 1 MiB", fakews::header64(1, 1048577), 1004},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Each case needs a fresh connection, since the error ends the one it was sent on.
        Pair p;
        ASSERT_TRUE(p.connect());
        FakeRoomServer::sendRaw(*p.conn, tc.bytes);
        // The client reports closed on its own side while the close frame still travels to the
        // server, so both are awaited.
        ASSERT_TRUE(waitUntil([&] { return p.conn->gotClose && p.client.closed == 1; }));
        EXPECT_EQ(p.conn->closeCode, tc.code);
        // In the row with a text inside a fragmented message, neither the unfinished "a" nor the
        // "b" may be delivered.
        EXPECT_TRUE(p.client.texts.isEmpty());
        EXPECT_EQ(p.client.ws.sentCloseCode(), tc.code);
        // The close frame carries a reason text after the code.
        EXPECT_GT(p.conn->frames.last().payload.size(), 2);
    }
}

TEST(WebSocket, MessageSizeLimitsAreInclusive) {
    // 8 fragments of 1 MiB make exactly 8 MiB: accepted. One more byte is too much.
    const QByteArray mib(1048576, 'a');
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "over" : "at the limit");
        Pair p;
        ASSERT_TRUE(p.connect());
        QByteArray bytes = fakews::encode(1, mib, false);
        // Seven continuations follow the first fragment. At the limit the one with i == 7 is
        // final; in the other run none is, and the extra "b" ends the message at 8388609 bytes.
        for (int i = 1; i < 8; ++i)
            bytes += fakews::encode(0, mib, !over && i == 7);
        if (over)
            bytes += fakews::encode(0, "b", true);
        bytes += fakews::encode(1, mib); // a single frame of exactly 1 MiB
        FakeRoomServer::sendRaw(*p.conn, bytes);
        if (over) {
            ASSERT_TRUE(waitUntil([&] { return p.conn->gotClose; }, 10000));
            EXPECT_EQ(p.conn->closeCode, 1004);
            EXPECT_TRUE(p.client.texts.isEmpty());
        } else {
            ASSERT_TRUE(waitUntil([&] { return p.client.texts.size() == 2; }, 10000));
            EXPECT_EQ(p.client.texts[0].size(), 8 * 1048576);
            EXPECT_EQ(p.client.texts[1].size(), 1048576);
            EXPECT_TRUE(p.client.ws.isOpen());
        }
    }
}

TEST(WebSocket, DeliversSplitBatchedAndEarlyFrames) {
    {
        SCOPED_TRACE("first frame in the same write as the 101, then three in one write");
        FakeRoomServer server;
        // These bytes can reach the client in the same read as the end of the headers, so what
        // follows the blank line must go on to the frame decoder and not be dropped.
        server.sameWriteAfter101 = fakews::encode(1, "early");
        Client client;
        client.open(server.url());
        ASSERT_TRUE(waitUntil([&] { return client.texts.size() == 1; }));
        EXPECT_EQ(client.texts[0], "early");
        FakeRoomServer::sendRaw(*server.last(), fakews::encode(1, "a") + fakews::encode(1, "b") +
                                                    fakews::encode(1, "c"));
        ASSERT_TRUE(waitUntil([&] { return client.texts.size() == 4; }));
        // mid(1) skips "early", which is still first in the list.
        EXPECT_EQ(client.texts.mid(1), (QList<QByteArray>{"a", "b", "c"}));
    }
    {
        SCOPED_TRACE("a fragmented message split byte by byte");
        Pair p;
        ASSERT_TRUE(p.connect());
        // The second fragment has 300 bytes, which needs the longer length form, so its header is
        // cut into pieces too. The ping in the middle must not end or alter the message around it.
        const QByteArray bytes = fakews::encode(1, "第一", false) +
                                 fakews::encode(9, "mid") + // control frame between fragments
                                 fakews::encode(0, QByteArray(300, 'x'), true);
        for (char b : bytes) {
            FakeRoomServer::sendRaw(*p.conn, QByteArray(1, b));
            // Without the flush the bytes could gather in the socket's buffer and leave in one
            // write. TCP may still join some of them on the way.
            p.conn->socket->flush();
        }
        ASSERT_TRUE(waitUntil([&] { return p.client.texts.size() == 1; }));
        EXPECT_EQ(p.client.texts[0], QByteArray("第一") + QByteArray(300, 'x'));
    }
}

TEST(WebSocket, PingIsAnsweredAndBinaryOrPongDropped) {
    Pair p;
    ASSERT_TRUE(p.connect());
    // The text goes last on purpose: once it arrives, the client has already dealt with the ping,
    // the binary frame and the pong before it.
    FakeRoomServer::sendRaw(*p.conn, fakews::encode(9, "are you there") + fakews::encode(2, "bin") +
                                         fakews::encode(10, "pong") + fakews::encode(1, "after"));
    ASSERT_TRUE(waitUntil([&] { return p.client.texts.size() == 1 && !p.conn->frames.isEmpty(); }));
    EXPECT_EQ(p.client.texts[0], "after");
    // A single frame means that the ping alone was answered. Its reply is a pong, opcode 10, with
    // the ping's payload.
    ASSERT_EQ(p.conn->frames.size(), 1);
    EXPECT_EQ(p.conn->frames[0].opcode, 10);
    EXPECT_TRUE(p.conn->frames[0].masked);
    EXPECT_EQ(p.conn->frames[0].payload, "are you there");
    EXPECT_TRUE(p.client.ws.isOpen());
}

TEST(WebSocket, OutgoingTextIsMaskedAndFragmentedAt16384) {
    Pair p;
    ASSERT_TRUE(p.connect());
    // The first text fills one fragment exactly and must stay whole; the second is one byte longer
    // and must be split into 16384 + 1.
    const QByteArray one(16384, 'a');
    QByteArray two(16385, 'b');
    // A different last byte shows that the one-byte fragment carries the right part of the text.
    two[16384] = 'z';
    EXPECT_TRUE(p.client.ws.sendText(one));
    EXPECT_TRUE(p.client.ws.sendText(two));
    ASSERT_TRUE(waitUntil([&] { return p.conn->texts.size() == 2; }));
    EXPECT_EQ(p.conn->texts[0], one);
    EXPECT_EQ(p.conn->texts[1], two);
    // One frame for the first text and two for the second. The last has opcode 0, which marks a
    // continuation.
    ASSERT_EQ(p.conn->frames.size(), 3);
    const auto& f = p.conn->frames;
    EXPECT_TRUE(f[0].fin && f[0].opcode == 1 && f[0].length == 16384);
    EXPECT_TRUE(!f[1].fin && f[1].opcode == 1 && f[1].length == 16384);
    EXPECT_TRUE(f[2].fin && f[2].opcode == 0 && f[2].length == 1);
    for (const auto& frame : f) {
        EXPECT_TRUE(frame.masked);
        EXPECT_EQ(frame.rsv, 0);
    }
}

TEST(WebSocket, ClientCloseReportsAtOnceAndWaitsForTheServer) {
    for (const bool serverAnswers : {true, false}) {
        SCOPED_TRACE(serverAnswers ? "server answers" : "server stays silent");
        FakeTime time;
        Pair p;
        // Set before close() is called, so that it already holds when the client's close frame
        // arrives.
        p.server.answerClose = serverAnswers;
        ASSERT_TRUE(p.connect());
        p.client.ws.close();
        EXPECT_EQ(p.client.closed, 1); // before close() returned
        EXPECT_FALSE(p.client.ws.sendText("late"));
        ASSERT_TRUE(waitUntil([&] { return p.conn->gotClose; }));
        EXPECT_EQ(p.conn->closeCode, 1000);
        // Only the 2-byte code is sent, unlike the closes after a frame error, which add a reason.
        EXPECT_EQ(p.conn->frames.last().payload.size(), 2); // no reason
        if (serverAnswers) {
            // The clock isn't moved in this run, so it is the server's answer that ends the
            // connection and not the 5000 ms close wait.
            ASSERT_TRUE(waitUntil([&] { return p.conn->gone; }));
        } else {
            // The client holds the connection until its close wait ends.
            time.advance(4999);
            QCoreApplication::processEvents();
            EXPECT_EQ(p.client.ws.state(), WebSocket::State::Closing);
            EXPECT_FALSE(p.conn->gone);
            time.advance(1);
            // 4999 + 1 reaches the close wait, and the state has changed by the time advance()
            // returns.
            EXPECT_EQ(p.client.ws.state(), WebSocket::State::Closed);
            ASSERT_TRUE(waitUntil([&] { return p.conn->gone; }));
        }
        // The end of the connection must not report closed a second time.
        EXPECT_EQ(p.client.closed, 1);
    }
}

TEST(WebSocket, ServerCloseIsAnsweredWith1000) {
    Pair p;
    // The server sends its own close below, so it shouldn't send another in answer to the
    // client's.
    p.server.answerClose = false;
    ASSERT_TRUE(p.connect());
    LogCapture log;
    FakeRoomServer::sendClose(*p.conn, 1001);
    ASSERT_TRUE(waitUntil([&] { return p.client.closed == 1 && p.conn->gotClose; }));
    // The client answers with 1000 and doesn't echo the 1001 it was sent.
    EXPECT_EQ(p.conn->closeCode, 1000);
    ASSERT_TRUE(waitUntil([&] { return p.conn->gone; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(p.client.closed, 1);
    // One line tells why: the server's code and ours.
    EXPECT_EQ(log.lines().filter("(server's close code 1001, ours 1000)").size(), 1)
        << log.all().toStdString();
}

TEST(WebSocket, CloseWhileConnectingIsSilentAndBadAddressesReportLater) {
    {
        FakeTime time;
        FakeRoomServer server;
        Client client;
        client.open(server.url());
        // Called straight after open(), while the connection is still being made.
        client.ws.close();
        // Past every deadline of the connect, and the connection gone for the server if it
        // got that far.
        time.advance(ws::kConnectTimeoutMs + ws::kHandshakeTimeoutMs + ws::kCloseWaitMs);
        // Either outcome is right: the server never saw a connection, or the one it saw has ended.
        ASSERT_TRUE(waitUntil([&] { return !server.last() || server.last()->gone; }));
        QCoreApplication::processEvents();
        // A close() before the socket has opened reports nothing, whereas one on an open socket
        // reports closed at once.
        EXPECT_EQ(client.closed + client.opened, 0);
    }
    // These fail for a scheme other than ws or wss, for a user name, and for a missing host.
    for (const char* url : {"http://127.0.0.1/", "ws://user@127.0.0.1/", "ws:///nohost"}) {
        SCOPED_TRACE(url);
        Client client;
        client.open(QString::fromLatin1(url));
        EXPECT_EQ(client.closed, 0); // listeners attached after open() still hear it
        ASSERT_TRUE(waitUntil([&] { return client.closed == 1; }));
    }
}

TEST(WebSocket, WssVerifiesCertificateAndHostName) {
    struct Case {
        const char* name;
        bool wrongHost;
        bool trustTestCa;
        bool opens;
    };
    // Each refused row has one fault: the wrong host name comes with a trusted authority, and the
    // unknown authority with the right name.
    const Case cases[] = {
        {"trusted", false, true, true},
        {"wrong host name", true, true, false},
        {"unknown authority", false, false, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeRoomServer server;
        server.useTls(tc.wrongHost);
        Client client;
        // Without this the client keeps its default configuration, which doesn't know the test
        // authority.
        if (tc.trustTestCa)
            client.ws.setSslConfiguration(FakeRoomServer::clientTrust());
        client.open(server.url(QStringLiteral("/x")));
        ASSERT_TRUE(waitUntil([&] { return client.opened + client.closed > 0; }));
        if (tc.opens) {
            EXPECT_EQ(client.opened, 1);
            EXPECT_TRUE(client.ws.sendText("over tls"));
            ASSERT_TRUE(waitUntil([&] { return server.last()->texts.size() == 1; }));
            EXPECT_EQ(server.last()->requestLine, "GET /x HTTP/1.1");
        } else {
            // The error must come before closed, so that a listener already knows the cause when
            // it hears of the end.
            EXPECT_EQ(client.order, (QList<QString>{"error", "closed"}));
        }
    }
}
