/*
 * Checks which state of a chat session a log-in sets up, what a log-out clears or keeps, and how
 * lookups answer for hidden or unknown numbers. A test calls login(), which makes a fake
 * transport, feeds it server commands with deliver(), and then reads the models, the recorded
 * events or the text written back. Every TEST_F gets a fresh fixture and so a session of its own.
 */
#include "SessionFixture.h"

#include "chat/model/ChatFormatInfo.h"
#include "chat/model/DeviceInfo.h"
#include "chat/model/HallObject.h"
#include "chat/model/MyInfo.h"
#include "chat/model/RoomInfo.h"
#include "chat/model/ServerAddrInfo.h"
#include "chat/model/SiteInfo.h"
#include "chat/model/SiteListInfo.h"
#include "chat/model/StampInfo.h"
#include "chat/model/VideoInfo.h"
#include "model/GiftObject.h"
#include "model/RoomCase.h"

#include <QCoreApplication>

namespace {

using LoginState = SessionTest;

TEST_F(LoginState, LoginStartsTheLogInAndListsOnlyTheEveryoneRow) {
    // Set beforehand, so that the EXPECT_FALSE below shows login() clearing the flag and not just
    // a flag nobody had set.
    chat.myInfo()._bTourists = true;
    login(777);

    // An ASSERT, because server() takes transports.back(), which is undefined on an empty vector.
    ASSERT_EQ(transports.size(), 1u);
    const auto& a = server().args;
    EXPECT_EQ(a.url, QStringLiteral("ws://127.0.0.1:8165/client"));
    EXPECT_EQ(a.uin, QStringLiteral("42"));
    EXPECT_EQ(a.roomid, 777u);
    EXPECT_TRUE(a.capFlag);
    EXPECT_EQ(a.nick, QStringLiteral("me"));

    // Nothing has been delivered yet: the room number and the everyone row come from login()
    // itself, not from a server reply.
    EXPECT_EQ(chat.roomID(), 777u);
    EXPECT_FALSE(chat.myInfo()._bTourists.get());
    ASSERT_EQ(chat.userList().length(), 1);
    const auto everyone = chat.userList().getItemAt(0);
    EXPECT_EQ(everyone->_order.get(), 9999);
    EXPECT_EQ(everyone->_data.get()->_uin.get(), 0u);
    EXPECT_EQ(everyone->_data.get()->_nick.get(), QStringLiteral("所有人"));
    EXPECT_EQ(chat.getuserInfo(0), everyone->_data.get());
    EXPECT_TRUE(server().written.isEmpty());
}

TEST_F(LoginState, LogoutEmptiesThePerRoomStateAndKeepsTheRunState) {
    chat.setUserLoginStatus(true);
    login();
    server().deliver(R"({"cmd":"LOGIN_SUCESS","uin":42,"nick":"me","bTourists":true})");
    server().deliver(
        R"({"cmd":"USERLIST","op":"LIST","curNum":3,"list":[{"uin":5,"order":3,"manager":1},{"uin":6,"order":2}]})");
    server().deliver(R"({"cmd":"MAINVIDEO","op":"ADD","user":{"uin":5}})");
    server().deliver(R"({"cmd":"MAINVIDEO","op":"MADD","uin":5})");
    server().deliver(R"({"cmd":"MAINVIDEO","op":"SET","index":2})");
    server().deliver(
        R"({"cmd":"SEND_MEMBER_MANAGER_DENEY","member":[1],"manager":[2],"deney":[3]})");
    server().deliver(R"({"cmd":"BROADCAST","data":{"t":"hi"}})");
    server().deliver(R"({"cmd":"SEND_SVRADDRINFO","main":7,"mng1":8,"mng2":9,
                         "svrInfo":[{"name":"roomServer","addr":"10.0.0.1","port":1935}]})");
    server().deliver(R"({"cmd":"SEND_ROOMINFO","name":"Room","passwd":"pw","status":3})");
    server().deliver(R"({"cmd":"SMALLVIDEO","mic1":{"uin":6,"nick":"six"}})");
    server().deliver(R"({"cmd":"CMD_KMONEY","kmoney":"1500"})");
    // Filled by hand, so that a length of 0 after the log-out means the list was emptied.
    chat.giftList().addItem(std::make_shared<GiftObject>("g", "", 0, "", 1, "g", 0, 1));
    chat.unitList().addItem(std::make_shared<GiftObject>("g", "", 0, "", 1, "g", 0, 2));
    chat.gameList().addItem(std::make_shared<GiftObject>("g", "", 0, "", 1, "g", 0, 3));
    chat.stampList().addItem(std::make_shared<StampInfo>("", "http://x/1.png", 1, 1, "t", 1, "s"));
    chat.siteList().addItem(std::make_shared<SiteListInfo>());
    chat.castList().addItem(std::make_shared<RoomCase>());
    chat.chatFormat()._fontSize = 20;
    chat.deviceInfo()._camID = 1;
    chat.siteInfo()._city_name = QStringLiteral("city");
    chat.hallInfoObject()._currentKind = 2;
    // A pane hides the users it doesn't offer.
    chat.userList().setFilter(
        [](const SortListUserInfo& r) { return r._data.get()->_uin.get() != 6; });
    // The everyone row and user 5 make 2, as the filter hides user 6. These checks stop the test
    // early if the set-up failed; otherwise the zero lengths below would pass on lists that never
    // held a row.
    ASSERT_EQ(chat.userList().length(), 2);
    ASSERT_EQ(chat.micList().length(), 1);
    ASSERT_EQ(chat.manaList().length(), 1);

