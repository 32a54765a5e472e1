/*
 * Delivers server commands as JSON to a session set up by the fixture and checks what each one
 * leaves behind: the event sent, its parameter, and the lists and records changed. One table walks
 * through the commands and their events; the other tests send several messages in a row and follow
 * the state between them, since many rules concern what an earlier message left. The checks follow
 * deliver() directly without waiting, and time passes only when a test advances it. Mic changes
 * are announced through VideoUpdateEvent's own shared dispatcher, not through the chat's events.
 */
#include "SessionFixture.h"

#include "chat/event/VideoUpdateEvent.h"
#include "chat/model/MyInfo.h"
#include "chat/model/RoomInfo.h"
#include "chat/model/ServerAddrInfo.h"
#include "chat/model/VideoInfo.h"

namespace {

using Handlers = SessionTest;

// One row of the table: a message and what it must cause. Where type is null, param is null too
// and isn't read. The parameter is compared as text, so key order and the difference between 3 and
// "3" count.
struct EventCase {
    const char* message;
    const char* type;  // null: no session event
    const char* param; // the expected parameter, compact
};

// Each server command: the event it sends (other than "ReceiveJSON") and its parameter.
TEST_F(Handlers, EachCommandSendsItsEventWithItsParameter) {
    // Some rows pin down conversions: the flag 102 becomes the text "102", "dispath" arrives as
    // "status", and CHAT_TEXT renames its keys. The DEL of the unlisted user 77 reports curNum 1,
    // the top row alone, not the 9 in the message. In CMD_DICE a missing or null "pf" becomes
    // empty text while true passes unchanged, and other missing keys become null.
    const EventCase cases[] = {
        {R"({"cmd":"LOGIN_SUCESS","uin":42,"nick":"me","bTourists":1})", "LoginSuccess",
         R"({"uin":42,"nick":"me"})"},
        {R"({"cmd":"LOGIN_FAIL","flag":102,"msg":"full"})", "LoginFail",
         R"({"flag":"102","msg":"full"})"},
        {R"({"cmd":"HANDLE_CLOSE","dispath":true,"server":3})", "Handle_close",
         R"({"status":true,"server":3})"},
        {R"({"cmd":"HANDLE_ERROR","dispath":false,"server":0})", "Handle_error",
         R"({"status":false,"server":0})"},
        {R"({"cmd":"LOGINOLD","msg":"elsewhere"})", "LogOld", R"({"str":"elsewhere"})"},
        {R"({"cmd":"DISPATCH_FAIL","FlagString":"no"})", "DisPatchFail", R"({"str":"no"})"},
        {R"({"cmd":"SEND_ROOMINFO","name":"R"})", nullptr, nullptr},
        {R"({"cmd":"SEND_MEMBER_MANAGER_DENEY","member":[1],"deney":[2]})", "MemberManager",
         R"({"member":[1],"deney":[2]})"},
        {R"({"cmd":"SEND_SVRADDRINFO","svrInfo":[],"main":1})", nullptr, nullptr},
        {R"({"cmd":"BROADCAST","data":{"a":1}})", "BroadCast", R"({"a":1})"},
        {R"({"cmd":"CMD_KMONEY","kmoney":5})", nullptr, nullptr},
        {R"({"cmd":"CMD_RESMONEY","resmoney":"12"})", "ResMoney", R"({"str":"12"})"},
        {R"({"cmd":"USERLIST","op":"DEL","uin":77,"curNum":9})", "UserList", R"({"curNum":1})"},
        {R"({"cmd":"CHAT_TEXT","src_uin":5,"src_nick":"a","des_uin":0,"des_nick":"b",
             "text":[{"t":"hi"}],"bSecret":false,"des_stampUrl":"d","src_stampUrl":"s"})",
         "ChatText",
         R"({"srcuin":5,"srcnick":"a","desuin":0,"desnick":"b","textObj":[{"t":"hi"}],)"
         R"("bSecret":false,"des_stampurl":"d","src_stampurl":"s"})"},
        {R"({"cmd":"SELF_SYSMSG","arr":[1]})", "PrivateSystemMessage", R"({"arr":[1]})"},
        {R"({"cmd":"PUBLIC_SYSMSG","arr":[2]})", "PrivateSystemMessage", R"({"arr":[2]})"},
        {R"({"cmd":"SELF_SYSMSG_DIALOG","str":"x"})", "DaojuSystemMessage", R"({"str":"x"})"},
        {R"({"cmd":"SMALLVIDEO"})", nullptr, nullptr},
        {R"({"cmd":"MAINVIDEO","op":"TOP","uin":1})", nullptr, nullptr},
        {R"({"cmd":"CMD_PersonalMic","op":"MIC_CONNECT","micuin":8})", "PersonalMicOpen",
         R"({"micuin":8})"},
        {R"({"cmd":"CMD_PersonalMic","op":"MIC_CLOSE","micuin":8})", "PersonalMicClose",
         R"({"micuin":8})"},
        {R"({"cmd":"CMD_PersonalMic","op":"OTHER","micuin":8})", nullptr, nullptr},
        {R"({"cmd":"CMD_MOD_PATH","z":1,"a":2})", "ModePath",
         R"({"cmd":"CMD_MOD_PATH","z":1,"a":2})"},
        {R"({"cmd":"CMD_MOD","msg":{"cmd":"CMD_GIFT"}})", "ModCmd",
         R"({"cmd":"CMD_MOD","msg":{"cmd":"CMD_GIFT"}})"},
        {R"({"cmd":"CMD_MODNOTIFY"})", "ModNotify", R"({"cmd":"CMD_MODNOTIFY"})"},
        {R"({"cmd":"CMD_MODLIST"})", "ModList", R"({"cmd":"CMD_MODLIST"})"},
        {R"({"cmd":"CMD_MODENTER_FALSE"})", "EnterGameFail", R"({"cmd":"CMD_MODENTER_FALSE"})"},
        {R"({"cmd":"CMD_MODINVITE"})", "GameInvite", R"({"cmd":"CMD_MODINVITE"})"},
        {R"({"cmd":"CMD_DICE","num":3,"src_uin":5,"src_nick":"a","src_stampid":0})", "Dice",
         R"({"num":3,"src_uin":5,"src_nick":"a","src_stampid":0,"pf":""})"},
        {R"({"cmd":"CMD_DICE","num":3,"pf":null})", "Dice",
         R"({"num":3,"src_uin":null,"src_nick":null,"src_stampid":null,"pf":""})"},
        {R"({"cmd":"CMD_DICE","num":3,"pf":true})", "Dice",
         R"({"num":3,"src_uin":null,"src_nick":null,"src_stampid":null,"pf":true})"},
    };
    // RECVJSON goes out beside the command's own event. It gets its own listener here because the
    // fixture's events are checked for exactly one entry, or none.
    QStringList received;
    chat.listen<ktv_ChatEvent>(ktv_ChatEvent::RECVJSON, &owner,
                               [&](ktv_ChatEvent& e) { received << toText(e.param, "jsonStr"); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh log-in for each row keeps users and lists of earlier rows out of the result, and
        // the lines after it drop whatever the log-in itself announced.
        login();
        events.clear();
        received.clear();
        server().deliver(c.message);
        if (!c.type) {
            EXPECT_TRUE(events.empty()) << eventTypes().join(',').toStdString();
        } else {
            // An assertion that stops the test, since the next lines read events[0].
            ASSERT_EQ(events.size(), 1u) << eventTypes().join(',').toStdString();
            EXPECT_EQ(events[0].type, QString::fromLatin1(c.type));
            EXPECT_EQ(json::write(events[0].param), c.param);
        }
        EXPECT_EQ(received.size(), 1) << "every handled command is passed on";
    }
}

