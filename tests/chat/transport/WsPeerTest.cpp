// The transport against an independent WebSocket implementation: the npm package `ws` running
// tests/peers/ws_room_server.js as dispatch and chat server on a loopback port it picks itself.
#include "WsPeer.h"
#include "TransportHelpers.h"
#include "fixtures/FakeRoomServer.h"
#include "fixtures/RealPeers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using fixtures::spin;
using fixtures::waitUntil;

namespace {

const QString kNick = QStringLiteral("歌手 a&b=c");

const Json* lastMessage(const TransportLog& rec, const char* cmd) {
    for (qsizetype i = rec.messages.size() - 1; i >= 0; --i)
        if (toText(rec.messages[i], "cmd") == QLatin1String(cmd))
            return &rec.messages[i];
    return nullptr;
}

} // namespace

TEST(WsPeer, HandshakeLogInTrafficPingAndServerClose) {
    REQUIRE_PEER(WsPeer::available(), "node or tests/peers/node_modules (scripts/install-deps)");
    WsPeer peer;
    ASSERT_TRUE(peer.start()) << peer.output().toStdString();

    ktv_ws t(peer.url(QStringLiteral("/client")), "100", "s3 key", 12, true, "p&w", kNick);
    TransportLog rec;
    rec.attach(t, {"HANDLE_CLOSE", "HANDLE_ERROR", "LOGIN_SUCESS", "CHAT_TEXT", "PEER_FRAGMENTED",
                   "PEER_PONG"});
    const auto closes = [&] { return rec.log.filter(QStringLiteral("HANDLE_CLOSE ")).size(); };

    // Dispatch, race and log-in: three version-8 handshakes the peer accepted.
    ASSERT_TRUE(waitUntil([&] { return rec.log.contains("LOGIN_SUCESS"); }, 10000))
        << peer.output().toStdString();
    EXPECT_EQ(rec.log.value(0), "HANDLE_CLOSE true 1");
    const Json login = *lastMessage(rec, "LOGIN_SUCESS");
    const Json& seen = login["seen"];
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0]["path"], "/client?roomid=12&type=1");
    EXPECT_EQ(seen[1]["path"], "/chat");
    EXPECT_EQ(seen[2]["path"], "/chat?uin=100&session=s3%20key&roomid=12&capFlag=true&pwd=p%26w"
                               "&nick=%E6%AD%8C%E6%89%8B%20a%26b%3Dc");
    for (const Json& s : seen) {
        EXPECT_EQ(s["host"], "127.0.0.1");
        EXPECT_EQ(s["origin"], "brennix-an_1.0.0.2");
        EXPECT_EQ(s["version"], "8");
        EXPECT_EQ(s["extensions"], "");
        EXPECT_EQ(s["protocol"], "");
    }
    // The peer decoded the log-in query into the values we passed.
    EXPECT_EQ(login["query"], Json({{"uin", "100"},
                                    {"session", "s3 key"},
                                    {"roomid", "12"},
                                    {"capFlag", "true"},
                                    {"pwd", "p&w"},
                                    {"nick", kNick.toStdString()}}));
    EXPECT_EQ(toText(login, "nick"), kNick);

    // A text frame each way, then one long enough to go out in two fragments.
    const std::string longText = QString(7000, QChar(u'歌')).toStdString();
    for (const std::string& line : {std::string("你好，世界 🎤"), longText}) {
        SCOPED_TRACE(line.size());
        const Json text = Json::array({Json{{"t", line}}});
        const Json sent{{"cmd", "CHAT_TEXT"}, {"des_uin", 0}, {"text", text}, {"bSecret", false}};
        const int before = static_cast<int>(rec.log.count("CHAT_TEXT"));
        t.send(sent);
        ASSERT_TRUE(waitUntil([&] { return rec.log.count("CHAT_TEXT") == before + 1; }));
        const Json& back = *lastMessage(rec, "CHAT_TEXT");
        EXPECT_EQ(back["text"], text);
        EXPECT_EQ(back["bytes"], json::write(sent).size());
    }

    // A message the peer sends in three fragments, cut inside a character.
    t.send(Json{{"cmd", "PEER_FRAGMENTS"}});
    ASSERT_TRUE(waitUntil([&] { return lastMessage(rec, "PEER_FRAGMENTED") != nullptr; }));
    EXPECT_EQ(toText(*lastMessage(rec, "PEER_FRAGMENTED"), "str"), QStringLiteral("分片的消息"));

    // The peer's ping comes back as a pong with its payload.
    t.send(Json{{"cmd", "PEER_PING"}});
    ASSERT_TRUE(waitUntil([&] { return lastMessage(rec, "PEER_PONG") != nullptr; }));
    EXPECT_EQ(toText(*lastMessage(rec, "PEER_PONG"), "payload"), QStringLiteral("心跳 1"));

    // The peer closes: answered with 1000, reported once.
    t.send(Json{{"cmd", "PEER_CLOSE"}});
    ASSERT_TRUE(waitUntil([&] { return closes() == 2; }));
    EXPECT_EQ(rec.log.filter(QStringLiteral("HANDLE_CLOSE ")).last(), "HANDLE_CLOSE true 1");
    ASSERT_TRUE(waitUntil([&] { return peer.output().contains("closed 1000"); }))
        << peer.output().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(closes(), 2);
    EXPECT_EQ(t.phase(), ktv_ws::Phase::Closed);
    EXPECT_TRUE(rec.log.filter(QStringLiteral("HANDLE_ERROR")).isEmpty());
}
