/*
 * Runs a ktv_Chat against local servers: a FakeRoom takes the log-in and sends its snapshot, a
 * LocalHttpServer answers with the stamp list, and the fixture records session events in the order
 * they come. Replies arrive through the event loop, so the tests start an action, wait until a
 * recorded event or the server's own state shows that it got through, and then check the session's
 * records and lists. They cover a whole visit from log-in to log-out, a change of rooms, and a
 * log-out before the connection stands.
 */
#include "LocalHttpServer.h"

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/ChatFormatInfo.h"
#include "chat/model/DeviceInfo.h"
#include "chat/model/HallObject.h"
#include "chat/model/MyInfo.h"
#include "chat/model/RoomInfo.h"
#include "chat/model/ServerAddrInfo.h"
#include "chat/model/SiteInfo.h"
#include "chat/model/SiteListInfo.h"
#include "chat/model/SortListUserInfo.h"
#include "chat/model/UpdateInfo.h"
#include "chat/model/VideoInfo.h"
#include "fixtures/FakeRoom.h"
#include "model/RoomCase.h"
#include "platform/core/Hosts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>

#include <utility>
#include <vector>

namespace {

constexpr uint32_t kLoadMore = 4294967294u; // the user-list pane's row while it waits

using Room = fixtures::FakeRoom;

class EndToEnd : public ::testing::Test {
protected:
    EndToEnd() {
        hosts::setForTesting(hosts::Hosts{QStringLiteral("web.example"), {}, {}});
        for (const QString* type :
             {&ktv_ChatEvent::LOGINSUCCESS, &ktv_ChatEvent::LOGINFAIL, &ktv_ChatEvent::USERLIST,
              &ktv_ChatEvent::MEMBERMANAGER, &ktv_ChatEvent::BROADCAST})
            chat.listen<ktv_ChatEvent>(*type, &owner, [this](ktv_ChatEvent& e) {
                // Only the five types above are recorded, so sizes and counts of events leave out
                // the rest. The parameter is copied, because the event is gone when a test looks
                // at it.
                events.push_back({e.type(), e.param});
            });
    }
    ~EndToEnd() override { hosts::resetForTesting(); }

    // The "42" and "me" match the LOGIN_SUCESS answers in the snapshots; only the server and the
    // room number differ between calls.
    void login(Room& room, uint32_t roomid) {
        chat.login(room.server.url("/client"), QStringLiteral("42"), QStringLiteral("key"), roomid,
                   true, QString(), QStringLiteral("me"));
    }
    [[nodiscard]] int count(const QString& type) const {
        int n = 0;
        for (const auto& e : events)
            n += e.first == type;
        return n;
    }
    // Searches from the newest event backwards and gives null if the type never came. The pointer
    // leads into events, so use it before the loop runs again: a further event may move the
    // vector's storage.
    [[nodiscard]] const Json* last(const QString& type) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->first == type)
                return &it->second;
        return nullptr;
    }
    // Lists the rows as shown, after filter and sorting. A row without a record gives 0xdead, so
    // it fails the comparison instead of crashing the test. The expected lists begin with 0, the
    // row that stays on top.
    std::vector<uint32_t> shownUins() {
        std::vector<uint32_t> out;
        for (const auto& row : chat.userList().items())
            out.push_back(row->_data.get() ? row->_data.get()->_uin.get() : 0xdeadu);
        return out;
    }
    static std::vector<uint32_t> uins(const ObservableList<UserInfo>& list) {
        std::vector<uint32_t> out;
        for (const auto& u : list.items())
            out.push_back(u->_uin);
        return out;
    }
    static std::vector<Json> values(const ObservableList<Json>& list) {
        std::vector<Json> out;
        for (const auto& v : list.items())
            out.push_back(*v);
        return out;
    }

    // The order of these members matters: the servers and the listeners' owner are built before
    // chat and destroyed after it, so they outlive the session that uses them.
    LocalHttpServer http;
    Room room;
    QObject owner;
    ktv_Chat chat;
    std::vector<std::pair<QString, Json>> events;
};

