#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/MyInfo.h"
#include "chat/model/RoomInfo.h"
#include "chat/model/ServerAddrInfo.h"
#include "chat/model/VideoInfo.h"
#include "fixtures/FakeRoomServer.h"
#include "platform/core/Hosts.h"
#include "standin/QuietStandin.h"
#include "standin/Standin.h"
#include "standin/WebApi.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The client's chat session entering rooms of a stand-in without media on its own loopback
// address, with room life sped up.
class StandinRoom : public ::testing::Test {
protected:
    // A constructor can't use ASSERT macros, so the result of start is kept in started and each
    // test asserts it first.
    StandinRoom() {
        standin::Standin::Options o = quietStandin("127.0.0.3");
        // Short enough for several rounds of joins, chat and mic changes to fit in the 5 s waits
        // below.
        o.lifeIntervalMs = 40;
        // Must precede the hosts setup: the ports are picked by the system, so the host strings
        // are read from the running backend.
        started = backend.start(o);
        // Stamp icons are relative to the web root.
        hosts::setForTesting(hosts::Hosts{backend.webRootHost(), backend.chatProxyHost(), {}});
        // Only these types are recorded. A test that counts another type would get 0 until it is
        // added here.
        for (const QString* type :
             {&ktv_ChatEvent::LOGINSUCCESS, &ktv_ChatEvent::LOGINFAIL, &ktv_ChatEvent::USERLIST,
              &ktv_ChatEvent::CHATTEXT, &ktv_ChatEvent::BROADCAST, &ktv_ChatEvent::ECHO,
              &ktv_ChatEvent::HANDLE_CLOSE, &ktv_ChatEvent::HANDLE_ERROR,
              &ktv_ChatEvent::DISPATCHFAIL, &ktv_ChatEvent::MODCMD})
            chat.listen<ktv_ChatEvent>(*type, &owner, [this](ktv_ChatEvent& e) {
                // Stores the type and payload by value, oldest first, so tests can read them after
                // the dispatch has ended.
                events.push_back({e.type(), e.param});
            });
    }
    // Members are destroyed in reverse order, events before chat, so the session is logged out
    // while the vector its listeners write to still exists. The hosts override outlives the
    // fixture unless it is reset here.
    ~StandinRoom() override {
        chat.logout();
        hosts::resetForTesting();
    }

    // Only starts the log-in; the result arrives later as events, so callers wait before checking
    // anything.
    void enter(uint32_t uin, const QString& key, uint32_t room, const QString& pwd = {}) {
        chat.login(backend.rooms().dispatchUrl(), QString::number(uin), key, room, false, pwd,
                   QStringLiteral("me"));
    }
    [[nodiscard]] int count(const QString& type) const {
        int n = 0;
        for (const auto& e : events)
            n += e.first == type;
        return n;
    }
    // Searches from the newest event back. With no match it returns a null Json, on which a lookup
    // such as ["srcuin"] gives null, so a wait can poll it before the first event arrives.
    [[nodiscard]] Json last(const QString& type) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->first == type)
                return it->second;
        return Json();
    }
    // The log-in's answer, or the dispatch's refusal.
    bool outcome() {
        // Returns false if none of the three arrives within 5 s. An older answer still in events
        // would satisfy it at once.
        return fixtures::waitUntil(
            [&] {
                return count(ktv_ChatEvent::LOGINSUCCESS) + count(ktv_ChatEvent::LOGINFAIL) +
                           count(ktv_ChatEvent::DISPATCHFAIL) >
                       0;
            },
            5000);
    }

    // Declared first and therefore destroyed last, after the chat connected to it.
    standin::Standin backend;
    bool started = false;
    QObject owner;
    ktv_Chat chat;
    std::vector<std::pair<QString, Json>> events;
};

