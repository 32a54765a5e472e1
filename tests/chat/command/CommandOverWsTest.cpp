/*
 * Runs the command layer against a local WebSocket server, from the dispatch answer through the
 * log-in to chat and close. The fake server answers from its callbacks while the test waits on
 * conditions, and a recording session lists the calls it gets in order. The tests compare that
 * list with the texts the server received.
 */
#include "FakeTransport.h"

#include "fixtures/FakeRoomServer.h"

#include <gtest/gtest.h>

namespace {

// One fake server plays both roles: "/client" is the dispatch endpoint naming "/chat", and a
// "/chat" request carrying the log-in query is the log-in connection.
struct Room {
    FakeRoomServer server;
    // In order of log-in; the connections are only pointed to here.
    QList<FakeRoomServer::Conn*> logins;
    QStringList received; // texts from the client, echoes left out

    // A non-empty afterLogin goes out right behind the log-in reply, so the client gets two
    // messages back to back.
    explicit Room(const QByteArray& afterLogin = {}) {
        server.onOpen = [this, afterLogin](FakeRoomServer::Conn& c) {
            if (c.path.startsWith("/client")) {
                FakeRoomServer::sendText(c, R"({"cmd":"DISPATCH_LOGIN","arr":[")" +
                                                server.url("/chat").toUtf8() + "\"]}");
            } else if (c.path.contains("uin=")) {
                logins << &c;
                FakeRoomServer::sendText(c, R"({"cmd":"LOGIN_SUCESS","uin":100,"nick":"n"})");
                if (!afterLogin.isEmpty())
                    FakeRoomServer::sendText(c, afterLogin);
            }
        };
        server.onText = [this](FakeRoomServer::Conn&, const QByteArray& text) {
            // Echoes come at the keep-alive's own pace; leaving them out lets a test rely on
            // received.last().
            if (!text.contains("CMD_ECHO"))
                received << QString::fromUtf8(text);
        };
    }
    void start(ktv_ws_ex& layer, ktv_ChatCallback& session) {
        // The password holds '&' and '=' and the nick a space and non-ASCII letters, so they reach
        // the server whole only if the query is escaped.
        layer.start(server.url("/client"), "100", "sess-key-1", 12, true, "p&w=1", "小 明",
                    &session);
    }
};

TEST(CommandLayerOverWs, LogsInHandlesAndSendsThroughTheRealTransport) {
    Room room(R"({"cmd":"CHAT_TEXT","src_uin":7,"src_nick":"甲","des_uin":0,"text":[]})");
    ktv_ws_ex layer;
    RecordingSession session;
    session.wantsReceive = true;
    room.start(layer, session);

    // Six calls are expected below; the fifth and sixth stem from the same chat message, so seeing
    // the fifth is enough.
    ASSERT_TRUE(fixtures::waitUntil([&] { return session.calls.size() >= 5; }));
    ASSERT_EQ(room.logins.size(), 1);
    EXPECT_EQ(room.logins[0]->queryValue("pwd"), QStringLiteral("p&w=1"));
    EXPECT_EQ(room.logins[0]->queryValue("nick"), QStringLiteral("小 明"));
    EXPECT_EQ(room.logins[0]->queryValue("roomid"), QStringLiteral("12"));
    const QString login = R"({"cmd":"LOGIN_SUCESS","uin":100,"nick":"n"})";
    const QString chat = R"({"cmd":"CHAT_TEXT","src_uin":7,"src_nick":"甲","des_uin":0,"text":[]})";
    EXPECT_EQ(session.calls,
              (QStringList{"HandleClose 1 1",
                           R"(ReceiveJSON {"cmd":"HANDLE_CLOSE","dispath":true,"server":1})",
                           "LoginSucess " + login, "ReceiveJSON " + login,
                           "ChatText 7 甲 0  [] 0  ", "ReceiveJSON " + chat}));
    EXPECT_TRUE(layer.keepAlive().running());

    session.calls.clear();
    session.wantsReceive = false;
    // 4294967295 is the largest 32-bit unsigned number; a signed 32-bit step on the way would turn
    // it into -1.
    layer.SendChatText(Json::array(), 4294967295u, false);
    const QString line = R"({"cmd":"CHAT_TEXT","des_uin":4294967295,"text":[],"bSecret":false})";
    ASSERT_TRUE(fixtures::waitUntil([&] { return room.received.contains(line); }));
    EXPECT_EQ(session.calls, QStringList{"SendJSON " + line});

    session.calls.clear();
    layer.close();
    EXPECT_FALSE(layer.keepAlive().running());
    ASSERT_TRUE(fixtures::waitUntil([&] { return room.logins[0]->gotClose; }));
    // 1000 is WebSocket's code for a normal closure.
    EXPECT_EQ(room.logins[0]->closeCode, 1000);
    EXPECT_EQ(room.received.last(), QStringLiteral(R"({"cmd":"CS_CLOSE"})"));
    // The session stopped wanting ReceiveJSON: the close report comes alone.
    EXPECT_EQ(session.calls, (QStringList{R"(SendJSON {"cmd":"CS_CLOSE"})", "HandleClose 1 1"}));
}

TEST(CommandLayerOverWs, ASecondStartClosesTheOldServerAndIgnoresItsFrames) {
    Room first;
    Room second;
    ktv_ws_ex layer;
    RecordingSession session;
    first.start(layer, session);
    ASSERT_TRUE(fixtures::waitUntil([&] {
        return session.calls.contains("LoginSucess "
                                      R"({"cmd":"LOGIN_SUCESS","uin":100,"nick":"n"})");
    }));
    // Taken before the second start, so the test can still send on the first connection
    // afterwards.
    FakeRoomServer::Conn* old = first.logins.at(0);

    session.calls.clear();
    second.start(layer, session);
    ASSERT_TRUE(fixtures::waitUntil([&] { return old->gotClose; }));
    EXPECT_TRUE(first.received.contains(QStringLiteral(R"({"cmd":"CS_CLOSE"})")));
    FakeRoomServer::sendText(*old, R"({"cmd":"LOGINOLD","msg":"old"})");
    ASSERT_TRUE(fixtures::waitUntil(
        [&] { return second.logins.size() == 1 && session.calls.size() >= 2; }));
    // The further wait gives the old frame time to arrive; without it the check for its absence
    // could pass just by looking too early.
    fixtures::spin(50);
    EXPECT_FALSE(session.calls.join('\n').contains("old"));
    EXPECT_TRUE(session.calls.contains("HandleClose 1 1"));
}

} // namespace
