#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeRoomServer.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

namespace {

QByteArray fetch(QNetworkAccessManager& network, const QUrl& url) {
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    fixtures::waitUntil([&] { return reply->isFinished(); }, 3000);
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

// What the stand-in needs of the fake HTTP server: an address of its choosing, replies computed
// from the request (held ones too), and a log that keeps only the newest requests.
TEST(FixtureServers, HttpServerListensWhereToldComputesRepliesAndBoundsItsLog) {
    FakeHttpServer server(QHostAddress(QStringLiteral("127.0.0.5")), 0);
    ASSERT_TRUE(server.isListening());
    EXPECT_TRUE(server.address().startsWith(QStringLiteral("127.0.0.5:")));
    int answered = 0;
    server.route(QStringLiteral("/n/fixed"), FakeHttpServer::Reply::json("fixed"));
    server.respond(QStringLiteral("/n*"), [&](const FakeHttpServer::Request& r) {
        return FakeHttpServer::Reply::json(r.queryValue(QStringLiteral("v")).toUtf8() + "-" +
                                           QByteArray::number(++answered));
    });
    server.setRecordLimit(3);
    QNetworkAccessManager network;
    EXPECT_EQ(fetch(network, server.url(QStringLiteral("/n?v=a"))), "a-1");
    EXPECT_EQ(fetch(network, server.url(QStringLiteral("/n/fixed"))), "fixed");
    EXPECT_EQ(fetch(network, server.url(QStringLiteral("/nx?v=b"))), "b-2");
    EXPECT_EQ(fetch(network, server.url(QStringLiteral("/n?v=c"))), "c-3");
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests().first().target, "/n/fixed");
    EXPECT_EQ(server.requests().last().target, "/n?v=c");

    // A scripted route replaces a computed one of the same path, and a held computed reply is
    // computed from its own request when released.
    server.route(QStringLiteral("/n*"), FakeHttpServer::Reply::json("scripted"));
    EXPECT_EQ(fetch(network, server.url(QStringLiteral("/n?v=d"))), "scripted");
    server.respond(QStringLiteral("/h"), [](const FakeHttpServer::Request& r) {
        FakeHttpServer::Reply reply = FakeHttpServer::Reply::json(r.target);
        reply.hold = true;
        return reply;
    });
    QNetworkReply* held = network.get(QNetworkRequest(server.url(QStringLiteral("/h?x=1"))));
    ASSERT_TRUE(fixtures::waitUntil([&] { return server.heldCount() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(fixtures::waitUntil([&] { return held->isFinished(); }));
    EXPECT_EQ(held->readAll(), "/h?x=1");
    held->deleteLater();

    FakeHttpServer taken(QHostAddress(QStringLiteral("127.0.0.5")), server.port());
    EXPECT_FALSE(taken.isListening());
}

// The fake room server on a chosen address, keeping only the newest closed connections and the
// newest texts of each.
TEST(FixtureServers, RoomServerListensWhereToldAndBoundsWhatItKeeps) {
    FakeRoomServer server(QHostAddress(QStringLiteral("127.0.0.5")), 0);
    ASSERT_TRUE(server.isListening());
    EXPECT_TRUE(server.url(QStringLiteral("/chat")).startsWith(QStringLiteral("ws://127.0.0.5:")));
    server.setRecordLimit(2);
    int ended = 0;
    QObject::connect(&server, &FakeRoomServer::disconnected,
                     [&](FakeRoomServer::Conn*) { ++ended; });
    for (int i = 0; i < 5; ++i) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.5"), server.port());
        ASSERT_TRUE(s.waitForConnected(1000));
        ASSERT_TRUE(fixtures::waitUntil(
            [&] { return int(server.conns().size()) >= 1 && server.last()->socket; }));
        s.disconnectFromHost();
        ASSERT_TRUE(fixtures::waitUntil([&] { return ended == i + 1; }));
    }
    // A new connection prunes the closed ones beyond the limit.
    QTcpSocket open;
    open.connectToHost(QStringLiteral("127.0.0.5"), server.port());
    ASSERT_TRUE(open.waitForConnected(1000));
    ASSERT_TRUE(fixtures::waitUntil([&] {
        int live = 0;
        for (const auto& c : server.conns())
            live += c->gone ? 0 : 1;
        return live == 1;
    }));
    EXPECT_EQ(server.conns().size(), 3u);

    // Texts of an open connection: the newest ones only.
    const QByteArray key = "dGhlIHNhbXBsZSBub25jZQ==";
    open.write("GET /chat HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: " +
               key + "\r\nSec-WebSocket-Version: 8\r\n\r\n");
    ASSERT_TRUE(fixtures::waitUntil([&] { return server.last()->upgraded; }));
    const quint8 mask[4] = {1, 2, 3, 4};
    for (const char* t : {"one", "two", "three"})
        open.write(fakews::encode(1, t, true, 0, mask));
    ASSERT_TRUE(fixtures::waitUntil([&] { return server.last()->texts.value(1) == "three"; }));
    EXPECT_EQ(server.last()->texts, (QList<QByteArray>{"two", "three"}));
    EXPECT_EQ(server.last()->frames.size(), 2);
}

} // namespace
