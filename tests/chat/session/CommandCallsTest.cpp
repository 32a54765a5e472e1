/*
 * Runs the sending methods of ktv_Chat one after another through a table and checks what leaves
 * for the server. For a logged-in session, a case names the call, the exact JSON text it must
 * write, or null when its argument check must stop it, and whether the session raises a "SendJSON"
 * event for it. The loop clears the recorded writes and events, makes the call, compares both, and
 * then checks that the session's own lists and room data are untouched. All cases share one
 * session, so a change made by an early call would also show in later ones.
 */
#include "SessionFixture.h"

#include "chat/model/RoomInfo.h"

#include <functional>

namespace {

using CommandCalls = SessionTest;

// One row of the table. `written` is compared as text, so key order and number format count:
// fields have to appear in the order the method adds them.
struct CallCase {
    const char* name;
    std::function<void(ktv_Chat&)> call;
    const char* written; // null: nothing is written
    // Separate from `written` because the two can differ: a "CMD_GAME" envelope goes out without
    // an announcement.
    bool announced;      // "SendJSON" is raised on the session
};

TEST_F(CommandCalls, EachCallWritesItsCommandAfterItsCheck) {
    // The caller supplies the envelope; SendGift adds the gift's details as "msg" inside the inner
    // object, beside its "cmd".
    const Json gift{{"cmd", "CMD_MOD"}, {"msg", {{"cmd", "CMD_GIFT"}}}};
    // Nested three deep because RequestAuth writes into the innermost "msg", here an empty object.
    // Being const, it goes unchanged into both cases that use it.
    const Json game{{"cmd", "CMD_GAME"},
                    {"msg", {{"cmd", "G"}, {"msg", {{"cmd", "play"}, {"msg", Json::object()}}}}}};
    // Several rows sit on the edge of a check. SetMainMicRule takes 1 to 3, so 0 and 4 write
    // nothing, and the member calls drop 0 and -1. SendReqUserList turns a count of 0, -5 or none
    // into 10 but keeps 30. Numbers given as doubles are cut to whole ones, 43.9 to 43 and 20.7 to
    // 20, and 4294967295 must survive, which a signed 32-bit value could not hold.
    // SendPersonalMicDisConnect and SendPersonMicClose write the same text.
    const CallCase cases[] = {
        {"SendChatText",
         [](ktv_Chat& c) {
             // The text travels as a JSON array inside the command, not as a quoted string.
             c.SendChatText(Json::array({Json{{"t", "hi"}}}), 7, true);
         },
         R"({"cmd":"CHAT_TEXT","des_uin":7,"text":[{"t":"hi"}],"bSecret":true})", true},
        {"SendReqMic", [](ktv_Chat& c) { c.SendReqMic(1, 42); },
         R"({"cmd":"SMALLVIDEO","op":"UP","index":1,"desuin":42})", true},
        {"SendMicDown", [](ktv_Chat& c) { c.SendMicDown(2, 43.9); },
         R"({"cmd":"SMALLVIDEO","op":"DOWN","index":2,"desuin":43})", true},
        {"SendReqMainMic", [](ktv_Chat& c) { c.SendReqMainMic(4294967295.0); },
         R"({"cmd":"MAINVIDEO","op":"UP","desuin":4294967295})", true},
        {"SendDownMainMic", [](ktv_Chat& c) { c.SendDownMainMic(9); },
         R"({"cmd":"MAINVIDEO","op":"DOWN","desuin":9})", true},
        {"SendGift", [&](ktv_Chat& c) { c.SendGift("rose", 7, 3, "gcmd", 1, gift); },
         R"({"cmd":"CMD_MOD","msg":{"cmd":"CMD_GIFT","msg":{"cmd":"SEND_GIFT","num":3,"des_uin":7,)"
         R"("des_nick":7,"giftname":"rose","giftcmd":"gcmd","gifttype":1}}})",
         true},
        {"SendStamp", [](ktv_Chat& c) { c.SendStamp("7", "2", "9"); },
         R"({"cmd":"STAMP","des_uin":"7","type":"2","id":"9"})", true},
        {"SendDice", [](ktv_Chat& c) { c.SendDice(true); }, R"({"cmd":"CMD_DICE","pf":true})",
         true},
        {"SendReqUserList 0", [](ktv_Chat& c) { c.SendReqUserList(20, 0); },
         R"({"cmd":"CMD_LIST_DYNAMIC","totalNum":20,"reqNum":10})", true},
        {"SendReqUserList -5", [](ktv_Chat& c) { c.SendReqUserList(20, -5); },
         R"({"cmd":"CMD_LIST_DYNAMIC","totalNum":20,"reqNum":10})", true},
        {"SendReqUserList default", [](ktv_Chat& c) { c.SendReqUserList(20); },
         R"({"cmd":"CMD_LIST_DYNAMIC","totalNum":20,"reqNum":10})", true},
        {"SendReqUserList 30", [](ktv_Chat& c) { c.SendReqUserList(20.7, 30); },
         R"({"cmd":"CMD_LIST_DYNAMIC","totalNum":20,"reqNum":30})", true},
        {"SendRoomStatus", [](ktv_Chat& c) { c.SendRoomStatus(3); },
         R"({"cmd":"CMD_ROOM_STATUS","status":3})", true},
        {"SendRoomName", [](ktv_Chat& c) { c.SendRoomName("n", "d", "p", "60", "w"); },
         R"({"cmd":"CMD_SEND_ROOMNAME","name":"n","descripe":"d","pwd":"p","captime":"60","salutatory":"w"})",
         true},
        {"SendAddDel_Member_Manager_Deney",
         [](ktv_Chat& c) { c.SendAddDel_Member_Manager_Deney(1, 3, 0); },
         R"({"cmd":"CMD_ADDDEL_MANAGER_MEMBER_DENEY","adddel":1,"type":3,"uin":0})", true},
        {"SetMainMicRule 0", [](ktv_Chat& c) { c.SetMainMicRule(0); }, nullptr, false},
        {"SetMainMicRule 4", [](ktv_Chat& c) { c.SetMainMicRule(4); }, nullptr, false},
        {"SetMainMicRule 1", [](ktv_Chat& c) { c.SetMainMicRule(1); },
         R"({"cmd":"MAINVIDEO","op":"SET","index":1})", true},
        {"SetMainMicRule 3", [](ktv_Chat& c) { c.SetMainMicRule(3); },
         R"({"cmd":"MAINVIDEO","op":"SET","index":3})", true},
        {"AddMainMicMember 0", [](ktv_Chat& c) { c.AddMainMicMember(0); }, nullptr, false},
        {"AddMainMicMember -1", [](ktv_Chat& c) { c.AddMainMicMember(-1); }, nullptr, false},
        {"AddMainMicMember 5", [](ktv_Chat& c) { c.AddMainMicMember(5); },
         R"({"cmd":"MAINVIDEO","op":"MADD","uin":5})", true},
        {"DelMainMicMember 0", [](ktv_Chat& c) { c.DelMainMicMember(0); }, nullptr, false},
        {"DelMainMicMember -1", [](ktv_Chat& c) { c.DelMainMicMember(-1); }, nullptr, false},
        {"DelMainMicMember 5", [](ktv_Chat& c) { c.DelMainMicMember(5); },
         R"({"cmd":"MAINVIDEO","op":"MDEL","uin":5})", true},
        {"SendRequestPlugin", [&](ktv_Chat& c) { c.SendRequestPlugin(game); },
         R"({"cmd":"CMD_GAME","msg":{"cmd":"G","msg":{"cmd":"play","msg":{}}}})", false},
        {"SendRequestPlugin without cmd",
         [](ktv_Chat& c) {
             // An envelope without "cmd" is dropped, and nothing is announced either. SendJSON in
             // the next row announces its "CMD_GAME" text, whereas the same command sent through
             // SendRequestPlugin is silent.
             c.SendRequestPlugin(Json{{"msg", 1}});
         },
         nullptr, false},
        {"SendJSON", [](ktv_Chat& c) { c.SendJSON(R"({"cmd":"CMD_GAME","msg":{}})"); },
         R"({"cmd":"CMD_GAME","msg":{}})", true},
        {"SendJSON empty", [](ktv_Chat& c) { c.SendJSON(""); }, nullptr, false},
        {"SendTopMic", [](ktv_Chat& c) { c.SendTopMic(2); }, R"({"cmd":"CMD_MICTOP","index":2})",
         true},
        {"SendDelMic", [](ktv_Chat& c) { c.SendDelMic(2); }, R"({"cmd":"CMD_MICDEL","index":2})",
         true},
        {"SendBroadCast",
         [](ktv_Chat& c) {
             // The object is embedded under "str" as JSON, despite the key's name.
             c.SendBroadCast(Json{{"t", "b"}});
         },
         R"({"cmd":"CMD_SEND_BROADCAST","str":{"t":"b"}})", true},
        {"SendRoomChatPermit", [](ktv_Chat& c) { c.SendRoomChatPermit(1, 2); },
         R"({"cmd":"CMD_SEND_CHATPERMIT","type":1,"permit":2})", true},
        {"SendPersonalMicConnect", [](ktv_Chat& c) { c.SendPersonalMicConnect(7); },
         R"({"cmd":"CMD_PersonalMic","op":"MIC_CONNECT","micuin":7})", true},
        {"SendPersonalMicDisConnect", [](ktv_Chat& c) { c.SendPersonalMicDisConnect(7); },
         R"({"cmd":"CMD_PersonalMic","op":"MIC_CLOSE","micuin":7})", true},
        {"SendPersonMicClose", [](ktv_Chat& c) { c.SendPersonMicClose(7); },
         R"({"cmd":"CMD_PersonalMic","op":"MIC_CLOSE","micuin":7})", true},
        {"SendPersonMicOpen", [](ktv_Chat& c) { c.SendPersonMicOpen(); },
         R"({"cmd":"CMD_PersonalMic","op":"MIC_OPEN"})", true},
        {"UpdateEmotion", [](ktv_Chat& c) { c.UpdateEmotion(); }, R"({"cmd":"CMD_ADD_EMOTION"})",
         true},
        {"UpdateHead", [](ktv_Chat& c) { c.UpdateHead(); }, R"({"cmd":"CMD_UPLOAD_ICON_IMG"})",
         true},
        {"RequestAuth", [&](ktv_Chat& c) { c.RequestAuth(game); },
         R"({"cmd":"CMD_GAME","msg":{"cmd":"G","msg":{"cmd":"play","msg":{"cmd":"CMD_AUTH"}}}})",
         false},
        {"RequestAuth without inner msg",
         [](ktv_Chat& c) {
             // With no inner "msg" there is no place for the "CMD_AUTH" entry, so the call gives
             // up instead of building the missing levels.
             c.RequestAuth(Json{{"cmd", "CMD_GAME"}});
         },
         nullptr, false},
        {"RequestModList",
         [](ktv_Chat& c) {
             // "cmd" is added to the caller's object and so comes after "a" in the text. A null
             // Json, as in the next row, is not turned into an object: nothing is written.
             c.RequestModList(Json{{"a", 1}});
         },
         R"({"a":1,"cmd":"CMD_MODLIST"})", true},
        {"RequestModList none", [](ktv_Chat& c) { c.RequestModList(Json()); }, nullptr, false},
        {"EnterGame",
         [](ktv_Chat& c) {
             c.EnterGame(Json{{"a", 1}});
         },
         R"({"a":1,"cmd":"CMD_MODENTER"})", true},
        {"GameInvite",
         [](ktv_Chat& c) {
             c.GameInvite(Json{{"a", 1}});
         },
         R"({"a":1,"cmd":"CMD_MODINVITE"})", true},
        {"GameInviteAccept",
         [](ktv_Chat& c) {
             // This call, GameInvite and EnterGame build their command as RequestModList does and
             // differ in the "cmd" they add.
             c.GameInviteAccept(Json{{"a", 1}});
         },
         R"({"a":1,"cmd":"CMD_MODINVITE_ACCEPT"})", true},
        {"SendKick", [](ktv_Chat& c) { c.SendKick(8); }, R"({"cmd":"CMD_KICK","desuin":8})", true},
        {"SendFreeKick", [](ktv_Chat& c) { c.SendFreeKick(8); },
         R"({"cmd":"CMD_FREE_KICK","desuin":8,"op":"single"})", true},
        {"SendFreeAllKick", [](ktv_Chat& c) { c.SendFreeAllKick(); },
         R"({"cmd":"CMD_FREE_KICK","op":"all"})", true},
    };
    login();
    // Gives the session a filled user list, so that a call that cleared or altered it would be
    // noticed. The length expected below is 3, one row more than this message lists.
    server().deliver(R"({"cmd":"USERLIST","op":"LIST","list":[{"uin":1},{"uin":2}]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing both records also removes what the log-in and the user list left behind, so the
        // first case starts as empty as the others.
        server().written.clear();
        events.clear();
        c.call(chat);
        // The whole list is compared, so a call that wrote its command twice would fail as well.
        if (c.written)
            EXPECT_EQ(server().written, QStringList{QString::fromUtf8(c.written)});
        else
            EXPECT_TRUE(server().written.isEmpty()) << server().written.join(' ').toStdString();
        if (c.announced) {
            // Has to be an ASSERT, since events[0] is read next and must exist. A failure here
            // ends the test, and the remaining cases are not run.
            ASSERT_EQ(eventTypes(), QStringList{QStringLiteral("SendJSON")});
            // The event has to carry the same text that was written, character for character.
            EXPECT_EQ(toText(events[0].param, "jsonStr"), server().written.value(0));
        } else {
            EXPECT_TRUE(events.empty()) << eventTypes().join(',').toStdString();
        }
        // Calls change no session state; the server answers or relays.
        EXPECT_EQ(chat.userList().length(), 3);
        // The microphone calls are requests: AddMainMicMember(5) and SetMainMicRule(3) leave the
        // local allow list empty and the rule at 0.
        EXPECT_EQ(chat.mainMicAllowList().length(), 0);
        EXPECT_EQ(chat.roomInfo()._micRule.get(), 0);
    }
}

} // namespace