// Runs every case through one backend and one chat object, so each turn has to leave both ready
// for the next log-in.
TEST_F(StandinRoom, EntryIsRefusedForEachReasonTheRoomsScript) {
    ASSERT_TRUE(started) << backend.error().toStdString();
    const auto guest = backend.accounts().saveGuest(QStringLiteral("游客"));
    const auto memberKey = backend.accounts().signOn(
        QStringLiteral("tester"), standin::Accounts::digestOf(QStringLiteral("secret")));
    ASSERT_TRUE(memberKey);
    struct Case {
        const char* name;
        uint32_t uin;
        QString key;
        uint32_t room;
        QString pwd;
        const char* flag; // nullptr: admitted
    };
    // The guest saved above holds the first guest key, gk-1. The case with uin 900777 presents
    // that same key and is still refused, because the key counts only together with the uin it was
    // issued to. A missing and a wrong password give the same flag, 105.
    const std::vector<Case> cases = {
        {"a registered guest", guest.uin, guest.key, 100001, {}, nullptr},
        {"a member with an issued key", 123456, *memberKey, 100002, {}, nullptr},
        {"a member's stale key", 123456, QStringLiteral("sk-old"), 100001, {}, "102"},
        {"a guest of an earlier run", 900777, QStringLiteral("gk-1"), 100001, {}, "108"},
        {"a guest with another's key", guest.uin, QStringLiteral("gk-9"), 100001, {}, "108"},
        {"no password", guest.uin, guest.key, standin::Directory::kPasswordRoom, {}, "105"},
        {"a wrong password", guest.uin, guest.key, standin::Directory::kPasswordRoom,
         QStringLiteral("12345"), "105"},
        {"the password", guest.uin, guest.key, standin::Directory::kPasswordRoom,
         standin::Directory::kRoomPassword, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's answer and whatever its logout raised; otherwise outcome would
        // return at once and the counts of 1 would fail.
        events.clear();
        enter(c.uin, c.key, c.room, c.pwd);
        ASSERT_TRUE(outcome());
        if (c.flag) {
            ASSERT_EQ(count(ktv_ChatEvent::LOGINFAIL), 1);
            // The flag arrives as text, so the table holds strings, not numbers.
            EXPECT_EQ(last(ktv_ChatEvent::LOGINFAIL)["flag"], c.flag);
        } else {
            ASSERT_EQ(count(ktv_ChatEvent::LOGINSUCCESS), 1);
            EXPECT_EQ(last(ktv_ChatEvent::LOGINSUCCESS)["uin"], c.uin);
            // 123456 is the one member in the table; the other admitted cases must be marked as
            // tourists.
            EXPECT_EQ(chat.myInfo()._bTourists.get(), c.uin != 123456);
        }
        chat.logout();
    }
}

TEST_F(StandinRoom, ARoomWithoutAChatServerAndAnUnknownRoomFailBeforeLogIn) {
    ASSERT_TRUE(started);
    const auto guest = backend.accounts().saveGuest(QStringLiteral("游客"));
    enter(guest.uin, guest.key, standin::Directory::kNoChatServerRoom);
    // No race connection completes; the dispatch server gives up and closes.
    ASSERT_TRUE(fixtures::waitUntil([&] { return count(ktv_ChatEvent::HANDLE_CLOSE) == 1; }, 5000));
    EXPECT_EQ(last(ktv_ChatEvent::HANDLE_CLOSE)["status"], true);
    // Gives late events 200 ms to show up, so the size of 1 proves that no log-in answer of either
    // kind followed the close.
    fixtures::spin(200);
    EXPECT_EQ(events.size(), 1u);

    events.clear();
    chat.logout();
    // Unlike the room above, this one is refused by the dispatch itself, which raises DISPATCHFAIL
    // instead of a close.
    enter(guest.uin, guest.key, 99);
    ASSERT_TRUE(outcome());
    EXPECT_EQ(count(ktv_ChatEvent::DISPATCHFAIL), 1);
}

TEST_F(StandinRoom, AnAdmittedGuestGetsTheRoomItsLifeEchoesAndItsOwnChatLines) {
    ASSERT_TRUE(started);
    const auto guest = backend.accounts().saveGuest(QStringLiteral("小猫"));
    enter(guest.uin, guest.key, 100003);
    ASSERT_TRUE(outcome());
    ASSERT_EQ(count(ktv_ChatEvent::LOGINSUCCESS), 1);
    EXPECT_EQ(last(ktv_ChatEvent::LOGINSUCCESS)["nick"], "小猫");

    // The snapshot: service addresses, room, users with the own one, mics, stamps.
    ASSERT_TRUE(fixtures::waitUntil([&] { return chat.stampList().length() == 8; }));
    const ServerAddrInfo& services = chat.serverAddrInfo();
    EXPECT_FALSE(services._roomServerObject.has_value()); // no media in this stand-in
    ASSERT_TRUE(services._giftListObject.has_value());
    EXPECT_EQ(services._giftListObject->addr,
              QStringLiteral("http://%1/orvane/api/props_api.php").arg(backend.webRootHost()));
    EXPECT_EQ(chat.roomInfo()._mainChannel.get(), standin::Standin::kChannels[0]);
    EXPECT_EQ(chat.roomInfo()._mng2Channel.get(), standin::Standin::kChannels[2]);
    EXPECT_EQ(chat.roomInfo()._name.get(), QStringLiteral("民谣小馆"));
    EXPECT_NE(chat.getuserInfo(guest.uin)->_nick.get(), QString());
    EXPECT_EQ(chat.getuserInfo(guest.uin)->_nick.get(), QStringLiteral("小猫"));
    EXPECT_GE(chat.userList().length(), 8);
    EXPECT_NE(chat.videoInfo()._mainVideoInfo._uin, 0u);
    EXPECT_NE(chat.videoInfo()._upVideoInfo._uin, 0u);
    EXPECT_NE(chat.videoInfo()._downVideoInfo._uin, 0u);

    // Room life: users come and go, bots chat, the mics change hands, broadcasts arrive.
    const uint32_t mainHolder = chat.videoInfo()._mainVideoInfo._uin;
    // The snapshot can raise USERLIST too, so room life is measured from this count: with 1
    // before, at least 4 are needed.
    const int usersBefore = count(ktv_ChatEvent::USERLIST);
    ASSERT_TRUE(fixtures::waitUntil(
        [&] {
            return count(ktv_ChatEvent::USERLIST) > usersBefore + 2 &&
                   count(ktv_ChatEvent::CHATTEXT) > 2 && count(ktv_ChatEvent::BROADCAST) > 1 &&
                   chat.videoInfo()._mainVideoInfo._uin != mainHolder;
        },
        5000));

    // The own line comes back from the server.
    chat.SendChatText(Json::array({Json{{"type", "text"}, {"text", "你好"}}}), 0, false);
    // Bots keep chatting, so a count would not show whose line came; the wait looks for the sender
    // instead.
    ASSERT_TRUE(fixtures::waitUntil(
        [&] { return last(ktv_ChatEvent::CHATTEXT)["srcuin"] == guest.uin; }, 3000));
    EXPECT_EQ(last(ktv_ChatEvent::CHATTEXT)["textObj"][0]["text"], "你好");

    // The keep-alive's echo is answered (the client sends it after 5 s without traffic).
    ASSERT_TRUE(fixtures::waitUntil([&] { return count(ktv_ChatEvent::ECHO) > 0; }, 9000));
    EXPECT_EQ(last(ktv_ChatEvent::ECHO)["errnum"], 0);

    EXPECT_EQ(backend.rooms().visits(), 1);
    chat.logout();
    // The server learns of the logout asynchronously. Waiting for the close command first makes
    // the visit count below meaningful.
    ASSERT_TRUE(fixtures::waitUntil([&] { return backend.rooms().closeCommands() == 1; }));
    EXPECT_EQ(backend.rooms().visits(), 0);
}

// The demo game's authorisation starts its module with one first game message; the module's own
// traffic and anything that is not that authorisation go unanswered.
TEST_F(StandinRoom, TheDemoGamesAuthorisationGetsOneFirstGameMessage) {
    ASSERT_TRUE(started);
    const auto guest = backend.accounts().saveGuest(QStringLiteral("小猫"));
    enter(guest.uin, guest.key, 100001);
    ASSERT_TRUE(outcome());
    ASSERT_EQ(count(ktv_ChatEvent::LOGINSUCCESS), 1);
    const std::string game = standin::WebApi::kDemoGame;
    // Builds three nested cmd/msg levels: CMD_GAME outside, then type, then cmd with the payload
    // as its msg. The authorisation thus reads CMD_GAME, CMD_GIFT, the game's name, CMD_AUTH.
    auto envelope = [](const std::string& type, const std::string& cmd, const Json& payload) {
        return Json{{"cmd", "CMD_GAME"},
                    {"msg", {{"cmd", type}, {"msg", {{"cmd", cmd}, {"msg", payload}}}}}};
    };
    const Json auth = envelope("CMD_GIFT", game, Json{{"cmd", "CMD_AUTH"}});
    chat.SendJSON(QString::fromStdString(auth.dump()));
    ASSERT_TRUE(fixtures::waitUntil([&] { return count(ktv_ChatEvent::MODCMD) == 1; }, 3000));
    EXPECT_EQ(last(ktv_ChatEvent::MODCMD),
              Json::parse(R"({"cmd":"CMD_MOD","msg":{"cmd":"CMD_GAME","msg":{"cmd":")" + game +
                          R"(","msg":{"round":1}}}})"));

    // Each of the first four differs from the authorisation in the type, the game or the payload;
    // the last two have a msg that is a string and no msg at all.
    for (const Json& other : {
             envelope("CMD_GAME", game, Json{{"echo", {{"round", 1}}}}), // the module's traffic
             envelope("CMD_GIFT", "OTHER_GAME", Json{{"cmd", "CMD_AUTH"}}),
             envelope("CMD_GAME", game, Json{{"cmd", "CMD_AUTH"}}),
             envelope("CMD_GIFT", game, Json{{"cmd", "CMD_PLAY"}}),
             Json{{"cmd", "CMD_GAME"}, {"msg", "CMD_GIFT"}},
             Json{{"cmd", "CMD_GAME"}},
         })
        chat.SendRequestPlugin(other);
    // The server answers in order: a second authorisation's answer comes after anything the
    // messages above would have drawn.
    chat.SendJSON(QString::fromStdString(auth.dump()));
    ASSERT_TRUE(fixtures::waitUntil([&] { return count(ktv_ChatEvent::MODCMD) == 2; }, 3000));
    EXPECT_EQ(backend.rooms().gameAuthorisations(), 2);
    // One answer to each authorisation makes 2. A stray answer to any message in between would
    // raise a third MODCMD, which this short wait would catch.
    EXPECT_FALSE(fixtures::waitUntil([&] { return count(ktv_ChatEvent::MODCMD) > 2; }, 200));
}

} // namespace