TEST_F(Handlers, EchoAnswersSendEchoWithThePackNumberAsText) {
    login();
    // The log-in is answered first and its event cleared, so that the single event expected below
    // can only be the echo's.
    server().deliver(R"({"cmd":"LOGIN_SUCESS","uin":1})");
    events.clear();
    // Moving the clock on by 5000 makes the session write its echo command.
    time.advance(5000);
    ASSERT_FALSE(server().written.isEmpty());
    const auto echo = json::parse(server().written.back());
    ASSERT_TRUE(echo);
    // Gives back the id and date just as the session wrote them, as an answering server would.
    Json reply{{"cmd", "CMD_ECHO"}, {"id", (*echo)["id"]}, {"date", (*echo)["date"]}};
    server().deliver(reply);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, QStringLiteral("Echo"));
    EXPECT_TRUE(events[0].param["packnum"].is_string());
    // The first echo has number 1; it is handed on as text, while errnum stays a number.
    EXPECT_EQ(events[0].param["packnum"], "1");
    EXPECT_EQ(events[0].param["errnum"], 0);
}

TEST_F(Handlers, ListsChangeBeforeTheEventExceptForMemberManager) {
    login();
    // allowSeen starts at 99, so the 0 expected at the end can only have been written by the
    // listener.
    size_t rowsSeen = 0, logSeen = 0, allowSeen = 99;
    uint32_t uinSeen = 0;
    chat.listen<ktv_ChatEvent>(ktv_ChatEvent::USERLIST, &owner,
                               [&](ktv_ChatEvent&) { rowsSeen = chat.userList().length(); });
    chat.listen<ktv_ChatEvent>(ktv_ChatEvent::BROADCAST, &owner,
                               [&](ktv_ChatEvent&) { logSeen = chat.broadcastMsg().length(); });
    chat.listen<ktv_ChatEvent>(ktv_ChatEvent::MEMBERMANAGER, &owner,
                               [&](ktv_ChatEvent&) { allowSeen = chat.allowList().length(); });
    chat.listen<ktv_ChatEvent>(ktv_ChatEvent::LOGINSUCCESS, &owner,
                               [&](ktv_ChatEvent&) { uinSeen = chat.myInfo()._Uin; });
    server().deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":5}})");
    server().deliver(R"({"cmd":"BROADCAST","data":"b"})");
    server().deliver(R"({"cmd":"SEND_MEMBER_MANAGER_DENEY","member":[1,2]})");
    server().deliver(R"({"cmd":"LOGIN_SUCESS","uin":42})");
    // The top row and user 5: the row was already there when the listener ran.
    EXPECT_EQ(rowsSeen, 2u);
    EXPECT_EQ(logSeen, 1u);
    // MemberManager goes out while the list is still empty; a listener that needs the new members
    // can't read them from the list during the event. The last check shows them there afterwards.
    EXPECT_EQ(allowSeen, 0u);
    EXPECT_EQ(uinSeen, 42u);
    EXPECT_EQ(values(chat.allowList()), (std::vector<Json>{1, 2}));
}

