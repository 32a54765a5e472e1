#pragma once

#include "chat/ChatUserList.h"
#include "chat/ktv_ChatCallback.h"
#include "chat/model/UserInfo.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Json.h"
#include "platform/core/ObservableList.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class ChatFormatInfo;
class DeviceInfo;
class GiftObject;
class HallObject;
class MyInfo;
class RoomCase;
class RoomInfo;
class ServerAddrInfo;
class SiteInfo;
class SiteListInfo;
class StampInfo;
class UpdateInfo;
class VideoInfo;
class ktv_ws_ex;

// The chat session: the one object through which every screen reaches the room server, and the
// holder of the app's shared state (the room's users, mic queue, member lists, stamps and
// broadcasts; the room, service, mic slot, account, chat input, device, upgrade, site and hall
// records). It lives for the whole run; getInstance() creates it on first use.
//
// Promises:
// - every record and list is created with the session and never replaced, so views may bind to
//   them for the whole run;
// - login and logout reset exactly the per-room state (lists, room and service records, stamp
//   state); the account, chat input, device, upgrade, site and hall records, the site and
//   category lists, the log-in status and the mic slots survive;
// - each server command changes the lists first and then sends its event (ktv_ChatEvent, on the
//   session itself), except "MemberManager", which is sent before the member lists are refilled;
// - nothing of an earlier log-in's traffic, nor a stamp catalogue answer of an earlier room or
//   an abandoned request, reaches the current room's state;
// - command calls made before the first login write nothing.
class ktv_Chat : public EventDispatcher, private ktv_ChatCallback {
public:
    [[nodiscard]] static ktv_Chat& getInstance();

    // Tests make sessions of their own; the app uses getInstance() only.
    ktv_Chat();
    ~ktv_Chat() override;
    ktv_Chat(const ktv_Chat&) = delete;
    ktv_Chat& operator=(const ktv_Chat&) = delete;

    // ---- build settings ---------------------------------------------------------------------
    // The web root, ending in "/": callers append service paths; stamp icons are relative to it.
    [[nodiscard]] static QString urlDomain();
    // The game-list service of the room screen.
    [[nodiscard]] static QString gamePluginDomain();
    [[nodiscard]] static QString softwareVersion();

    // ---- life -------------------------------------------------------------------------------
    // Per-room reset, then a new log-in; the outcome arrives as "LoginSuccess", "LoginFail",
    // "Handle_close" or "Handle_error".
    void login(const QString& url, const QString& uin, const QString& session, uint32_t roomid,
               bool capFlag, const QString& pwd, const QString& nick = {});
    // Ends the connection, then the per-room reset.
    void logout();

    // ---- lists ------------------------------------------------------------------------------
    [[nodiscard]] ChatUserList& userList();
    [[nodiscard]] ObservableList<UserInfo>& micList();
    [[nodiscard]] ObservableList<UserInfo>& manaList();
    [[nodiscard]] ObservableList<Json>& broadcastMsg();
    [[nodiscard]] ObservableList<GiftObject>& giftList();
    [[nodiscard]] ObservableList<GiftObject>& unitList();
    [[nodiscard]] ObservableList<GiftObject>& gameList();
    [[nodiscard]] ObservableList<StampInfo>& stampList();
    // User numbers as the server sent them.
    [[nodiscard]] ObservableList<Json>& allowList();
    [[nodiscard]] ObservableList<Json>& blackList();
    [[nodiscard]] ObservableList<Json>& roomManager();
    [[nodiscard]] ObservableList<Json>& mainMicAllowList();
    [[nodiscard]] ObservableList<SiteListInfo>& siteList();
    [[nodiscard]] ObservableList<RoomCase>& castList();

    // ---- records ----------------------------------------------------------------------------
    [[nodiscard]] RoomInfo& roomInfo();
    [[nodiscard]] ServerAddrInfo& serverAddrInfo();
    [[nodiscard]] VideoInfo& videoInfo();
    [[nodiscard]] MyInfo& myInfo();
    [[nodiscard]] ChatFormatInfo& chatFormat();
    [[nodiscard]] DeviceInfo& deviceInfo();
    [[nodiscard]] UpdateInfo& updateInfo();
    [[nodiscard]] SiteInfo& siteInfo();
    [[nodiscard]] HallObject& hallInfoObject();

    [[nodiscard]] bool userLoginStatus() const;
    void setUserLoginStatus(bool signedIn);

    // ---- reads ------------------------------------------------------------------------------
    [[nodiscard]] uint32_t roomID() const;
    // The record of the first row the user list shows with this number; otherwise a new default
    // record that no list holds.
    [[nodiscard]] UserInfoPtr getuserInfo(uint32_t uin) const;
    // The icon address of the stamp; empty for id 0 or an unknown id.
    [[nodiscard]] QString getStampUrl(uint32_t stampId) const;

