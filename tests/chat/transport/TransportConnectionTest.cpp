// The road into a room against in-process fake servers: dispatch, race, log-in, and the ends.
#include "TransportHelpers.h"
#include "fixtures/FakeRoomServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

using fixtures::spin;
using fixtures::waitUntil;
using Conn = FakeRoomServer::Conn;

namespace {

// The commands that tests record. Each gets a handler line in the log, so notices and data show up
// in the order they were raised.
const QStringList kCmds = {"HANDLE_CLOSE", "HANDLE_ERROR", "LOGIN_SUCESS", "CHAT_TEXT"};
// Holds characters that would break a query string if sent raw, plus one outside ASCII, so it
// arrives unchanged only if the client encodes it.
const QString kNick = QStringLiteral("a&b=c 所");

// With packed set, the message goes into the CMD_PACK list as JSON text, not as an object, so the
// client has to parse it a second time.
QByteArray dispatchLogin(const QStringList& arr, bool packed) {
    Json a = Json::array();
    for (const QString& s : arr)
        a.push_back(s.toStdString());
    const Json msg{{"cmd", "DISPATCH_LOGIN"}, {"arr", a}};
    if (!packed)
        return QByteArray::fromStdString(json::write(msg));
    const Json pack{{"cmd", "CMD_PACK"}, {"list", Json::array({json::write(msg)})}};
    return QByteArray::fromStdString(json::write(pack));
}

// Race connections and log-in connections reach the same server; only the log-in address carries
// "uin=".
bool isLogin(const Conn& c) {
    return c.path.contains("uin=");
}

// A chat server that answers a log-in connection with "LOGIN_SUCESS".
void playChatServer(FakeRoomServer& s) {
    s.onOpen = [](Conn& c) {
        if (isLogin(c))
            FakeRoomServer::sendText(c, R"({"cmd":"LOGIN_SUCESS","uin":100})");
    };
}

// Set the dispatch server's onOpen before start(), as the transport begins to connect there.
// Members are destroyed in reverse order, so the transport goes before the server it talks to.
struct Room {
    FakeRoomServer dispatch;
    std::unique_ptr<ktv_ws> t;
    TransportLog rec;

    void start() {
        t = std::make_unique<ktv_ws>(dispatch.url(QStringLiteral("/client")), "100", "sess-key", 12,
                                     true, "pw", kNick);
        rec.attach(*t, kCmds);
    }
    void dispatchTo(const QStringList& arr, bool packed = false) {
        // The arguments are captured by value because the handler runs later, after the caller's
        // list is gone.
        dispatch.onOpen = [arr, packed](Conn& c) {
            FakeRoomServer::sendText(c, dispatchLogin(arr, packed));
        };
    }
    [[nodiscard]] int closes() const {
        int n = 0;
        // Counts the handler lines only: the matching "recv" line also contains HANDLE_CLOSE but
        // doesn't start with it.
        for (const QString& e : rec.log)
            n += e.startsWith(QLatin1String("HANDLE_CLOSE")) ? 1 : 0;
        return n;
    }
};

} // namespace