TEST_F(Handlers, MemberListsAreRefilledAsReceived) {
    login();
    server().deliver(
        R"({"cmd":"SEND_MEMBER_MANAGER_DENEY","member":[1,"2"],"manager":[3],"deney":[4]})");
    // A missing "manager" and a "deney" that isn't an array both empty their lists; nothing from
    // the message before is kept.
    server().deliver(R"({"cmd":"SEND_MEMBER_MANAGER_DENEY","member":[9],"deney":"x"})");
    EXPECT_EQ(values(chat.allowList()), std::vector<Json>{9});
    EXPECT_TRUE(values(chat.roomManager()).empty());
    EXPECT_TRUE(values(chat.blackList()).empty());
    server().deliver(R"({"cmd":"SEND_MEMBER_MANAGER_DENEY","member":[1,"2"]})");
    // Entries are stored as they came, so "2" stays text beside the number 1.
    EXPECT_EQ(values(chat.allowList()), (std::vector<Json>{1, "2"}));
}

TEST_F(Handlers, UserListAddModDelKeepOneRowPerUserInItsPlace) {
    login();
    server().deliver(R"({"cmd":"USERLIST","op":"LIST","curNum":30,"list":[
        {"uin":1,"order":3,"nick":"one"},{"uin":2,"order":2},{"uin":3,"order":1}]})");
    // roomInfo keeps the count from the message, 30, whatever the number of rows.
    EXPECT_EQ(chat.roomInfo()._curNum.get(), 30u);
    EXPECT_EQ(shownUins(), (std::vector<uint32_t>{0, 1, 2, 3}));

    // ADD of a listed user replaces the row.
    server().deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":1,"order":0.5,"nick":"uno"}})");
    EXPECT_EQ(shownUins(), (std::vector<uint32_t>{0, 2, 3, 1}));
    EXPECT_EQ(chat.getuserInfo(1)->_nick.get(), QStringLiteral("uno"));

    // MOD moves the row in place and announces a move and an update.
    std::vector<CollectionChange> changes;
    QObject::connect(&chat.userList(), &ListNotifier::changed, &owner,
                     [&](const CollectionChange& c) { changes.push_back(c); });
    // Held across the MOD to show that the same record is changed, so other holders of it see the
    // new values.
    auto record = chat.getuserInfo(3);
    server().deliver(R"({"cmd":"USERLIST","op":"MOD","user":{"uin":3,"order":50,"nick":"three"}})");
    EXPECT_EQ(shownUins(), (std::vector<uint32_t>{0, 3, 2, 1}));
    EXPECT_EQ(chat.getuserInfo(3), record) << "MOD keeps the record";
    EXPECT_EQ(record->_nick.get(), QStringLiteral("three"));
    EXPECT_EQ(record->_order.get(), 50);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].kind, CollectionChange::Move);
    // User 3 goes from the last place, 2, to 1, right under the top row. The update that follows
    // must name the new place, as the row has moved by then.
    EXPECT_EQ(changes[0].oldLocation, 2);
    EXPECT_EQ(changes[0].location, 1);
    EXPECT_EQ(changes[1].kind, CollectionChange::Update);
    EXPECT_EQ(changes[1].location, 1);

    // MOD of an unknown user and an unknown op change nothing.
    server().deliver(R"({"cmd":"USERLIST","op":"MOD","user":{"uin":99,"order":1}})");
    server().deliver(R"({"cmd":"USERLIST","op":"WHAT","user":{"uin":98}})");
    server().deliver(R"({"cmd":"USERLIST","op":"DEL","uin":2})");
    EXPECT_EQ(shownUins(), (std::vector<uint32_t>{0, 3, 1}));
    // Six messages, six events: LIST, ADD, three MOD or unknown ones and DEL. The event goes out
    // even when the message changed nothing.
    EXPECT_EQ(eventTypes(), QStringList(6, QStringLiteral("UserList")));
}

