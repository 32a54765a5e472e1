/*
 * Tests the command layer on a fake transport, with no network. In one direction a builder is
 * called and the text written to the transport is compared character by character; in the other a
 * message is delivered through the transport and the session's recorded calls are compared. The
 * remaining tests cover what happens around a log-in: sends before it, a second start, a close,
 * and a start made from inside a callback. The fake layer has to be started before its current
 * transport can be used.
 */
#include "FakeTransport.h"

#include "../../fixtures/FakeTime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// Text that does not parse marks the test as failed and yields a null value instead of stopping,
// so the helper can be used inside an expression. The offending text is put in the failure
// message.
Json parsed(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : Json();
}

// The comparison is of strings, not of parsed values, so a changed key order, an added space or an
// escaped non-ASCII letter fails the case.
TEST(CommandLayer, ClientCommandsWriteTheirExactText) {
    struct Case {
        const char* name;
        std::function<void(ktv_ws_ex&)> call;
        const char* text;
        // Whether the session is also told of the text through a SendJSON call.
        bool announced;
    };
    // A number and a text of the same digits are different results here: the stamp writes
    // "des_uin":"100" with quotes, while the mic commands write "desuin":100 without.
    const Case cases[] = {
        {"chat text keeps segment key order and raw UTF-8",
         [](ktv_ws_ex& l) { l.SendChatText(parsed(R"([{"z":"你好","a":1}])"), 0, false); },
         R"({"cmd":"CHAT_TEXT","des_uin":0,"text":[{"z":"你好","a":1}],"bSecret":false})", true},
        {"chat text to a user above 2^31",
         [](ktv_ws_ex& l) { l.SendChatText(Json::array(), 4294967295u, true); },
         R"({"cmd":"CHAT_TEXT","des_uin":4294967295,"text":[],"bSecret":true})", true},
        {"small mic up", [](ktv_ws_ex& l) { l.SendReqMic(1, 100); },
         R"({"cmd":"SMALLVIDEO","op":"UP","index":1,"desuin":100})", true},
        {"small mic down", [](ktv_ws_ex& l) { l.SendMicDown(2, 100); },
         R"({"cmd":"SMALLVIDEO","op":"DOWN","index":2,"desuin":100})", true},
        {"user list page", [](ktv_ws_ex& l) { l.SendReqUserList(5, 10); },
         R"({"cmd":"CMD_LIST_DYNAMIC","totalNum":5,"reqNum":10})", true},
        {"mic top", [](ktv_ws_ex& l) { l.SendTopMic(1); }, R"({"cmd":"CMD_MICTOP","index":1})",
         true},
        {"mic del", [](ktv_ws_ex& l) { l.SendDelMic(2); }, R"({"cmd":"CMD_MICDEL","index":2})",
         true},
        {"gift fills the caller's envelope; des_nick is the number",
         [](ktv_ws_ex& l) {
             // The gift goes in as the msg of the envelope's own msg. Of the arguments, 100 is
             // written twice, as des_uin and as des_nick, 3 becomes num, and "12" stays a text in
             // giftcmd.
             l.SendGift("rose", 100, 3, "12", 1,
                        parsed(R"({"cmd":"CMD_MOD","msg":{"cmd":"CMD_GIFT"}})"));
         },
         R"({"cmd":"CMD_MOD","msg":{"cmd":"CMD_GIFT","msg":{"cmd":"SEND_GIFT","num":3,"des_uin":100,"des_nick":100,"giftname":"rose","giftcmd":"12","gifttype":1}}})",
         true},
        {"member lists", [](ktv_ws_ex& l) { l.SendAddDel_Member_Manager_Deney(1, 3, 4000000000u); },
         R"({"cmd":"CMD_ADDDEL_MANAGER_MEMBER_DENEY","adddel":1,"type":3,"uin":4000000000})", true},
        {"room status", [](ktv_ws_ex& l) { l.SendRoomStatus(4); },
         R"({"cmd":"CMD_ROOM_STATUS","status":4})", true},
        {"broadcast takes any value",
         [](ktv_ws_ex& l) { l.SendBroadCast(parsed(R"({"b":1,"a":"喇叭"})")); },
         R"({"cmd":"CMD_SEND_BROADCAST","str":{"b":1,"a":"喇叭"}})", true},
        {"room name: all texts, key descripe",
         [](ktv_ws_ex& l) { l.SendRoomName("房间", "描述", "pw", "30", "欢迎"); },
         R"({"cmd":"CMD_SEND_ROOMNAME","name":"房间","descripe":"描述","pwd":"pw","captime":"30","salutatory":"欢迎"})",
         true},
        {"chat permit", [](ktv_ws_ex& l) { l.SendRoomChatPermit(1, 0); },
         R"({"cmd":"CMD_SEND_CHATPERMIT","type":1,"permit":0})", true},
        {"stamp: all texts", [](ktv_ws_ex& l) { l.SendStamp("100", "2", "7"); },
         R"({"cmd":"STAMP","des_uin":"100","type":"2","id":"7"})", true},
        {"main mic up", [](ktv_ws_ex& l) { l.SendReqMainMic(100); },
         R"({"cmd":"MAINVIDEO","op":"UP","desuin":100})", true},
        {"main mic down", [](ktv_ws_ex& l) { l.SendDownMainMic(100); },
         R"({"cmd":"MAINVIDEO","op":"DOWN","desuin":100})", true},
        {"main mic del", [](ktv_ws_ex& l) { l.SendDelMainMic(100); },
         R"({"cmd":"MAINVIDEO","op":"DEL","desuin":100})", true},
        {"main mic top", [](ktv_ws_ex& l) { l.SendTopMainMic(100); },
         R"({"cmd":"MAINVIDEO","op":"TOP","desuin":100})", true},
        {"main mic rule", [](ktv_ws_ex& l) { l.SetMainMicRule(3); },
         R"({"cmd":"MAINVIDEO","op":"SET","index":3})", true},
        {"main mic member add", [](ktv_ws_ex& l) { l.AddMainMicMember(7); },
         R"({"cmd":"MAINVIDEO","op":"MADD","uin":7})", true},
        {"main mic member del", [](ktv_ws_ex& l) { l.DelMainMicMember(7); },
         R"({"cmd":"MAINVIDEO","op":"MDEL","uin":7})", true},
        {"upload head", [](ktv_ws_ex& l) { l.UpLoadHead(); }, R"({"cmd":"CMD_UPLOAD_ICON_IMG"})",
         true},
        {"upload emotion", [](ktv_ws_ex& l) { l.UpLoadEmotion(); }, R"({"cmd":"CMD_ADD_EMOTION"})",
         true},
        {"personal mic connect", [](ktv_ws_ex& l) { l.SendPersonalMicConnect(5); },
         R"({"cmd":"CMD_PersonalMic","op":"MIC_CONNECT","micuin":5})", true},
        {"personal mic close", [](ktv_ws_ex& l) { l.SendPersonalMicDisConnect(5); },
         R"({"cmd":"CMD_PersonalMic","op":"MIC_CLOSE","micuin":5})", true},
        {"personal mic open", [](ktv_ws_ex& l) { l.SendPersonMicOpen(); },
         R"({"cmd":"CMD_PersonalMic","op":"MIC_OPEN"})", true},
        {"kick", [](ktv_ws_ex& l) { l.SendKick(5); }, R"({"cmd":"CMD_KICK","desuin":5})", true},
        {"free kick", [](ktv_ws_ex& l) { l.SendFreeKick(5); },
         R"({"cmd":"CMD_FREE_KICK","desuin":5,"op":"single"})", true},
        {"free all kick", [](ktv_ws_ex& l) { l.SendFreeAllKick(); },
         R"({"cmd":"CMD_FREE_KICK","op":"all"})", true},
        {"dice", [](ktv_ws_ex& l) { l.SendDice(true); }, R"({"cmd":"CMD_DICE","pf":true})", true},
        {"game envelope unchanged, not announced",
         [](ktv_ws_ex& l) {
             // The innermost keys are z before a, so a builder that sorted keys on the way through
             // would be caught.
             l.SendRequestPlugin(parsed(
                 R"({"cmd":"CMD_GAME","msg":{"cmd":"CMD_GIFT","msg":{"cmd":"go","msg":{"z":1,"a":2}}}})"));
         },
         R"({"cmd":"CMD_GAME","msg":{"cmd":"CMD_GIFT","msg":{"cmd":"go","msg":{"z":1,"a":2}}}})",
         false},
        {"ready text unchanged and announced",
         [](ktv_ws_ex& l) {
             // The space after the first "cmd": shows that the text is passed on as given; parsing
             // and writing it again would lose that space.
             l.SendJSON(QStringLiteral(
                 R"({"cmd": "CMD_GAME", "msg":{"cmd":"CMD_GIFT","msg":{"cmd":"g","msg":{"cmd":"CMD_AUTH"}}}})"));
         },
         R"({"cmd": "CMD_GAME", "msg":{"cmd":"CMD_GIFT","msg":{"cmd":"g","msg":{"cmd":"CMD_AUTH"}}}})",
         true},
        {"auth goes innermost",
         [](ktv_ws_ex& l) {
             // The envelope is three levels deep, and the authorisation becomes the msg of the
             // third, the one whose cmd is "login".
             l.RequestAuth(
                 parsed(R"({"cmd":"CMD_GAME","msg":{"cmd":"CMD_GIFT","msg":{"cmd":"login"}}})"));
         },
         R"({"cmd":"CMD_GAME","msg":{"cmd":"CMD_GIFT","msg":{"cmd":"login","msg":{"cmd":"CMD_AUTH"}}}})",
         false},
        {"mod list keeps the record's key order",
         [](ktv_ws_ex& l) { l.RequestModList(parsed(R"({"cmd":"X","gid":3})")); },
         R"({"cmd":"CMD_MODLIST","gid":3})", true},
        {"enter game adds cmd at the end",
         [](ktv_ws_ex& l) { l.EnterGame(parsed(R"({"gid":3})")); },
         R"({"gid":3,"cmd":"CMD_MODENTER"})", true},
        {"game invite", [](ktv_ws_ex& l) { l.GameInvite(parsed(R"({"cmd":"","to":5})")); },
         R"({"cmd":"CMD_MODINVITE","to":5})", true},
        {"game invite accept",
         [](ktv_ws_ex& l) { l.GameInviteAccept(parsed(R"({"cmd":"","to":5})")); },
         R"({"cmd":"CMD_MODINVITE_ACCEPT","to":5})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layer for each case keeps the written texts and recorded calls down to those of
        // one command.
        FakeLayer f;
        f.start();
        c.call(f.layer);
        EXPECT_EQ(f.sentTexts(), QStringList{QString::fromUtf8(c.text)});
        // The announcement carries the same text as the transport got. For a case not announced
        // the list is empty, so an unexpected call fails too.
        const QStringList announced =
            c.announced ? QStringList{"SendJSON " + QString::fromUtf8(c.text)} : QStringList{};
        EXPECT_EQ(f.session.calls, announced);
    }
}

// Covers the ways an argument can fall short: a null value, an array where an object is needed,
// and an envelope with too few levels. RequestAuth gets two levels where its full case has three,
// and SendGift gets an envelope without msg. In these cases the builder gives up before anything
// is written.
TEST(CommandLayer, BuildersThatNeedARecordSendNothingWithout) {
    FakeLayer f;
    f.start();
    f.layer.RequestModList(Json());
    f.layer.EnterGame(Json::array());
    f.layer.RequestAuth(parsed(R"({"cmd":"CMD_GAME","msg":{"cmd":"CMD_GIFT"}})"));
    f.layer.RequestAuth(Json());
    f.layer.SendGift("rose", 100, 1, "12", 1, parsed(R"({"cmd":"CMD_MOD"})"));
    f.layer.SendGift("rose", 100, 1, "12", 1, Json());
    EXPECT_TRUE(f.last->written.empty());
    // The session must not hear of a command that was not sent.
    EXPECT_TRUE(f.session.calls.isEmpty());
}

// The specific callback comes first and the general ReceiveJSON second, the latter only if the
// session wants it. The whole call list is compared, so a missing, doubled or swapped call fails.
TEST(CommandLayer, ServerCommandsReachTheirCallbackThenReceiveJSON) {
    struct Case {
        const char* message;
        const char* call; // null: the handler calls nothing; "*": the name plus the message
        // Whether a session that wants ReceiveJSON gets it for this message.
        bool receiveJSON;
    };
    // Several rows pin down a conversion. A log-in failure's flag comes out the same way from the
    // number 105 and the text "102", and a missing msg gives an empty text, hence the trailing
    // space. A captime of 2.9 arrives as 2. The member lists are put in the order member, manager,
    // deney, and the stray x is dropped. An unknown MIC_ operation has no callback yet still
    // reaches ReceiveJSON, whereas an unknown cmd reaches neither.
    const Case cases[] = {
        {R"({"cmd":"LOGIN_SUCESS","uin":100,"nick":"n","bTourists":false})", "LoginSucess *", true},
        {R"({"cmd":"LOGIN_FAIL","flag":105,"msg":"满员"})", "LoginFail 105 满员", true},
        {R"({"cmd":"LOGIN_FAIL","flag":"102"})", "LoginFail 102 ", true},
        {R"({"cmd":"DISPATCH_FAIL","FlagString":"忙"})", "DisPatchFail 忙", true},
        {R"({"cmd":"HANDLE_CLOSE","dispath":true,"server":3})", "HandleClose 1 3", true},
        {R"({"cmd":"HANDLE_ERROR","dispath":false,"server":0})", "HandleError 0 0", true},
        {R"({"cmd":"SEND_ROOMINFO","status":"3","id":12,"name":"房","passwd":"p","description":"d","publictalkstat":1,"privatetalkstat":0,"captime":2.9,"salutatory":"hi","bgUrl":"u","bgalign":2})",
         "RoomInfo 3 12 房 p d 1 0 2 hi u 2", true},
        {R"({"cmd":"SEND_MEMBER_MANAGER_DENEY","deney":[3],"x":1,"member":[1],"manager":[2]})",
         R"(MemberManagerDeney {"member":[1],"manager":[2],"deney":[3]})", true},
        {R"({"cmd":"SEND_SVRADDRINFO","svrInfo":[{"name":"roomServer","addr":"h","port":1935}],"main":1,"mng1":2,"mng2":4294967295})",
         R"(SvrAddrInfo [{"name":"roomServer","addr":"h","port":1935}] 1 2 4294967295)", true},
        {R"({"cmd":"BROADCAST","data":[{"nick":"a","uin":1,"str":[]}]})",
         R"(BroadCast [{"nick":"a","uin":1,"str":[]}])", true},
        {R"({"cmd":"CMD_KMONEY","kmoney":"500"})", R"(KMoney "500")", true},
        {R"({"cmd":"CMD_RESMONEY","resmoney":12})", "ResMoney 12", true},
        {R"({"cmd":"USERLIST","op":"DEL","uin":5,"curNum":3})", "UserList *", true},
        {R"({"cmd":"CHAT_TEXT","src_uin":4294967295,"src_nick":"甲","des_uin":0,"des_nick":"所有人","text":[{"t":"你好"}],"bSecret":true,"des_stampUrl":"d","src_stampUrl":"s"})",
         R"(ChatText 4294967295 甲 0 所有人 [{"t":"你好"}] 1 d s)", true},
        {R"({"cmd":"SELF_SYSMSG","arr":[{"t":"a"}]})", R"(SystemMessage [{"t":"a"}])", true},
        {R"({"cmd":"PUBLIC_SYSMSG","arr":[{"t":"b"}]})", R"(SystemMessage [{"t":"b"}])", true},
        {R"({"cmd":"SELF_SYSMSG_DIALOG","str":"道具"})", "SystemDialog 道具", true},
        {R"({"cmd":"SMALLVIDEO","mic1":{"uin":1,"nick":"a"}})", "SmallMic *", true},
        {R"({"cmd":"MAINVIDEO","op":"TOP","uin":9})", "MainMic *", true},
        {R"({"cmd":"LOGINOLD","msg":"旧版"})", "LogOld 旧版", true},
        {R"({"cmd":"CMD_PersonalMic","op":"MIC_OPEN","micuin":5})", "PersonalMicOpen 5", true},
        {R"({"cmd":"CMD_PersonalMic","op":"MIC_CONNECT","micuin":6})", "PersonalMicOpen 6", true},
        {R"({"cmd":"CMD_PersonalMic","op":"MIC_CLOSE","micuin":7})", "PersonalMicClose 7", true},
        {R"({"cmd":"CMD_PersonalMic","op":"MIC_WHAT","micuin":7})", nullptr, true},
        {R"({"cmd":"CMD_MOD_PATH","z":1,"a":2})", "ModPath *", true},
        {R"({"cmd":"CMD_MOD","msg":{"cmd":"CMD_GIFT","msg":{"cmd":"SEND_GIFT","num":1}}})",
         "ModCmd *", true},
        {R"({"cmd":"CMD_MODNOTIFY","z":1})", "ModNotify *", true},
        {R"({"cmd":"CMD_MODLIST","z":1})", "ModList *", true},
        {R"({"cmd":"CMD_MODENTER_FALSE","z":1})", "EnterGameFail *", true},
        {R"({"cmd":"CMD_MODINVITE","z":1})", "GameInvite *", true},
        {R"({"cmd":"CMD_DICE","num":3,"src_uin":1,"pf":true})", "Dice *", true},
        {R"({"cmd":"CMD_NOT_KNOWN","z":1})", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Both settings are run, so the callback is shown not to depend on whether the session
        // wants ReceiveJSON.
        for (const bool listening : {false, true}) {
            FakeLayer f;
            f.session.wantsReceive = listening;
            f.start();
            f.last->deliver(std::string_view(c.message));
            QStringList expected;
            if (c.call) {
                QString call = QString::fromUtf8(c.call);
                // Only the star is cut off and the space before it stays: "ModList *" becomes
                // "ModList " followed by the message as it was delivered. This also shows that the
                // handler passes the record on with its keys in order.
                if (call.endsWith('*'))
                    call = call.chopped(1) + QString::fromUtf8(c.message);
                expected << call;
            }
            // Appended after the callback, because the order of the two is part of what is
            // compared.
            if (c.receiveJSON && listening)
                expected << "ReceiveJSON " + QString::fromUtf8(c.message);
            EXPECT_EQ(f.session.calls, expected);
        }
    }
}

// The session wants ReceiveJSON here, so its absence from the list is down to the echo itself and
// not to the setting.
TEST(CommandLayer, EchoReplyReachesTheSessionWithoutReceiveJSON) {
    FakeTime clock;
    FakeLayer f;
    f.session.wantsReceive = true;
    f.start();
    // The reply is dated 250 ms before the faked now, and the last number of the call is that
    // difference. With the real clock, the time spent between building and delivering it would be
    // added.
    Json reply{{"cmd", "CMD_ECHO"}, {"id", 1}, {"date", clock.wallMs() - 250}};
    f.last->deliver(reply);
    EXPECT_EQ(f.session.calls, QStringList{"Echo 1 0 250"});
}

// The expected names are read from the layer's own table, so this proves that the table is
// registered completely and in order, not that its entries are right. The number 28 is checked in
// the test of a second start.
TEST(CommandLayer, RegistersTheTwentyEightHandlersInTableOrder) {
    FakeLayer f;
    f.start();
    QStringList expected;
    for (const char* c : ktv_ws_ex::kServerCommands)
        expected << QString::fromLatin1(c);
    EXPECT_EQ(f.last->commands(), expected);
    EXPECT_EQ(f.last->args.roomid, 12u);
    EXPECT_EQ(f.last->args.session, QStringLiteral("sess-key-1"));
}

// Until a start has made a transport, ktvManager() is null, and sends and close have to put up
// with that.
TEST(CommandLayer, SendsAndCloseBeforeTheFirstLogInDoNothing) {
    ktv_ws_ex layer;
    layer.SendChatText(Json::array(), 0, false);
    layer.SendJSON(QStringLiteral(R"({"cmd":"X"})"));
    // The envelope has its msg object, so it is the lack of a transport, not of a record, that
    // stops this gift.
    layer.SendGift("rose", 1, 1, "1", 1, parsed(R"({"cmd":"CMD_MOD","msg":{}})"));
    layer.close();
    EXPECT_EQ(layer.ktvManager(), nullptr);
    // Without a factory a start makes nothing and later sends still do nothing.
    layer.setTransportFactory(nullptr);
    RecordingSession s;
    // The address and session are given as usual; only the factory is missing, and the start has
    // to end without a transport and without telling the session.
    layer.start("ws://h/client", "1", "k", 1, false, "", "n", &s);
    layer.SendDice(false);
    EXPECT_EQ(layer.ktvManager(), nullptr);
    EXPECT_TRUE(s.calls.isEmpty());
}

// The old transport must be told to close, cut off from the session and kept alive until control
// is back in the event loop, in the same start that puts a new one in its place.
TEST(CommandLayer, ASecondStartClosesAndSilencesTheOldTransport) {
    FakeLayer f;
    f.start();
    // The guarded pointer becomes null when the transport is deleted, which lets the test tell a
    // replaced transport from a deleted one. It is taken now because the next start changes
    // f.last.
    QPointer<FakeTransport> old = f.last;
    f.start(13);
    ASSERT_NE(f.last, old);
    // The old transport has to be alive still, as the lines below read from it and deliver through
    // it.
    ASSERT_TRUE(old);

    // The old server got "CS_CLOSE"; its synchronous close report reached nobody.
    EXPECT_EQ(old->closeCalls, 1);
    EXPECT_EQ(old->written, std::vector<std::string>{R"({"cmd":"CS_CLOSE"})"});
    EXPECT_TRUE(old->detached());
    // Unlike a close() asked for by the caller, this one shows the session neither SendJSON nor
    // HandleClose.
    EXPECT_TRUE(f.session.calls.isEmpty());

    // Later messages of the old server are ignored even if it still delivers them.
    old->deliver(std::string_view(R"({"cmd":"CHAT_TEXT","src_uin":1})"));
    // A late close report matters most here: let through, it would tell the session that its new
    // connection had ended.
    old->deliver(std::string_view(R"({"cmd":"HANDLE_CLOSE","dispath":true,"server":1})"));
    EXPECT_TRUE(f.session.calls.isEmpty());

    EXPECT_EQ(f.last->commands().size(), 28);
    EXPECT_EQ(f.last->args.roomid, 13u);
    // Shows that the silence above belongs to the old transport alone, since the same session
    // hears the new one.
    f.last->deliver(std::string_view(R"({"cmd":"LOGINOLD","msg":"m"})"));
    EXPECT_EQ(f.session.calls, QStringList{"LogOld m"});

    // The old transport goes on a later turn, not inside the start.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
}

// A second close() finds the transport closed and adds no call, so the count stays at the two from
// the first. The later half starts a log-in while the old transport is still in the middle of
// delivering a message; deleting it at that moment would destroy an object whose method is still
// running.
TEST(CommandLayer, CloseReportsOnceAndAStartInsideAHandlerIsSafe) {
    FakeLayer f;
    f.start();
    f.layer.close();
    EXPECT_EQ(f.session.calls, (QStringList{R"(SendJSON {"cmd":"CS_CLOSE"})", "HandleClose 1 2"}));
    // A closed transport stays in place and writes nothing.
    f.layer.SendDice(true);
    EXPECT_EQ(f.last->written, std::vector<std::string>{R"({"cmd":"CS_CLOSE"})"});
    f.layer.close();
    EXPECT_EQ(f.session.calls.size(), 2);

    // The session logs in again from inside a failure callback of the current transport.
    struct Relogin : RecordingSession {
        FakeLayer* f = nullptr;
        void OnRcvLoginFail(const QString& flag, const QString& msg) override {
            // Recorded first, then the new start, which replaces the transport that is calling
            // this method.
            RecordingSession::OnRcvLoginFail(flag, msg);
            f->start(14);
        }
    } again;
    // Has to be set before the failure is delivered, as the callback goes through this pointer.
    again.f = &f;
    // The layer is started directly, so that this session gets the calls instead of the fixture's
    // own.
    f.layer.start("ws://h/client", "1", "k", 12, false, "", "n", &again);
    QPointer<FakeTransport> first = f.last;
    first->deliver(std::string_view(R"({"cmd":"LOGIN_FAIL","flag":"108","msg":"x"})"));
    // The replacement is in place as soon as deliver returns: room 14 comes from the start in the
    // callback, not from the 12 given above.
    EXPECT_NE(f.last, first);
    EXPECT_EQ(f.last->args.roomid, 14u);
    // No event loop runs in this test, so the pending deletion is carried out by hand; after it
    // the guarded pointer must be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
}

} // namespace