TEST_F(EndToEnd, LogsInTakesTheRoomSnapshotFollowsTheUsersAndLogsOutToACleanRoom) {
    http.body =
        R"({"Flag":100,"t":{"TypeID":1,"TypeName":"T","List":[{"StampID":3,"StampIco":"s/3.png"}]}})";
    // The pack mixes command objects with one command given as JSON text, and both forms must be
    // handled. BROADCAST stands last, so its event tells that everything before it has been taken
    // in. The emotionList entry points at the local HTTP server, which is how the stamp list gets
    // loaded.
    room.snapshot = {
        R"({"cmd":"LOGIN_SUCESS","uin":42,"nick":"me","bTourists":false})",
        R"({"cmd":"SEND_SVRADDRINFO","main":11,"mng1":12,"mng2":13,"svrInfo":[
            {"name":"roomServer","addr":"10.1.2.3","port":1935},
            {"name":"giftlist","addr":"http://gifts.example/g"},
            {"name":"emotionList","addr":")" +
            http.base().toUtf8() + R"(/emotion"}]})",
        R"({"cmd":"SEND_ROOMINFO","status":3,"id":9,"name":"K 房","passwd":"","description":"d",
            "publictalkstat":1,"privatetalkstat":0,"captime":300,"salutatory":"欢迎",
            "bgUrl":"http://bg.example/1.jpg","bgalign":0})",
        R"({"cmd":"USERLIST","op":"LIST","curNum":40,"list":[
            {"uin":42,"order":5,"nick":"me"},{"uin":7,"order":30,"nick":"seven","manager":1},
            {"uin":8,"order":20,"nick":"eight","vip":"0","origin":"brennix-ios"},
            {"uin":9,"order":10,"nick":"nine"}]})",
        R"({"cmd":"SEND_MEMBER_MANAGER_DENEY","member":[7,8],"manager":[7],"deney":[99]})",
        R"({"cmd":"CMD_PACK","list":[
            {"cmd":"MAINVIDEO","op":"STATUS","tdis":"120","mainVideo":{"uin":7,"nick":"seven"}},
            {"cmd":"SMALLVIDEO","mic1":{"uin":8,"nick":"eight"},"mic2":{"uin":55,"nick":"guest"}},
            "{\"cmd\":\"MAINVIDEO\",\"op\":\"LIST\",\"list\":[{\"uin\":9},{\"uin\":8}]}",
            {"cmd":"MAINVIDEO","op":"MLIST","list":[7,9]},
            {"cmd":"BROADCAST","data":[{"nick":"sys","uin":0,"str":"hi"}]}]})",
    };
    chat.setUserLoginStatus(true);
    login(room, 1001);
    ASSERT_TRUE(fixtures::waitUntil([&] { return count(ktv_ChatEvent::BROADCAST) == 1; }));
    // The stamp list comes over HTTP, apart from the room's connection, so the broadcast says
    // nothing about it and it needs a wait of its own.
    ASSERT_TRUE(fixtures::waitUntil([&] { return chat.stampList().length() == 1; }));

    // The log-in answer and the snapshot, in the session.
    ASSERT_EQ(room.logins.size(), 1);
    EXPECT_EQ(room.logins[0]->queryValue(QStringLiteral("roomid")), QStringLiteral("1001"));
    ASSERT_NE(last(ktv_ChatEvent::LOGINSUCCESS), nullptr);
    EXPECT_EQ(json::write(*last(ktv_ChatEvent::LOGINSUCCESS)), R"({"uin":42,"nick":"me"})");
    EXPECT_EQ(chat.myInfo()._Uin.get(), 42u);
    EXPECT_EQ(chat.roomID(), 1001u);
    const RoomInfo& r = chat.roomInfo();
    EXPECT_EQ(r._name.get(), QStringLiteral("K 房"));
    EXPECT_EQ(r._status.get(), 3);
    EXPECT_EQ(r._captime.get(), 300);
    // The count is the one the server sent, 40, though the list message names only four users.
    EXPECT_EQ(r._curNum.get(), 40u);
    EXPECT_EQ(r._mainChannel.get(), 11u);
    EXPECT_EQ(r._mng2Channel.get(), 13u);
    ASSERT_TRUE(chat.serverAddrInfo()._roomServerObject);
    EXPECT_EQ(chat.serverAddrInfo()._roomServerObject->addr, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(chat.serverAddrInfo()._roomServerObject->port, 1935u);

    // The small mic 2 holder wasn't listed: the mic message lists them with order 1.
    EXPECT_EQ(shownUins(), (std::vector<uint32_t>{0, 7, 8, 9, 42, 55}));
    // A vip of "0" is stored as empty text, and of the origin only the "ios" at its end is kept.
    EXPECT_EQ(chat.getuserInfo(8)->_vip.get(), QString());
    EXPECT_EQ(chat.getuserInfo(8)->_origin.get(), QStringLiteral("ios"));
    EXPECT_EQ(uins(chat.manaList()), std::vector<uint32_t>{7});
    // Both lists hold the same record, not two equal ones, so a pointer comparison is meant here.
    EXPECT_EQ(chat.manaList().getItemAt(0), chat.getuserInfo(7));
    EXPECT_EQ(values(chat.allowList()), (std::vector<Json>{7, 8}));
    EXPECT_EQ(values(chat.roomManager()), std::vector<Json>{7});
    EXPECT_EQ(values(chat.blackList()), std::vector<Json>{99});
    // The mic queue keeps the order of its message: 9 stands before 8 although 8 has the higher
    // order in the user list.
    EXPECT_EQ(uins(chat.micList()), (std::vector<uint32_t>{9, 8}));
    EXPECT_EQ(chat.micList().getItemAt(1), chat.getuserInfo(8));
    EXPECT_EQ(values(chat.mainMicAllowList()), (std::vector<Json>{7, 9}));
    const VideoInfo& v = chat.videoInfo();
    EXPECT_EQ(v._mainVideoInfo._uin, 7u);
    EXPECT_EQ(v._mainVideoInfo._time, QStringLiteral("120"));
    EXPECT_EQ(v._upVideoInfo._uin, 8u);
    EXPECT_EQ(v._downVideoInfo._nick, QStringLiteral("guest"));
    EXPECT_EQ(chat.broadcastMsg().length(), 1);
    EXPECT_EQ(chat.getStampUrl(3), QStringLiteral("https://web.example/s/3.png"));
    for (const auto& row : chat.userList().items())
        EXPECT_TRUE(row->_data.get()->_bDisplayStamp.get());

    // Users entering, changing and leaving.
    const auto nine = chat.getuserInfo(9);
    // Counting from here makes the wait independent of how many USERLIST events the snapshot
    // caused.
    const int before = count(ktv_ChatEvent::USERLIST);
    room.send(R"({"cmd":"USERLIST","op":"ADD","curNum":41,"user":{"uin":60,"order":25}})");
    room.send(R"({"cmd":"USERLIST","op":"MOD","user":{"uin":9,"order":40,"nick":"nine!"}})");
    room.send(R"({"cmd":"USERLIST","op":"DEL","curNum":40,"uin":8})");
    ASSERT_TRUE(fixtures::waitUntil([&] { return count(ktv_ChatEvent::USERLIST) == before + 3; }));
    // User 9 moves up with order 40, ahead of 7 with 30; 60 enters at 25, and 8 is gone.
    EXPECT_EQ(shownUins(), (std::vector<uint32_t>{0, 9, 7, 60, 42, 55}));
    EXPECT_EQ(chat.getuserInfo(9), nine);
    EXPECT_EQ(nine->_nick.get(), QStringLiteral("nine!"));
    EXPECT_TRUE(chat.getuserInfo(60)->_bDisplayStamp.get());
    // The event carries the number of rows shown, 6 with the top row, and not the server's 40.
    EXPECT_EQ((*last(ktv_ChatEvent::USERLIST))["curNum"], 6);

    // The user-list pane's load-more row and a picker's filter that hides it.
    auto loadMore = std::make_shared<SortListUserInfo>();
    // Below every order used in this room, so the row sorts to the end.
    loadMore->_order = -1;
    loadMore->_data = std::make_shared<UserInfo>();
    loadMore->_data.get()->_uin = kLoadMore;
    chat.userList().addItem(loadMore);
    chat.userList().setFilter(
        [](const SortListUserInfo& row) { return row._data.get()->_uin.get() != kLoadMore; });
    // The list now has seven rows, of which the filter hides one.
    ASSERT_EQ(chat.userList().length(), 6);

    // What belongs to the run.
    chat.chatFormat()._fontSize = 20;
    chat.deviceInfo()._camID = 1;
    chat.updateInfo()._bUpdateUrl = QStringLiteral("http://upgrade.example/a.apk");
    chat.siteInfo()._city_name = QStringLiteral("city");
    chat.hallInfoObject()._currentKind = 2;
    chat.siteList().addItem(std::make_shared<SiteListInfo>());
    chat.castList().addItem(std::make_shared<RoomCase>());
    // These addresses are compared after the log-out, to show that the objects stay in place and
    // anyone holding a reference still reads the live ones.
    MyInfo* me = &chat.myInfo();
    ChatFormatInfo* format = &chat.chatFormat();
    VideoInfo* video = &chat.videoInfo();

    // The filter goes first and the list is refreshed, so the hidden row shows before the list
    // is emptied.
    std::vector<std::pair<CollectionChange::Kind, int>> notices;
    // The length is read inside the notification, so each entry shows what a view would have found
    // at that moment: first 7 rows without the filter, then 0.
    QObject::connect(
        &chat.userList(), &ListNotifier::changed, &owner,
        [&](const CollectionChange& c) { notices.emplace_back(c.kind, chat.userList().length()); });
    chat.logout();
    EXPECT_EQ(notices, (std::vector<std::pair<CollectionChange::Kind, int>>{
                           {CollectionChange::Reset, 7}, {CollectionChange::Reset, 0}}));
    // CS_CLOSE is sent ahead of the closing handshake, so once the close has come in, it is the
    // last command received.
    ASSERT_TRUE(fixtures::waitUntil([&] { return room.logins[0]->gotClose; }));
    EXPECT_EQ(room.received.last(), QByteArray(R"({"cmd":"CS_CLOSE"})"));

    EXPECT_FALSE(chat.userList().hasFilter());
    // sourceLength also counts rows a filter would hide, so the load-more row can't be left behind
    // unnoticed.
    EXPECT_EQ(chat.userList().sourceLength(), 0);
    EXPECT_EQ(chat.userList().rowOf(kLoadMore), nullptr);
    for (ListNotifier* list : std::initializer_list<ListNotifier*>{
             &chat.micList(), &chat.manaList(), &chat.broadcastMsg(), &chat.giftList(),
             &chat.unitList(), &chat.gameList(), &chat.stampList(), &chat.allowList(),
             &chat.blackList(), &chat.roomManager(), &chat.mainMicAllowList()})
        EXPECT_EQ(list->length(), 0);
    EXPECT_EQ(chat.roomID(), 0u);
    EXPECT_EQ(chat.roomInfo()._name.get(), QString());
    EXPECT_EQ(chat.roomInfo()._mainChannel.get(), 0u);
    EXPECT_FALSE(chat.serverAddrInfo()._roomServerObject.has_value());
    // With the stamp list emptied, the number that had an address before gives empty text.
    EXPECT_EQ(chat.getStampUrl(3), QString());

    EXPECT_EQ(me, &chat.myInfo());
    EXPECT_EQ(format, &chat.chatFormat());
    EXPECT_EQ(video, &chat.videoInfo());
    EXPECT_EQ(chat.myInfo()._Uin.get(), 42u);
    EXPECT_TRUE(chat.userLoginStatus());
    EXPECT_EQ(chat.chatFormat()._fontSize.get(), 20u);
    EXPECT_EQ(chat.deviceInfo()._camID.get(), 1u);
    EXPECT_EQ(chat.updateInfo()._bUpdateUrl.get(), QStringLiteral("http://upgrade.example/a.apk"));
    EXPECT_EQ(chat.siteInfo()._city_name.get(), QStringLiteral("city"));
    EXPECT_EQ(chat.hallInfoObject()._currentKind.get(), 2);
    EXPECT_EQ(chat.siteList().length(), 1);
    EXPECT_EQ(chat.castList().length(), 1);
    // The mic slots, unlike the room's lists, keep their contents through the log-out.
    EXPECT_EQ(v._mainVideoInfo._uin, 7u);
    EXPECT_EQ(v._upVideoInfo._uin, 8u);
    EXPECT_EQ(v._downVideoInfo._uin, 55u);

    // Nothing the closed connection still carries reaches the session.
    const size_t seen = events.size();
    // The server may have dropped the connection already, in which case there is nothing left to
    // write to.
    if (!room.logins[0]->gone)
        room.send(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":61}})");
    ASSERT_TRUE(fixtures::waitUntil([&] { return room.logins[0]->gone; }));
    // Lets anything still queued run, so that a late command would have been recorded before the
    // count is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(events.size(), seen);
    EXPECT_EQ(chat.userList().length(), 0);
}