TEST_F(Handlers, ManagerListSharesTheInsertedRecordAndGetsACopyOnModify) {
    login();
    server().deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":5,"manager":2,"vip":"0"}})");
    ASSERT_EQ(chat.manaList().length(), 1);
    // On ADD the manager list takes the very record of the user list, so the vip "0" turned into
    // empty text shows in both.
    EXPECT_EQ(chat.manaList().getItemAt(0), chat.getuserInfo(5));
    EXPECT_EQ(chat.manaList().getItemAt(0)->_vip.get(), QString());

    server().deliver(R"({"cmd":"USERLIST","op":"MOD","user":{"uin":5,"manager":3,"nick":"m"}})");
    ASSERT_EQ(chat.manaList().length(), 1);
    const auto copy = chat.manaList().getItemAt(0);
    // After a MOD the manager list holds a separate record with the new values. Later changes to
    // one don't show in the other by themselves, so compare users by number here, not by pointer.
    EXPECT_NE(copy, chat.getuserInfo(5));
    EXPECT_EQ(copy->_manager.get(), 3u);
    EXPECT_EQ(chat.getuserInfo(5)->_nick.get(), QStringLiteral("m"));

    // A demoted manager stays on the list until leaving the room.
    server().deliver(R"({"cmd":"USERLIST","op":"MOD","user":{"uin":5,"manager":0}})");
    EXPECT_EQ(chat.manaList().length(), 1);
    server().deliver(R"({"cmd":"USERLIST","op":"DEL","uin":5})");
    // DEL takes the user off both lists, even though the manager list had been given a copy and
    // the user was no longer a manager.
    EXPECT_EQ(chat.manaList().length(), 0);
    EXPECT_EQ(chat.userList().rowOf(5), nullptr);
}

