// A room change, or a new log-in after a refusal, ends the old connection as a log-out does:
// the server gets "CS_CLOSE" and a 1000 close frame, the new log-in goes ahead without waiting
// for the old close, and nothing of the old connection reaches the new room.
#include "fixtures/RealPeers.h"
#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/ktv_ws.h"
#include "chat/ktv_ws_ex.h"
#include "chat/model/MyInfo.h"
#include "chat/transport/WsPeer.h"
#include "fixtures/FakeRoomServer.h"

#include <gtest/gtest.h>

#include <QList>

#include <ostream>

namespace {

// The three ways a log-in replaces another.
enum class Road { AfterRefusal, WhileInARoom, LogoutThenLogin };

struct RoadCase {
    const char* name;
    Road road;
};

void PrintTo(const RoadCase& c, std::ostream* os) {
    *os << c.name;
}

const RoadCase kRoads[] = {
    {"AfterRefusal", Road::AfterRefusal},
    {"WhileInARoom", Road::WhileInARoom},
    {"LogoutThenLogin", Road::LogoutThenLogin},
};

// A session that logs in to room 1 and then, by one of the roads, to room 2; the first log-in
// uses the password "refuse" on the road that starts with a refusal.
class RoomChange {
public:
    explicit RoomChange(Road road)
        : m_road(road) {
        chat.listen<ktv_ChatEvent>(ktv_ChatEvent::LOGINSUCCESS, &m_owner, [this](ktv_ChatEvent&) {
            ++successes;
            if (chat.roomID() == 1 && m_road != Road::AfterRefusal)
                m_changeDue = true;
        });
        chat.listen<ktv_ChatEvent>(ktv_ChatEvent::LOGINFAIL, &m_owner, [this](ktv_ChatEvent&) {
            ++failures;
            // The screens log in again from inside the refusal's handler.
            if (m_road == Road::AfterRefusal && chat.roomID() == 1)
                login(2);
        });
        chat.listen<ktv_ChatEvent>(ktv_ChatEvent::HANDLE_CLOSE, &m_owner,
                                   [this](ktv_ChatEvent&) { ++closes; });
        chat.listen<ktv_ChatEvent>(ktv_ChatEvent::BROADCAST, &m_owner,
                                   [this](ktv_ChatEvent&) { ++broadcasts; });
    }

    void start(const QString& dispatchUrl) {
        m_url = dispatchUrl;
        login(1);
    }
    // Runs the change once room 1 is entered (the refusal road changes by itself).
    bool changeWhenDue() {
        if (!fixtures::waitUntil([&] { return m_changeDue || chat.roomID() == 2; }, 10000))
            return false;
        if (m_changeDue) {
            m_changeDue = false;
            if (m_road == Road::LogoutThenLogin)
                chat.logout();
            login(2);
        }
        return true;
    }

    ktv_Chat chat;
    int successes = 0;
    int failures = 0;
    int closes = 0;
    int broadcasts = 0;

private:
    void login(uint32_t room) {
        const bool refuse = room == 1 && m_road == Road::AfterRefusal;
        chat.login(m_url, QStringLiteral("42"), QStringLiteral("key"), room, true,
                   refuse ? QStringLiteral("refuse") : QString(), QStringLiteral("me"));
    }

    Road m_road;
    QString m_url;
    QObject m_owner;
    bool m_changeDue = false;
};

class RoomChangeRoads : public ::testing::TestWithParam<RoadCase> {};

// The fake server never answers the client's close frame, so the old connection stays in its
// close handshake until the client's close-wait limit: the new room must not wait for it.
TEST_P(RoomChangeRoads, FakeServerGetsCloseCommandAndFrameWhileTheNewRoomGoesAhead) {
    ktv_ws::Options options;
    options.timeouts.closeWaitMs = 1500;
    ktv_ws::setOptionsForTesting(options);

    FakeRoomServer server;
    server.answerClose = false;
    QList<FakeRoomServer::Conn*> logins;
    server.onOpen = [&](FakeRoomServer::Conn& c) {
        if (c.path.startsWith("/client")) {
            FakeRoomServer::sendText(c, R"({"cmd":"DISPATCH_LOGIN","arr":[")" +
                                            server.url("/chat").toUtf8() + "\"]}");
        } else if (c.path.contains("uin=")) {
            logins << &c;
            FakeRoomServer::sendText(c, c.queryValue(QStringLiteral("pwd")) == "refuse"
                                            ? R"({"cmd":"LOGIN_FAIL","flag":"102","msg":"no"})"
                                            : R"({"cmd":"LOGIN_SUCESS","uin":42,"nick":"me"})");
        }
    };