    // Addresses taken before the log-out show whether these objects are reset or kept in place. A
    // session that swapped them for new ones would leave dangling any reference held elsewhere.
    MyInfo* me = &chat.myInfo();
    RoomInfo* room = &chat.roomInfo();
    ChatFormatInfo* format = &chat.chatFormat();
    VideoInfo* video = &chat.videoInfo();

    chat.logout();

    // Compares the whole list, so the close command must be written exactly once and be the only
    // text this connection ever sent.
    EXPECT_EQ(server().written, QStringList{R"({"cmd":"CS_CLOSE"})"});
    // length() counts only the rows the filter lets through, so the check for emptiness uses
    // sourceLength(). The sort has to survive, since the next log-in's rows depend on it.
    EXPECT_FALSE(chat.userList().hasFilter());
    EXPECT_EQ(chat.userList().sourceLength(), 0) << "rows the filter hid must go too";
    EXPECT_TRUE(chat.userList().hasSort());
    // ListNotifier is the base these lists share, so lists of different item types fit in one
    // loop.
    for (ListNotifier* list : std::initializer_list<ListNotifier*>{
             &chat.micList(), &chat.manaList(), &chat.broadcastMsg(), &chat.giftList(),
             &chat.unitList(), &chat.gameList(), &chat.stampList(), &chat.allowList(),
             &chat.blackList(), &chat.roomManager(), &chat.mainMicAllowList()})
        EXPECT_EQ(list->length(), 0);
    EXPECT_EQ(chat.roomID(), 0u);
    EXPECT_EQ(room, &chat.roomInfo());
    EXPECT_EQ(chat.roomInfo()._name.get(), QString());
    EXPECT_EQ(chat.roomInfo()._micRule.get(), 0);
    EXPECT_EQ(chat.roomInfo()._mainChannel.get(), 0u);
    EXPECT_FALSE(chat.serverAddrInfo()._bMediaStreamAddr);
    EXPECT_FALSE(chat.serverAddrInfo()._roomServerObject.has_value());

    // What belongs to the run stays, in the same objects.
    EXPECT_EQ(me, &chat.myInfo());
    EXPECT_EQ(format, &chat.chatFormat());
    EXPECT_EQ(video, &chat.videoInfo());
    EXPECT_EQ(chat.myInfo()._Uin.get(), 42u);
    // The server sent the amount as the text "1500"; it is read back as a number.
    EXPECT_EQ(chat.myInfo()._Money.get(), 1500u);
    EXPECT_TRUE(chat.userLoginStatus());
    EXPECT_EQ(chat.chatFormat()._fontSize.get(), 20u);
    EXPECT_EQ(chat.deviceInfo()._camID.get(), 1u);
    EXPECT_EQ(chat.siteInfo()._city_name.get(), QStringLiteral("city"));
    EXPECT_EQ(chat.hallInfoObject()._currentKind.get(), 2);
    EXPECT_EQ(chat.siteList().length(), 1);
    EXPECT_EQ(chat.castList().length(), 1);
    // User 6 came with the SMALLVIDEO command. It stays here although that user's row has gone
    // from the list.
    EXPECT_EQ(chat.videoInfo()._upVideoInfo._uin, 6u);

    // The next room starts from the same clean state.
    login(2002);
    // Only the new everyone row: users 5 and 6 of the earlier room must not come along.
    EXPECT_EQ(shownUins(), std::vector<uint32_t>{0});
    EXPECT_EQ(chat.mainMicAllowList().length(), 0);
}