TEST_F(Handlers, UserListCountIsWhatTheFilteredListShows) {
    login();
    server().deliver(
        R"({"cmd":"USERLIST","op":"LIST","list":[{"uin":1},{"uin":2},{"uin":3},{"uin":4}]})");
    // Lets odd numbers through, which hides the top row as well, since its number is 0.
    chat.userList().setFilter(
        [](const SortListUserInfo& r) { return r._data.get()->_uin.get() % 2 == 1; });
    events.clear();
    server().deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":5}})");
    ASSERT_EQ(events.size(), 1u);
    // Users 1, 3 and 5 are shown out of six rows, and the event reports only those.
    EXPECT_EQ(events[0].param["curNum"], 3);
}

TEST_F(Handlers, SmallMicFillsBothSlotsAndListsAMissingHolder) {
    login();
    // The lower slot starts out occupied, so the null in "mic2" has to clear both number and nick,
    // not merely leave the slot alone.
    chat.videoInfo()._downVideoInfo._uin = 9;
    chat.videoInfo()._downVideoInfo._nick = QStringLiteral("old");
    QStringList kinds;
    // The dispatcher is shared and not part of chat; owner ties the listener to this test.
    VideoUpdateEvent::videoUpdateDispatcher().listen<VideoUpdateEvent>(
        VideoUpdateEvent::VIDEOUPDATE_EVENT, &owner, [&](VideoUpdateEvent& e) {
            // Slots are set before the event goes out.
            EXPECT_EQ(chat.videoInfo()._upVideoInfo._uin, 6u);
            kinds << e._kind;
        });
    server().deliver(
        R"({"cmd":"SMALLVIDEO","mic1":{"uin":6,"nick":"six","order":80},"mic2":null})");
    EXPECT_EQ(kinds, QStringList{QStringLiteral("smallvideostatus")});
    const auto& v = chat.videoInfo();
    EXPECT_EQ(v._upVideoInfo._nick, QStringLiteral("six"));
    EXPECT_EQ(v._downVideoInfo._uin, 0u);
    EXPECT_EQ(v._downVideoInfo._nick, QString());
    ASSERT_NE(chat.userList().rowOf(6), nullptr);
    // The 80 in the message isn't used for the row: being added for holding a mic gives order 1.
    EXPECT_EQ(chat.userList().rowOf(6)->_order.get(), 1) << "the holder is listed with order 1";
    EXPECT_TRUE(events.empty()) << "no UserList for a mic holder";
}

TEST_F(Handlers, MainMicStatusSetsTheSlotAndLeavesAListedHolderAlone) {
    login();
    // User 7 is listed before taking the mic, with a nick and order that differ from those in the
    // mic message.
    server().deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":7,"nick":"seven","order":4}})");
    int sent = 0;
    VideoUpdateEvent::videoUpdateDispatcher().listen<VideoUpdateEvent>(
        VideoUpdateEvent::VIDEOUPDATE_EVENT, &owner, [&](VideoUpdateEvent& e) {
            EXPECT_EQ(e._kind, QStringLiteral("mainvideo"));
            ++sent;
        });
    server().deliver(
        R"({"cmd":"MAINVIDEO","op":"STATUS","tdis":"30","mainVideo":{"uin":7,"nick":"new","order":90}})");
    const auto& slot = chat.videoInfo()._mainVideoInfo;
    EXPECT_EQ(slot._uin, 7u);
    EXPECT_EQ(slot._nick, QStringLiteral("new"));
    EXPECT_EQ(slot._time, QStringLiteral("30"));
    EXPECT_EQ(slot._status, QStringLiteral("STATUS"));
    // The slot shows the nick from the message, but the listed user keeps "seven" and order 4
    // instead of 90. A mic message only adds users who are missing.
    EXPECT_EQ(chat.getuserInfo(7)->_nick.get(), QStringLiteral("seven"));
    EXPECT_EQ(chat.userList().rowOf(7)->_order.get(), 4);

    // Null and a value that isn't an object both mean that nobody holds the mic. The slot is read
    // through the same reference, so its contents are changed in place.
    for (const char* free : {R"({"cmd":"MAINVIDEO","op":"STATUS","mainVideo":null})",
                             R"({"cmd":"MAINVIDEO","op":"STATUS","mainVideo":12})"}) {
        server().deliver(free);
        EXPECT_EQ(slot._uin, 0u);
        EXPECT_EQ(slot._nick, QString());
    }
    server().deliver(R"({"cmd":"MAINVIDEO","op":"SET","index":3})");
    EXPECT_EQ(chat.roomInfo()._micRule.get(), 3);
    // One event for the holder and two for the freed mic; SET stores the rule without announcing a
    // mic change.
    EXPECT_EQ(sent, 3);
}