// The dispatch server names two chat servers, the client connects to both, and the first to finish
// its handshake gets a second connection for the log-in. The result must be the same whether the
// list comes alone or packed.
TEST(TransportConnection, RaceWinnerGetsTheLogInConnection) {
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "inside CMD_PACK" : "alone");
        FakeRoomServer slow, fast;
        // The slow server is listed first, so the log-in can only go to the fast one if speed
        // decides and not order.
        slow.handshakeDelayMs = 300;
        playChatServer(slow);
        playChatServer(fast);
        Room room;
        // The path mixes a raw é with an existing %20: the first must be encoded as %C3%A9, the
        // second must not be encoded again.
        room.dispatchTo({slow.url("/a"), fast.url(QStringLiteral("/b/é%20"))}, packed);
        room.start();
        ASSERT_TRUE(waitUntil([&] { return room.rec.log.contains("LOGIN_SUCESS"); }));

        EXPECT_EQ(room.dispatch.last()->requestLine, "GET /client?roomid=12&type=1 HTTP/1.1");
        // The two values are the dispatch state and the number of servers: the list had arrived
        // and it named two.
        EXPECT_EQ(room.rec.log.value(0), "HANDLE_CLOSE true 2");
        EXPECT_EQ(room.rec.log.value(1),
                  R"(recv {"cmd":"HANDLE_CLOSE","dispath":true,"server":2})");
        EXPECT_EQ(room.closes(), 1);
        EXPECT_TRUE(room.t->dispatchStatus());
        EXPECT_EQ(room.t->loginServerCount(), 2u);

        // The winner's race connection is closed too; the log-in is a new connection.
        ASSERT_EQ(fast.conns().size(), 2u);
        const Conn& race = *fast.conns()[0];
        const Conn& login = *fast.conns()[1];
        EXPECT_FALSE(isLogin(race));
        EXPECT_TRUE(waitUntil([&] { return race.gotClose && race.closeCode == 1000; }));
        EXPECT_TRUE(login.path.startsWith(
            "/b/%C3%A9%20?uin=100&session=sess-key&roomid=12&capFlag=true&pwd=pw&nick="));
        EXPECT_EQ(login.queryValue("nick"), kNick);
        EXPECT_EQ(login.queryValue("session"), "sess-key");
        EXPECT_EQ(login.header("host"), "127.0.0.1");
        // The dispatch connection ended with a normal close and heard nothing from us.
        EXPECT_TRUE(waitUntil([&] { return room.dispatch.last()->gotClose; }));
        EXPECT_EQ(room.dispatch.last()->closeCode, 1000);
        EXPECT_TRUE(room.dispatch.last()->texts.isEmpty());
        // The slow server answers late and gets no log-in.
        spin(400);
        EXPECT_EQ(slow.conns().size(), 1u);
        EXPECT_EQ(room.closes(), 1);
        // The phase stays LoggingIn even after LOGIN_SUCESS has arrived.
        EXPECT_EQ(room.t->phase(), ktv_ws::Phase::LoggingIn);
    }
}

TEST(TransportConnection, DispatchServerClosingEarlyOrDuringTheRace) {
    {
        SCOPED_TRACE("before DISPATCH_LOGIN");
        Room room;
        // The server closes before it sends any list, so the notice carries false and 0, and the
        // transport ends in Closed.
        room.dispatch.onOpen = [](Conn& c) { FakeRoomServer::sendClose(c, 1000); };
        room.start();
        ASSERT_TRUE(waitUntil([&] { return room.closes() == 1; }));
        EXPECT_EQ(room.rec.log.value(0), "HANDLE_CLOSE false 0");
        EXPECT_EQ(room.t->phase(), ktv_ws::Phase::Closed);
    }
    {
        SCOPED_TRACE("after DISPATCH_LOGIN: reported once, and the race goes on");
        FakeRoomServer chat;
        // The delay keeps the race open while the dispatch connection closes right after sending
        // the list.
        chat.handshakeDelayMs = 200;
        playChatServer(chat);
        Room room;
        room.dispatch.onOpen = [&](Conn& c) {
            FakeRoomServer::sendText(c, dispatchLogin({chat.url("/")}, false));
            FakeRoomServer::sendClose(c, 1000);
        };
        room.start();
        ASSERT_TRUE(waitUntil([&] { return room.rec.log.contains("LOGIN_SUCESS"); }));
        EXPECT_EQ(room.rec.log.value(0), "HANDLE_CLOSE true 1");
        // Winning the race must not report the end of the dispatch connection a second time.
        EXPECT_EQ(room.closes(), 1);
    }
}

TEST(TransportConnection, CloseDuringTheRaceAbandonsIt) {
    FakeRoomServer chat;
    chat.handshakeDelayMs = 300;
    playChatServer(chat);
    Room room;
    room.dispatchTo({chat.url("/")});
    room.start();
    // The request head has arrived but the answer is held for 300 ms, so close() falls in the
    // middle of the race.
    ASSERT_TRUE(waitUntil([&] { return chat.last() && !chat.last()->head.isEmpty(); }));
    // The log is compared straight after the call with no event loop in between, so all three
    // lines must be written by close() itself, in this order.
    room.t->close();
    // Synchronous: written and announced, then one close notice.
    EXPECT_EQ(room.rec.log, (QList<QString>{
                                R"(send {"cmd":"CS_CLOSE"})",
                                "HANDLE_CLOSE true 1",
                                R"(recv {"cmd":"HANDLE_CLOSE","dispath":true,"server":1})",
                            }));
    Conn& d = *room.dispatch.last();
    ASSERT_TRUE(waitUntil([&] { return d.gotClose; }));
    EXPECT_EQ(d.texts, (QList<QByteArray>{R"({"cmd":"CS_CLOSE"})"}));
    EXPECT_EQ(d.closeCode, 1000);
    // Outlasts the 300 ms handshake delay; the single connection afterwards shows that the
    // abandoned race led to no log-in.
    spin(500);
    EXPECT_EQ(chat.conns().size(), 1u);
    EXPECT_EQ(room.closes(), 1);
    // A second close() must be silent, so the count stays at 1.
    room.t->close();
    EXPECT_EQ(room.closes(), 1);
}