TEST_F(EndToEnd, ANewRoomHearsNothingOfTheOldOne) {
    Room second;
    room.snapshot = {R"({"cmd":"LOGIN_SUCESS","uin":42,"nick":"me"})",
                     R"({"cmd":"USERLIST","op":"LIST","list":[{"uin":5,"order":1}]})"};
    second.snapshot = {R"({"cmd":"LOGIN_SUCESS","uin":42,"nick":"me"})",
                       R"({"cmd":"USERLIST","op":"LIST","list":[{"uin":6,"order":1}]})"};
    login(room, 1);
    // The first room must be fully entered, or the test wouldn't show that its user 5 is removed
    // by the change.
    ASSERT_TRUE(fixtures::waitUntil([&] { return count(ktv_ChatEvent::USERLIST) == 1; }));
    login(second, 2);
    // The old server's late traffic, written after the new log-in began.
    room.send(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":500}})");
    room.send(R"({"cmd":"LOGIN_FAIL","flag":1,"msg":"old"})");
    ASSERT_TRUE(fixtures::waitUntil([&] { return count(ktv_ChatEvent::USERLIST) == 2; }));
    // The second USERLIST event alone doesn't prove silence; turning the loop a while longer gives
    // the old room's commands time to show up.
    fixtures::spin(100);
    // Neither 5 from the old snapshot nor 500 from the late ADD is left.
    EXPECT_EQ(shownUins(), (std::vector<uint32_t>{0, 6}));
    EXPECT_EQ(count(ktv_ChatEvent::LOGINFAIL), 0);
    EXPECT_EQ(chat.roomID(), 2u);
    EXPECT_TRUE(room.logins[0]->gotClose);
}