TEST_F(Handlers, MainMicAllowListHoldsEachNumberOnceLastAddedLast) {
    login();
    server().deliver(R"({"cmd":"MAINVIDEO","op":"MADD","uin":5})");
    // MLIST adds to what is there. The 5 from MADD is named again, so it isn't doubled, and 7
    // follows it.
    server().deliver(R"({"cmd":"MAINVIDEO","op":"MLIST","list":[5,7]})");
    EXPECT_EQ(values(chat.mainMicAllowList()), (std::vector<Json>{5, 7}));
    // The text "5" equals the number 5 already listed: the old entry goes, and the new one is put
    // at the end in the form it came in.
    server().deliver(R"({"cmd":"MAINVIDEO","op":"MADD","uin":"5"})");
    EXPECT_EQ(values(chat.mainMicAllowList()), (std::vector<Json>{7, "5"}))
        << "compared as numbers";
    // Removing a number that isn't listed changes nothing.
    server().deliver(R"({"cmd":"MAINVIDEO","op":"MDEL","uin":9})");
    server().deliver(R"({"cmd":"MAINVIDEO","op":"MDEL","uin":7})");
    EXPECT_EQ(values(chat.mainMicAllowList()), std::vector<Json>{"5"});
}

TEST_F(Handlers, MicQueueHoldsTheUserListsOwnRecords) {
    login();
    server().deliver(R"({"cmd":"USERLIST","op":"LIST","list":[{"uin":1},{"uin":2},{"uin":3}]})");
    auto queue = [&] {
        std::vector<uint32_t> out;
        for (const auto& u : chat.micList().items())
            out.push_back(u->_uin);
        return out;
    };
    events.clear();
    server().deliver(
        R"({"cmd":"MAINVIDEO","op":"LIST","list":[{"uin":1},{"uin":2},{"uin":3},{"uin":44}]})");
    EXPECT_EQ(queue(), (std::vector<uint32_t>{1, 2, 3})) << "an unlisted user is not queued";
    // The queue holds the user list's record itself, so a changed nick shows in both.
    EXPECT_EQ(chat.micList().getItemAt(1), chat.getuserInfo(2));

    // TOP brings a queued user to the front, and ADD of someone already queued moves them to the
    // end, giving 3, 1, 2 and then 1, 2, 3.
    server().deliver(R"({"cmd":"MAINVIDEO","op":"TOP","uin":3})");
    EXPECT_EQ(queue(), (std::vector<uint32_t>{3, 1, 2}));
    server().deliver(R"({"cmd":"MAINVIDEO","op":"ADD","user":{"uin":3}})");
    EXPECT_EQ(queue(), (std::vector<uint32_t>{1, 2, 3}));
    server().deliver(R"({"cmd":"MAINVIDEO","op":"DEL","uin":8})");
    server().deliver(R"({"cmd":"MAINVIDEO","op":"TOP","uin":8})");
    // A number sent as text finds its user too; the two commands for 8, who isn't queued, have no
    // effect.
    server().deliver(R"({"cmd":"MAINVIDEO","op":"DEL","uin":"1"})");
    EXPECT_EQ(queue(), (std::vector<uint32_t>{2, 3}));
    // None of the queue commands sends a session event, so a listener on chat alone won't hear of
    // them.
    EXPECT_TRUE(events.empty());
}