    RoomChange change(GetParam().road);
    change.start(server.url(QStringLiteral("/client")));
    ASSERT_TRUE(change.changeWhenDue());
    const int successesBefore = GetParam().road == Road::AfterRefusal ? 0 : 1;
    ASSERT_TRUE(fixtures::waitUntil([&] { return change.successes == successesBefore + 1; }));
    ASSERT_EQ(logins.size(), 2);
    FakeRoomServer::Conn& old = *logins[0];

    // The new room is in while the old connection is still waiting for our close to end, and
    // the old transport is still there to carry it.
    const auto transports = [&] {
        int n = 0;
        for (QObject* child : change.chat.commandLayer().children())
            n += dynamic_cast<ktv_ws_ex::Transport*>(child) != nullptr;
        return n;
    };
    EXPECT_FALSE(old.gone);
    EXPECT_EQ(change.chat.roomID(), 2u);
    EXPECT_EQ(transports(), 2);
    ASSERT_TRUE(fixtures::waitUntil([&] { return old.gotClose; }));
    EXPECT_EQ(old.closeCode, 1000);
    ASSERT_FALSE(old.texts.isEmpty());
    EXPECT_EQ(old.texts.last(), R"({"cmd":"CS_CLOSE"})");
    EXPECT_EQ(old.texts.count(R"({"cmd":"CS_CLOSE"})"), 1);

    // Late traffic on the old connection, and its end, reach nobody.
    const int closesBefore = change.closes;
    FakeRoomServer::sendText(old, R"({"cmd":"BROADCAST","data":{"str":"old room"}})");
    ASSERT_TRUE(fixtures::waitUntil([&] { return old.gone; }, 5000));
    // Let go once its close-wait limit has passed.
    ASSERT_TRUE(fixtures::waitUntil([&] { return transports() == 1; }, 5000));
    EXPECT_EQ(change.broadcasts, 0);
    EXPECT_EQ(change.closes, closesBefore);
    EXPECT_FALSE(logins[1]->gotClose);
    ktv_ws::resetOptionsForTesting();
}

// The same roads against the independent `ws` peer, which answers the close at once.
TEST_P(RoomChangeRoads, WsPeerSeesCloseCommandAndA1000Close) {
    REQUIRE_PEER(WsPeer::available(), "node or tests/peers/node_modules (scripts/install-deps)");
    WsPeer peer;
    ASSERT_TRUE(peer.start()) << peer.output().toStdString();

    RoomChange change(GetParam().road);
    change.start(peer.url(QStringLiteral("/client")));
    ASSERT_TRUE(change.changeWhenDue()) << peer.output().toStdString();
    const int successesBefore = GetParam().road == Road::AfterRefusal ? 0 : 1;
    ASSERT_TRUE(fixtures::waitUntil([&] { return change.successes == successesBefore + 1; }))
        << peer.output().toStdString();
    EXPECT_EQ(change.chat.roomID(), 2u);
    ASSERT_TRUE(fixtures::waitUntil([&] {
        return peer.output().contains(QStringLiteral("closed 1000 room 1"));
    })) << peer.output().toStdString();
    const QString out = peer.output();
    EXPECT_EQ(out.count(QStringLiteral("got CS_CLOSE room 1\n")), 1) << out.toStdString();
    EXPECT_LT(out.indexOf(QStringLiteral("got CS_CLOSE room 1")),
              out.indexOf(QStringLiteral("closed 1000 room 1")));
    EXPECT_FALSE(out.contains(QStringLiteral("room 2\n"))) << out.toStdString();
    EXPECT_EQ(change.failures, GetParam().road == Road::AfterRefusal ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, RoomChangeRoads, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