TEST_F(LoginState, SortsDescendingOnOrderWithTheEveryoneRowAmongThem) {
    login();
    // User 2 with 10000 goes above the everyone row, which is therefore not pinned to the top.
    // User 5 ties with it at 9999 and comes second, because login() added the everyone row first.
    // Users 1, 3 and 4 follow with 5, 0 and 0, then user 6 with -3.
    server().deliver(R"({"cmd":"USERLIST","op":"LIST","list":[
        {"uin":1,"order":5},{"uin":2,"order":10000},{"uin":3,"order":"x"},
        {"uin":4},{"uin":5,"order":9999},{"uin":6,"order":-3}]})");
    // Ties keep arrival order; a missing or non-numeric order counts as 0.
    EXPECT_EQ(shownUins(), (std::vector<uint32_t>{2, 0, 5, 1, 3, 4, 6}));
    // The order is kept both on the user's record and on the list row, so both are checked.
    EXPECT_EQ(chat.getuserInfo(3)->_order.get(), 0);
    EXPECT_EQ(chat.userList().rowOf(4)->_order.get(), 0);
}

TEST_F(LoginState, GetUserInfoReadsThroughTheFilterAndNeverFails) {
    login();
    server().deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":8,"nick":"eight"}})");
    EXPECT_EQ(chat.getuserInfo(8)->_nick.get(), QStringLiteral("eight"));

    // An unknown number gets a new blank record on each call, never null. Its number is 0, like
    // the everyone record's, so only the pointer tells the two apart.
    auto a = chat.getuserInfo(99);
    auto b = chat.getuserInfo(99);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->_uin.get(), 0u);
    EXPECT_EQ(a->_nick.get(), QString());
    EXPECT_NE(a, chat.getuserInfo(0));

    // The lookup sees only shown rows: once user 8 is hidden, the same call gives a blank record.
    chat.userList().setFilter(
        [](const SortListUserInfo& r) { return r._data.get()->_uin.get() != 8; });
    EXPECT_EQ(chat.getuserInfo(8)->_nick.get(), QString());
}

TEST_F(LoginState, StampUrlOfIdZeroIsAlwaysEmpty) {
    login();
    // A stamp with id 0 really is in the list, so the empty address comes from the id and not from
    // a missing entry, as it does for 8.
    chat.stampList().addItem(
        std::make_shared<StampInfo>("", "http://w/zero.png", 0, 1, "t", 0, "z"));
    chat.stampList().addItem(
        std::make_shared<StampInfo>("", "http://w/seven.png", 7, 1, "t", 0, "s"));
    EXPECT_EQ(chat.getStampUrl(0), QString());
    EXPECT_EQ(chat.getStampUrl(7), QStringLiteral("http://w/seven.png"));
    EXPECT_EQ(chat.getStampUrl(8), QString());
}

TEST_F(LoginState, ANewLoginCutsOffTheEarlierConnection) {
    login(1);
    // Kept separately because server() moves on to the newest transport. The QPointer turns null
    // once the old one is deleted, which the last check relies on.
    QPointer<FakeRoomTransport> old = transports.back();
    login(2);
    ASSERT_EQ(transports.size(), 2u);
    EXPECT_GE(old->closes, 1);

    // Commands arriving on the replaced transport must change neither the list nor the room, and
    // must send no event.
    old->deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":5}})");
    old->deliver(R"({"cmd":"HANDLE_CLOSE","dispath":true,"server":2})");
    EXPECT_EQ(shownUins(), std::vector<uint32_t>{0});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(chat.roomID(), 2u);

    // The same command on the new transport does add the user, so it was the connection that made
    // the difference above, not the command.
    server().deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":5}})");
    EXPECT_EQ(shownUins(), (std::vector<uint32_t>{0, 5}));
    // The old transport goes on a later turn, not inside the call that replaced it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

TEST_F(LoginState, CallsBeforeTheFirstLoginWriteNothing) {
    // No transport exists yet, so these calls must return without creating one. server() can't be
    // used in this test.
    chat.SendChatText(Json::array(), 0, false);
    chat.SendReqMainMic(42);
    chat.SendJSON(QStringLiteral(R"({"cmd":"X"})"));
    chat.logout();
    EXPECT_TRUE(transports.empty());
    EXPECT_TRUE(events.empty());
    // Even the everyone row is absent, as login() is what adds it.
    EXPECT_EQ(chat.userList().length(), 0);
}

TEST(BuildSettings, ServiceAddressesEndAsCallersExpect) {
    // With the slash at the end, a relative path can be appended directly.
    EXPECT_TRUE(ktv_Chat::urlDomain().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(
        ktv_Chat::gamePluginDomain().endsWith(QStringLiteral("/lorimo/lorimo/lorimo_api.php")));
    EXPECT_EQ(ktv_Chat::softwareVersion(), QStringLiteral("1.3.7"));
    EXPECT_EQ(&ktv_Chat::getInstance(), &ktv_Chat::getInstance());
}

} // namespace