TEST_F(Handlers, AddressListTakesEntriesOncePerRoomAndChannelsEveryTime) {
    login();
    server().deliver(R"({"cmd":"SEND_SVRADDRINFO","main":1,"mng1":2,"mng2":3,"svrInfo":[
        {"name":"roomServer","addr":"10.0.0.1","port":1935},
        {"name":"giftlist","addr":"http://g/1"},{"name":"giftlist","addr":"http://g/2"},
        {"name":"other","addr":"x"}]})");
    const auto& s = chat.serverAddrInfo();
    // Set once the address entries have been taken; from then on the room's later messages change
    // only the channels.
    EXPECT_TRUE(s._bMediaStreamAddr);
    ASSERT_TRUE(s._roomServerObject);
    EXPECT_EQ(s._roomServerObject->port, 1935u);
    ASSERT_TRUE(s._giftListObject);
    // When a name occurs twice in one message, the later entry wins.
    EXPECT_EQ(s._giftListObject->addr, QStringLiteral("http://g/2"));
    EXPECT_FALSE(s._emotionObject);

    server().deliver(R"({"cmd":"SEND_SVRADDRINFO","main":4,"mng1":5,"mng2":6,"svrInfo":[
        {"name":"roomServer","addr":"10.9.9.9","port":1}]})");
    EXPECT_EQ(chat.roomInfo()._mainChannel.get(), 4u);
    EXPECT_EQ(chat.roomInfo()._mng1Channel.get(), 5u);
    EXPECT_EQ(chat.roomInfo()._mng2Channel.get(), 6u);
    // The second message was still handled, as the channels 4, 5 and 6 show, but its roomServer
    // entry was passed over.
    EXPECT_EQ(s._roomServerObject->addr, QStringLiteral("10.0.0.1"));

    // A new log-in lets addresses in again. The reference s stays good across it, because the
    // record is reset and not replaced.
    login();
    server().deliver(
        R"({"cmd":"SEND_SVRADDRINFO","svrInfo":[{"name":"roomServer","addr":"10.9.9.9"}]})");
    EXPECT_EQ(s._roomServerObject->addr, QStringLiteral("10.9.9.9")) << "a new room opens the gate";
}

TEST_F(Handlers, RoomInfoMoneyAndLoginAnswerFillTheirRecords) {
    login(555);
    server().deliver(R"({"cmd":"SEND_ROOMINFO","status":4,"id":999,"name":"N","passwd":"p",
        "description":"D","publictalkstat":1,"privatetalkstat":2,"captime":300,
        "salutatory":"hello","bgUrl":"http://bg","bgalign":1})");
    const auto& r = chat.roomInfo();
    // The room number is the one given at log-in; the id 999 in the message doesn't overwrite it.
    EXPECT_EQ(r._roomID.get(), 555u);
    EXPECT_EQ(r._status.get(), 4);
    EXPECT_EQ(r._name.get(), QStringLiteral("N"));
    EXPECT_EQ(r._password.get(), QStringLiteral("p"));
    EXPECT_EQ(r._description.get(), QStringLiteral("D"));
    EXPECT_EQ(r._publictalkstat.get(), 1);
    EXPECT_EQ(r._privatetalkstat.get(), 2);
    EXPECT_EQ(r._captime.get(), 300);
    EXPECT_EQ(r._salutatory.get(), QStringLiteral("hello"));
    EXPECT_EQ(r._roomPic.get(), QStringLiteral("http://bg"));

    // Money may come as text. What can't be read as a number gives 0, and the earlier 1500 isn't
    // kept.
    server().deliver(R"({"cmd":"CMD_KMONEY","kmoney":"1500"})");
    EXPECT_EQ(chat.myInfo()._Money.get(), 1500u);
    server().deliver(R"({"cmd":"CMD_KMONEY","kmoney":"abc"})");
    EXPECT_EQ(chat.myInfo()._Money.get(), 0u);

    server().deliver(R"({"cmd":"LOGIN_SUCESS","uin":"4294967295","bTourists":true})");
    // The largest 32-bit value must come through whole, which a signed 32-bit conversion on the
    // way would spoil.
    EXPECT_EQ(chat.myInfo()._Uin.get(), 4294967295u);
    EXPECT_TRUE(chat.myInfo()._bTourists.get());
}

} // namespace