TEST_F(EndToEnd, LogoutWhileConnectingSendsNoCloseCommandAndStillResets) {
    // The dispatch handshake is still unanswered when the user leaves.
    room.server.handshakeDelayMs = 200;
    login(room, 3);
    // Once the request head has been read and the answer is held back, the log-out is sure to fall
    // into the handshake.
    ASSERT_TRUE(fixtures::waitUntil(
        [&] { return room.server.last() && !room.server.last()->head.isEmpty(); }));
    // Hides every row, so the check below has to use sourceLength; length would be 0 whatever the
    // log-out did.
    chat.userList().setFilter([](const SortListUserInfo&) { return false; });
    chat.logout();
    // The late 101 finds the connection gone: the server sees every connection end.
    ASSERT_TRUE(fixtures::waitUntil([&] {
        for (const auto& c : room.server.conns())
            if (!c->gone)
                return false;
        return true;
    }));
    QCoreApplication::processEvents();
    for (const auto& c : room.server.conns())
        EXPECT_TRUE(c->texts.isEmpty()) << "no CS_CLOSE while connecting";
    EXPECT_EQ(chat.userList().sourceLength(), 0);
    EXPECT_FALSE(chat.userList().hasFilter());
    EXPECT_EQ(chat.roomID(), 0u);
}

} // namespace