TEST(TransportConnection, CloseWhileTheConnectIsPendingReportsNothing) {
    Room room;
    room.start();
    // No event loop runs between start() and close(), so the connect can't have been reported yet.
    room.t->close();
    // Nothing follows once the server has seen any connection that got through end.
    ASSERT_TRUE(waitUntil([&] {
        // An empty list passes at once, because the connection may never have reached the server;
        // any that did must be gone.
        for (const auto& c : room.dispatch.conns())
            if (!c->gone)
                return false;
        return true;
    }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(room.rec.log.isEmpty());
    EXPECT_TRUE(room.dispatch.conns().empty() || !room.dispatch.last()->upgraded);
}

TEST(TransportConnection, LoggedInTrafficAndClose) {
    FakeRoomServer chat;
    playChatServer(chat);
    Room room;
    room.dispatchTo({chat.url("/")});
    room.start();
    // Refused while connecting: nothing written, nothing raised.
    room.t->send(Json{{"cmd", "CHAT_TEXT"}});
    ASSERT_TRUE(waitUntil([&] { return room.rec.log.contains("LOGIN_SUCESS"); }));
    room.rec.log.clear();
    Conn& login = *chat.last();

    // Six messages go out and four are written: an empty or absent cmd is refused. Of those four,
    // only CHAT_TEXT and the CMD_GAME given to sendJSON leave a "send" line; CMD_ECHO and the
    // CMD_GAME given to send are written silently.
    room.t->send(Json{{"cmd", "CHAT_TEXT"}, {"text", "你好"}});
    room.t->send(Json{{"cmd", "CMD_ECHO"}, {"id", 1}});
    room.t->send(Json{{"cmd", "CMD_GAME"}, {"msg", 1}});
    room.t->send(Json{{"cmd", ""}});
    room.t->send(Json{{"text", "no cmd"}});
    room.t->sendJSON(R"({"cmd":"CMD_GAME","auth":1})");
    ASSERT_TRUE(waitUntil([&] { return login.texts.size() == 4; }));
    EXPECT_EQ(
        login.texts,
        (QList<QByteArray>{R"({"cmd":"CHAT_TEXT","text":"你好"})", R"({"cmd":"CMD_ECHO","id":1})",
                           R"({"cmd":"CMD_GAME","msg":1})", R"({"cmd":"CMD_GAME","auth":1})"}));
    EXPECT_EQ(room.rec.log, (QList<QString>{R"(send {"cmd":"CHAT_TEXT","text":"你好"})",
                                            R"(send {"cmd":"CMD_GAME","auth":1})"}));

    // Bad texts are dropped and the connection stays.
    room.rec.log.clear();
    // The valid text is sent last on the same connection, so once its handler has run the bad ones
    // were dealt with. A count of 1 shows that the raw frame, which holds a valid command, was
    // dropped as well.
    FakeRoomServer::sendText(login, "not json");
    FakeRoomServer::sendText(login, "[1,2]");
    FakeRoomServer::sendText(login, "42");
    FakeRoomServer::sendRaw(login, fakews::encode(2, R"({"cmd":"CHAT_TEXT"})"));
    FakeRoomServer::sendText(login, R"({"cmd":"CHAT_TEXT","n":1})");
    ASSERT_TRUE(waitUntil([&] { return room.rec.log.contains("CHAT_TEXT"); }));
    EXPECT_EQ(room.rec.log.count("CHAT_TEXT"), 1);

    room.rec.log.clear();
    room.t->close();
    EXPECT_EQ(room.rec.log.value(0), R"(send {"cmd":"CS_CLOSE"})");
    EXPECT_EQ(room.rec.log.value(1), "HANDLE_CLOSE true 1");
    ASSERT_TRUE(waitUntil([&] { return login.gotClose; }));
    EXPECT_EQ(login.texts.last(), R"({"cmd":"CS_CLOSE"})");
    EXPECT_EQ(login.closeCode, 1000);
}

TEST(TransportConnection, NothingIsAnnouncedAfterTheServerDropsTheLogIn) {
    FakeRoomServer chat;
    playChatServer(chat);
    Room room;
    room.dispatchTo({chat.url("/")});
    room.start();
    ASSERT_TRUE(waitUntil([&] { return room.rec.log.contains("LOGIN_SUCESS"); }));
    FakeRoomServer::drop(*chat.last());
    // The first notice came from the dispatch connection, the second comes from the dropped
    // log-in.
    ASSERT_TRUE(waitUntil([&] { return room.closes() == 2; }));
    EXPECT_EQ(room.rec.log.filter(QRegularExpression("^HANDLE_CLOSE")).last(),
              "HANDLE_CLOSE true 1");
    room.rec.log.clear();
    // Both ways of sending are tried, since each leaves a "send" line while the connection is up.
    room.t->send(Json{{"cmd", "CHAT_TEXT"}});
    room.t->sendJSON(R"({"cmd":"CHAT_TEXT"})");
    EXPECT_TRUE(room.rec.log.isEmpty());
}

TEST(TransportConnection, RaceAddressesAreValidatedAndCounted) {
    {
        SCOPED_TRACE("unusable addresses count but do not race");
        FakeRoomServer chat;
        playChatServer(chat);
        Room room;
        // The first address has the wrong scheme and the third contains a line break. All three
        // count towards loginServerCount, but only the middle one is connected to, once for the
        // race and once for the log-in.
        room.dispatchTo({"http://127.0.0.1/", chat.url("/x?a=1"),
                         QStringLiteral("ws://127.0.0.1:%1/\r\nX: y").arg(chat.port())});
        room.start();
        ASSERT_TRUE(waitUntil([&] { return room.rec.log.contains("LOGIN_SUCESS"); }));
        EXPECT_EQ(room.t->loginServerCount(), 3u);
        ASSERT_EQ(chat.conns().size(), 2u);
        // The address already has a query, so the log-in values are joined with "&" and a=1 is
        // kept.
        EXPECT_TRUE(chat.last()->path.startsWith("/x?a=1&uin=100&"));
        EXPECT_EQ(chat.last()->queryValue("a"), "1");
    }
    {
        SCOPED_TRACE("an empty list");
        Room room;
        room.dispatchTo({});
        room.start();
        // An empty list still counts as received: the state turns true and the phase stays Racing
        // with nobody to win, until the dispatch server closes.
        ASSERT_TRUE(waitUntil([&] { return room.t->dispatchStatus(); }));
        EXPECT_EQ(room.t->loginServerCount(), 0u);
        EXPECT_EQ(room.t->phase(), ktv_ws::Phase::Racing);
        FakeRoomServer::sendClose(*room.dispatch.last(), 1000);
        ASSERT_TRUE(waitUntil([&] { return room.closes() == 1; }));
        EXPECT_EQ(room.rec.log.value(0), "HANDLE_CLOSE true 0");
    }
}

TEST(TransportConnection, SecurityErrorIsFollowedByClose) {
    // The options must be in place before start() creates the transport. With the fake server's
    // certificate trusted, the wrong host name is what is left to fail.
    ktv_ws::setOptionsForTesting(ktv_ws::Options{{}, FakeRoomServer::clientTrust()});
    Room room;
    room.dispatch.useTls(/*wrongHost=*/true);
    room.start();
    ASSERT_TRUE(waitUntil([&] { return room.closes() == 1; }));
    ktv_ws::resetOptionsForTesting();
    // The error comes first and the close after it, both with false and 0 because no list was
    // received.
    EXPECT_EQ(room.rec.log.filter(QRegularExpression("^HANDLE")),
              (QList<QString>{"HANDLE_ERROR false 0", "HANDLE_CLOSE false 0"}));
}