// "MLIST", the mic queue's "LIST" and a user-list page with managers take a whole message at
// once; the result must be that of taking its entries one by one, as one change of the list.
TEST_F(Handlers, WholeListMessagesGiveTheOneByOneResultAsOneChange) {
    login();
    server().deliver(R"({"cmd":"USERLIST","op":"LIST","list":[
        {"uin":1},{"uin":2},{"uin":3},{"uin":4,"manager":1},{"uin":5,"manager":1}]})");
    server().deliver(R"({"cmd":"MAINVIDEO","op":"LIST","list":[{"uin":1},{"uin":2},{"uin":3}]})");
    // "abc" and 0 are both listed, so text that isn't a number must not be taken for 0.
    server().deliver(R"({"cmd":"MAINVIDEO","op":"MLIST","list":[1,"abc",0,9]})");
    const auto uinsOf = [](ObservableList<UserInfo>& list) {
        std::vector<uint32_t> out;
        for (const auto& u : list.items())
            out.push_back(u->_uin);
        return out;
    };
    ASSERT_EQ(uinsOf(chat.micList()), (std::vector<uint32_t>{1, 2, 3}));
    ASSERT_EQ(uinsOf(chat.manaList()), (std::vector<uint32_t>{4, 5}));
    ASSERT_EQ(values(chat.mainMicAllowList()), (std::vector<Json>{1, "abc", 0, 9}));

    // Counting starts after the set-up, so only the four messages below are included.
    int changes = 0;
    const auto count = [&](ListNotifier& list) {
        QObject::connect(&list, &ListNotifier::changed, &owner,
                         [&](const CollectionChange&) { ++changes; });
    };
    count(chat.micList());
    count(chat.manaList());
    count(chat.mainMicAllowList());

    // Repeats move to the place of their last mention; numbers compare as numbers (-0, 0 and
    // null are one number, "9" is 9), other values as themselves; an unlisted user still
    // leaves the queue.
    server().deliver(
        R"({"cmd":"MAINVIDEO","op":"MLIST","list":[9,5,"abc",-0,5,"9",null,[1],null]})");
    // From 1, "abc", 0, 9: the 9 and 5 go to the end, "abc" follows them, and -0 takes the place
    // of 0. The second 5 moves back, "9" replaces 9, and null replaces the zero. The array [1] is
    // no number, so it leaves 1 alone, and the last null moves behind it.
    EXPECT_EQ(values(chat.mainMicAllowList()),
              (std::vector<Json>{1, "abc", 5, "9", Json::array({1}), nullptr}));
    server().deliver(
        R"({"cmd":"MAINVIDEO","op":"LIST","list":[{"uin":2},{"uin":77},{"uin":1},{"uin":2},{"uin":"3","x":1},{"uin":3},{"uin":99}]})");
    // Only the last mentions count: 2 and 1 are named early, then 2 again and 3 at the end, which
    // leaves 1, 2, 3. The order is as before, yet the message still counts as a change.
    EXPECT_EQ(uinsOf(chat.micList()), (std::vector<uint32_t>{1, 2, 3}));
    server().deliver(R"({"cmd":"MAINVIDEO","op":"LIST","list":[{"uin":1},{"uin":88}]})");
    // Users not named keep their order in front, and 1 goes to the end.
    EXPECT_EQ(uinsOf(chat.micList()), (std::vector<uint32_t>{2, 3, 1}));
    // A page that names manager 4 again (twice) and a new one; a non-manager row of 5 leaves
    // 5 a manager.
    server().deliver(R"({"cmd":"USERLIST","op":"LIST","list":[
        {"uin":4,"manager":1,"nick":"a"},{"uin":6,"manager":2},{"uin":5},{"uin":4,"manager":1,"nick":"b"}]})");
    // Manager 4 moves behind 5, 6 is added, and the second mention moves 4 behind 6.
    EXPECT_EQ(uinsOf(chat.manaList()), (std::vector<uint32_t>{5, 6, 4}));
    // The repeated user has one record, shared by both lists and holding the values of the last
    // mention, nick "b".
    EXPECT_EQ(chat.manaList().getItemAt(2), chat.getuserInfo(4));
    EXPECT_EQ(chat.manaList().getItemAt(2)->_nick.get(), QStringLiteral("b"));
    // One for the MLIST, two for the queue's lists and one for the user page. Taking entries
    // singly would announce many more and let views see the steps in between.
    EXPECT_EQ(changes, 4) << "one change per message";
}