    // ---- command calls ----------------------------------------------------------------------
    // User numbers that callers hold as reals are converted to unsigned 32-bit integers here.
    void SendChatText(const Json& text, uint32_t desUin, bool bSecret);
    void SendReqMic(int32_t index, double uin);
    void SendMicDown(int32_t index, double uin);
    void SendReqMainMic(double uin);
    void SendDownMainMic(double uin);
    void SendGift(const QString& giftname, uint32_t desUin, int32_t num, const QString& giftcmd,
                  int32_t gifttype, const Json& envelope);
    void SendStamp(const QString& desUin, const QString& type, const QString& id);
    void SendDice(bool pf);
    // reqNum of 0 or less (or not a number) asks for 10.
    void SendReqUserList(double totalNum, double reqNum = 10);
    void SendRoomStatus(int32_t status);
    void SendRoomName(const QString& name, const QString& description, const QString& pwd,
                      const QString& captime, const QString& salutatory);
    void SendAddDel_Member_Manager_Deney(int32_t adddel, int32_t type, uint32_t uin);
    // Only rules 1 to 3 are sent.
    void SetMainMicRule(int32_t index);
    // Only numbers above 0 are sent.
    void AddMainMicMember(double uin);
    void DelMainMicMember(double uin);
    void SendRequestPlugin(const Json& message);
    // Empty text is not sent.
    void SendJSON(const QString& text);
    void SendTopMic(int32_t index);
    void SendDelMic(int32_t index);
    void SendBroadCast(const Json& value);
    void SendRoomChatPermit(int32_t type, int32_t permit);
    void SendPersonalMicConnect(uint32_t uin);
    void SendPersonalMicDisConnect(uint32_t uin);
    void SendPersonMicOpen();
    void SendPersonMicClose(uint32_t uin);
    void UpdateEmotion();
    void UpdateHead();
    void RequestAuth(const Json& message);
    void RequestModList(const Json& message);
    void EnterGame(const Json& message);
    void GameInvite(const Json& message);
    void GameInviteAccept(const Json& message);
    void SendKick(double uin);
    void SendFreeKick(double uin);
    void SendFreeAllKick();

    // The command layer, for tests that watch its transport.
    [[nodiscard]] ktv_ws_ex& commandLayer();

private:
    // ---- server commands -----------------------------------------------------------------
    // Only the command layer calls these, through the callback interface it was handed: a
    // holder of the session can't fake a server command.
    void OnRcvLoginSucess(const Json& message) override;
    void OnRcvLoginFail(const QString& flag, const QString& msg) override;
    void OnRcvDisPatchFail(const QString& FlagString) override;
    void OnHandleClose(bool dispath, uint32_t server) override;
    void OnHandleError(bool dispath, uint32_t server) override;
    void OnRcvRoomInfo(int32_t status, uint32_t id, const QString& name, const QString& passwd,
                       const QString& description, int32_t publictalkstat, int32_t privatetalkstat,
                       int32_t captime, const QString& salutatory, const QString& bgUrl,
                       int32_t bgalign) override;
    void OnRcvMemberManagerDeney(const Json& record) override;
    void OnRcvSvrAddrInfo(const Json& svrInfo, uint32_t main, uint32_t mng1,
                          uint32_t mng2) override;
    void OnRcvBroadCast(const Json& data) override;
    void OnRcvKMoney(const Json& kmoney) override;
    void OnRcvResMoney(const Json& resmoney) override;
    void UpdateUserList(const Json& message) override;
    void OnRcvChatText(uint32_t src_uin, const QString& src_nick, uint32_t des_uin,
                       const QString& des_nick, const Json& text, bool bSecret,
                       const QString& des_stampUrl, const QString& src_stampUrl) override;
    void OnRcvEcho(const QString& id, int32_t error, int32_t ping) override;
    void OnRcvSystemMessage(const Json& arr) override;
    void OnRcvSystemDialogMessage(const QString& str) override;
    void OnRcvSmallMic(const Json& message) override;
    void OnRcvMainMic(const Json& message) override;
    void OnRcvLogOld(const QString& msg) override;
    void OnRcvPersonalMicOpen(uint32_t micuin) override;
    void OnRcvPersonalMicClose(uint32_t micuin) override;
    void OnRcvModPath(const Json& message) override;
    void OnRcvModCmd(const Json& message) override;
    void OnRcvModNotify(const Json& message) override;
    void OnRcvModList(const Json& message) override;
    void OnRcvEnterGameFail(const Json& message) override;
    void OnRcvGameInvite(const Json& message) override;
    void OnRcvDice(const Json& message) override;
    void OnRcvSendJSON(const QString& jsonStr) override;
    void OnRcvJSON(const QString& jsonStr) override;
    [[nodiscard]] bool wantsReceiveJSON() const override;
    // Offered for completeness; the command layer sends public system messages through
    // OnRcvSystemMessage.
    void OnRcvPublicSystemMessage(const Json& arr);

    struct State;

    void resetRoom();
    void send(const QString& type, Json param);

    // Manager records of one user-list page, replaced in one change after the page.
    using ManagerBatch = std::vector<std::pair<uint32_t, UserInfoPtr>>;
    void UserList_Insert(const Json& entry, ManagerBatch* managers = nullptr);
    void UserList_Modify(const Json& entry);
    void UserList_Del(uint32_t uin);
    void VideoUser_Insert(const Json& entry);
    void replaceManager(uint32_t uin, UserInfoPtr record);
    void MicList_Insert(const Json& entry);
    void MicList_Fill(const Json& entries);
    void MicList_Del(const Json& uin);
    void MicList_Top(const Json& uin);
    void mainMicAllowFill(const Json& numbers);
    void mainMicAllowAdd(const Json& uin);
    void mainMicAllowDel(const Json& uin);

    void requestStamps(const QString& addr);
    void abandonStampRequest();
    void takeStamps(const Json& answer);

    std::unique_ptr<State> d;
};
