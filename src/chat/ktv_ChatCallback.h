#pragma once

#include "platform/core/Json.h"

#include <QString>

#include <cstdint>

// What the command layer (ktv_ws_ex) tells the chat session: one operation per server command,
// plus the transport's two traffic notices. The chat session implements every operation.
//
// Values are read from the message as they come: a missing field passes as the missing JSON
// value (json::missing()), as empty text, or as 0, depending on the parameter's type. Numbers
// typed here are converted with the JS rules of toU32/toI32/toText/toBool; user and room
// numbers are unsigned 32-bit.
//
// The command layer may be closed or restarted (ktv_ws_ex::close/start) from inside any of
// these operations; the operations must not assume the transport is still current afterwards.
class ktv_ChatCallback {
public:
    virtual ~ktv_ChatCallback() = default;

    // "LOGIN_SUCESS": the whole message ("uin", "nick", "bTourists"); the keep-alive has started.
    virtual void OnRcvLoginSucess(const Json& message) = 0;
    // "LOGIN_FAIL": "flag" (as text: 102 and "102" both give "102"), "msg".
    virtual void OnRcvLoginFail(const QString& flag, const QString& msg) = 0;
    // "DISPATCH_FAIL": "FlagString".
    virtual void OnRcvDisPatchFail(const QString& FlagString) = 0;
    // The transport's local notices: "dispath" (the dispatch answer had arrived) and "server"
    // (the number of chat servers it offered).
    virtual void OnHandleClose(bool dispath, uint32_t server) = 0;
    virtual void OnHandleError(bool dispath, uint32_t server) = 0;
    // "SEND_ROOMINFO".
    virtual void OnRcvRoomInfo(int32_t status, uint32_t id, const QString& name,
                               const QString& passwd, const QString& description,
                               int32_t publictalkstat, int32_t privatetalkstat, int32_t captime,
                               const QString& salutatory, const QString& bgUrl,
                               int32_t bgalign) = 0;
    // "SEND_MEMBER_MANAGER_DENEY": a new record holding just "member", "manager" and "deney"
    // (each as received; a missing one is left out of the record).
    virtual void OnRcvMemberManagerDeney(const Json& record) = 0;
    // "SEND_SVRADDRINFO": "svrInfo" (array of {"name", "addr", "port"}, as received; see
    // SvrInfoEntry::fromJson) and the three channel numbers.
    virtual void OnRcvSvrAddrInfo(const Json& svrInfo, uint32_t main, uint32_t mng1,
                                  uint32_t mng2) = 0;
    // "BROADCAST": the "data" value.
    virtual void OnRcvBroadCast(const Json& data) = 0;
    // "CMD_KMONEY": "kmoney" as received (number or numeric text).
    virtual void OnRcvKMoney(const Json& kmoney) = 0;
    // "CMD_RESMONEY": "resmoney" as received.
    virtual void OnRcvResMoney(const Json& resmoney) = 0;
    // "USERLIST": the whole message ("op", "curNum", "list", "user", "uin").
    virtual void UpdateUserList(const Json& message) = 0;
    // "CHAT_TEXT": "text" is the array of chat segments as received.
    virtual void OnRcvChatText(uint32_t src_uin, const QString& src_nick, uint32_t des_uin,
                               const QString& des_nick, const Json& text, bool bSecret,
                               const QString& des_stampUrl, const QString& src_stampUrl) = 0;
    // A keep-alive reply: the answered echo's "id" as text, the replies out of sequence so far,
    // and the measured delay in milliseconds.
    virtual void OnRcvEcho(const QString& id, int32_t error, int32_t ping) = 0;
    // "SELF_SYSMSG" and "PUBLIC_SYSMSG": the "arr" value (an array of chat segments).
    virtual void OnRcvSystemMessage(const Json& arr) = 0;
    // "SELF_SYSMSG_DIALOG": "str".
    virtual void OnRcvSystemDialogMessage(const QString& str) = 0;
    // "SMALLVIDEO" and "MAINVIDEO": the whole message.
    virtual void OnRcvSmallMic(const Json& message) = 0;
    virtual void OnRcvMainMic(const Json& message) = 0;
    // "LOGINOLD": "msg".
    virtual void OnRcvLogOld(const QString& msg) = 0;
    // "CMD_PersonalMic": op "MIC_OPEN" or "MIC_CONNECT", and op "MIC_CLOSE"; "micuin".
    virtual void OnRcvPersonalMicOpen(uint32_t micuin) = 0;
    virtual void OnRcvPersonalMicClose(uint32_t micuin) = 0;
    // Module and game traffic, the dice: the whole message, keys in received order.
    virtual void OnRcvModPath(const Json& message) = 0;
    virtual void OnRcvModCmd(const Json& message) = 0;
    virtual void OnRcvModNotify(const Json& message) = 0;
    virtual void OnRcvModList(const Json& message) = 0;
    virtual void OnRcvEnterGameFail(const Json& message) = 0;
    virtual void OnRcvGameInvite(const Json& message) = 0;
    virtual void OnRcvDice(const Json& message) = 0;

    // A command was written to the room server (after the keep-alive noted the traffic).
    virtual void OnRcvSendJSON(const QString& jsonStr) = 0;
    // A handled command was received, serialised again. Only called while the session says it
    // wants it (see wantsReceiveJSON), so nobody pays for the text when no one listens.
    virtual void OnRcvJSON(const QString& jsonStr) = 0;
    // Whether the session has listeners for "ReceiveJSON" right now.
    [[nodiscard]] virtual bool wantsReceiveJSON() const { return false; }
};
