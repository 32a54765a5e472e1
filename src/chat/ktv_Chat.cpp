/*
 * Holds the state of one room session and stands between the command layer and the views. Server
 * messages arrive through the OnRcv and OnHandle methods, which update the lists and records in
 * State, send a ktv_ChatEvent or VideoUpdateEvent, or do both. Orders from the views go the other
 * way, through the Send methods and their like to ktv_ws_ex. The user list, mic queue and manager
 * list can share one UserInfo record, so a change made in place shows in each. login and logout
 * both clear the room through resetRoom.
 */
#include "chat/ktv_Chat.h"

#include "BuildConfig.h"
#include "chat/StampCatalogueRequest.h"
#include "chat/KeyedList.h"
#include "chat/ListBatch.h"
#include "chat/event/VideoUpdateEvent.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/ktv_ws_ex.h"
#include "chat/model/ChatFormatInfo.h"
#include "chat/model/DeviceInfo.h"
#include "chat/model/FieldConvert.h"
#include "chat/model/HallObject.h"
#include "chat/model/MyInfo.h"
#include "chat/model/RoomInfo.h"
#include "chat/model/ServerAddrInfo.h"
#include "chat/model/SiteInfo.h"
#include "chat/model/SiteListInfo.h"
#include "chat/model/SortListUserInfo.h"
#include "chat/model/StampInfo.h"
#include "chat/model/SvrInfoEntry.h"
#include "chat/model/UpdateInfo.h"
#include "chat/model/VideoInfo.h"
#include "model/GiftObject.h"
#include "model/RoomCase.h"
#include "platform/core/Hosts.h"
#include "platform/core/ProcessWide.h"
#include "platform/net/UrlPolicy.h"

#include <QHostAddress>
#include <QUrl>

#include <bit>
#include <cmath>

namespace {

// The web services of a real deployment are reached over TLS; the local stand-in backend on a
// loopback host speaks plain http.
QString webScheme(const QString& hostAndPort) {
    // The leading slashes make QUrl read the text as host and port, so "localhost:8080" gives
    // "localhost" and the port doesn't disturb the comparison.
    const QString host = QUrl(QStringLiteral("//") + hostAndPort).host();
    const QHostAddress address(host);
    const bool loopback =
        host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
    return loopback ? QStringLiteral("http") : QStringLiteral("https");
}

QString rootOf(const QString& host) {
    return webScheme(host) + QStringLiteral("://") + host;
}

const QString kEveryoneNick = QStringLiteral("所有人");
constexpr double kEveryoneOrder = 9999;

uint32_t uinOf(const UserInfo& user) {
    return user._uin.get();
}

// Main-mic numbers as the server sent them compare as numbers ("5" is 5, -0 is 0); a value that
// is no number (NaN) compares as itself. The key: the number, or for NaN the JSON text.
struct NumberKey {
    double number = 0;
    std::string text;

    explicit NumberKey(const Json& v)
        : number(toReal(v)) {
        // -0 and 0 compare equal but differ in their bits, which the hash reads. Storing a plain 0
        // keeps equal keys on equal hashes, as the hash containers require.
        if (std::isnan(number))
            text = json::write(v);
        else if (number == 0)
            number = 0; // -0 and 0 are one number
    }
    // NaN never equals itself, so such keys are compared by their text; otherwise an item stored
    // under one could never be found or removed again.
    bool operator==(const NumberKey& o) const {
        return std::isnan(number) ? std::isnan(o.number) && text == o.text : number == o.number;
    }
    struct Hash {
        size_t operator()(const NumberKey& k) const {
            if (std::isnan(k.number))
                return std::hash<std::string>()(k.text);
            // The bits of the number, mixed (user numbers differ in their low mantissa bits).
            auto h = std::bit_cast<uint64_t>(k.number);
            h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
            h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
            return static_cast<size_t>(h ^ (h >> 31));
        }
    };
};

// The value when it is an array, else an empty one; never a copy.
const Json& array(const Json& v) {
    // Static, so the returned reference outlives the call. When v is an array the result is v
    // itself and lives only as long as v does.
    static const Json kEmpty = Json::array();
    return v.is_array() ? v : kEmpty;
}

// A received value for an event parameter; a missing key becomes null so the parameter can be
// written out again.
Json present(const Json& v) {
    return v.is_discarded() ? Json() : v;
}

} // namespace

// All that the session holds. Members are destroyed in reverse order, so stampRequest goes before
// the lists its answer would fill, and ws goes last.
struct ktv_Chat::State {
    std::unique_ptr<ktv_ws_ex> ws = std::make_unique<ktv_ws_ex>();

    ChatUserList userList;
    // Both keyed lists find a record by its current _uin. Records put in from userList are the
    // rows' own, not copies.
    KeyedList<UserInfo, uint32_t> micList{uinOf};
    KeyedList<UserInfo, uint32_t> manaList{uinOf};
    ObservableList<Json> broadcastMsg;
    ObservableList<GiftObject> giftList;
    ObservableList<GiftObject> unitList;
    ObservableList<GiftObject> gameList;
    ObservableList<StampInfo> stampList;
    ObservableList<Json> allowList;
    ObservableList<Json> blackList;
    ObservableList<Json> roomManager;
    // Keyed by NumberKey, so an allowed number is found whether the server sent it as 5 or "5",
    // while the list keeps the value as it came.
    KeyedList<Json, NumberKey, NumberKey::Hash> mainMicAllowList{
        [](const Json& v) { return NumberKey(v); }};
    ObservableList<SiteListInfo> siteList;
    ObservableList<RoomCase> castList;

    RoomInfo roomInfo;
    ServerAddrInfo serverAddrInfo;
    VideoInfo videoInfo;
    MyInfo myInfo;
    ChatFormatInfo chatFormat;
    DeviceInfo deviceInfo;
    UpdateInfo updateInfo;
    SiteInfo siteInfo;
    HallObject hallInfoObject;

    bool userLoginStatus = false;
    // False until takeStamps has the catalogue. Each record built from a server entry gets the
    // value of that moment, and takeStamps brings the records of the earlier rows up to date.
    bool bDisplayStamp = false;

    StampCatalogueRequest stampRequest;

    UserInfoPtr managerOf(uint32_t uin) const { return manaList.firstOf(uin); }
    UserInfoPtr queuedOf(uint32_t uin) const { return micList.firstOf(uin); }
};

ktv_Chat& ktv_Chat::getInstance() {
    return processWide([] { return new ktv_Chat(); });
}

ktv_Chat::ktv_Chat()
    : d(std::make_unique<State>()) {}

ktv_Chat::~ktv_Chat() {
    // Stops the answer first, while the lists that takeStamps writes to still exist.
    abandonStampRequest();
}

// Ends in a slash, so takeStamps can append a stamp's relative path directly.
QString ktv_Chat::urlDomain() {
    return rootOf(hosts::webRoot()) + QLatin1Char('/');
}

QString ktv_Chat::gamePluginDomain() {
    return rootOf(hosts::gameList()) + QStringLiteral("/lorimo/lorimo/lorimo_api.php");
}

QString ktv_Chat::softwareVersion() {
    return QString::fromLatin1(buildconfig::kVersion);
}

// ---- life ---------------------------------------------------------------------------------

void ktv_Chat::login(const QString& url, const QString& uin, const QString& session,
                     uint32_t roomid, bool capFlag, const QString& pwd, const QString& nick) {
    // Comes first: it clears the last room's rows and cancels its stamp request, and it releases
    // roomInfo, so the new room number has to be set after it.
    resetRoom();
    d->myInfo._bTourists = false;
    d->ws->start(url, uin, session, roomid, capFlag, pwd, nick, this);
    d->roomInfo._roomID = roomid;
    // Higher _order values come first in the list.
    d->userList.setSort(
        [](const SortListUserInfo& a, const SortListUserInfo& b) {
            return sortorder::descending(a._order.get(), b._order.get());
        },
        {QStringLiteral("_order")});
    auto everyone = std::make_shared<SortListUserInfo>();
    // Under the descending sort, 9999 puts this row above those with a smaller order.
    everyone->_order = kEveryoneOrder;
    // The row for everyone has user number 0, so getuserInfo(0) returns this record while the row
    // is shown.
    everyone->_data = std::make_shared<UserInfo>(0, 0, QString(), 0, kEveryoneNick);
    d->userList.addUserRow(std::move(everyone));
}

void ktv_Chat::logout() {
    // The connection is closed before the room's data is cleared. myInfo, videoInfo and
    // userLoginStatus aren't touched by resetRoom.
    d->ws->close();
    resetRoom();
}

// Empties what belongs to one room. siteList, castList and the records about the user and the
// device aren't room data and stay.
void ktv_Chat::resetRoom() {
    // The next room's records must start without stamps until that room's own catalogue has come.
    d->bDisplayStamp = false;
    // An answer still on its way belongs to the old room; if it came later, takeStamps would add
    // its stamps to the new room's list.
    abandonStampRequest();
    d->serverAddrInfo.release();
    d->roomInfo.Release();
    // Rows a pane's filter hides must go as well.
    d->userList.clearFilter();
    d->userList.removeAll();
    d->micList.removeAll();
    d->manaList.removeAll();
    d->broadcastMsg.removeAll();
    d->giftList.removeAll();
    d->unitList.removeAll();
    d->gameList.removeAll();
    d->stampList.removeAll();
    d->allowList.removeAll();
    d->blackList.removeAll();
    d->roomManager.removeAll();
    d->mainMicAllowList.removeAll();
}

// The event lives only for this call, so a listener that needs its data later must copy it.
void ktv_Chat::send(const QString& type, Json param) {
    ktv_ChatEvent e(type, std::move(param));
    dispatchEvent(e);
}

// ---- accessors ----------------------------------------------------------------------------

ChatUserList& ktv_Chat::userList() {
    return d->userList;
}
// Handed out as the plain list type. Items a caller adds or removes still reach the key index,
// because the list reports them through its virtual hooks.
ObservableList<UserInfo>& ktv_Chat::micList() {
    return d->micList;
}
ObservableList<UserInfo>& ktv_Chat::manaList() {
    return d->manaList;
}
ObservableList<Json>& ktv_Chat::broadcastMsg() {
    return d->broadcastMsg;
}
ObservableList<GiftObject>& ktv_Chat::giftList() {
    return d->giftList;
}
ObservableList<GiftObject>& ktv_Chat::unitList() {
    return d->unitList;
}
ObservableList<GiftObject>& ktv_Chat::gameList() {
    return d->gameList;
}
ObservableList<StampInfo>& ktv_Chat::stampList() {
    return d->stampList;
}
ObservableList<Json>& ktv_Chat::allowList() {
    return d->allowList;
}
ObservableList<Json>& ktv_Chat::blackList() {
    return d->blackList;
}
ObservableList<Json>& ktv_Chat::roomManager() {
    return d->roomManager;
}
ObservableList<Json>& ktv_Chat::mainMicAllowList() {
    return d->mainMicAllowList;
}
ObservableList<SiteListInfo>& ktv_Chat::siteList() {
    return d->siteList;
}
ObservableList<RoomCase>& ktv_Chat::castList() {
    return d->castList;
}
RoomInfo& ktv_Chat::roomInfo() {
    return d->roomInfo;
}
ServerAddrInfo& ktv_Chat::serverAddrInfo() {
    return d->serverAddrInfo;
}
VideoInfo& ktv_Chat::videoInfo() {
    return d->videoInfo;
}
MyInfo& ktv_Chat::myInfo() {
    return d->myInfo;
}
ChatFormatInfo& ktv_Chat::chatFormat() {
    return d->chatFormat;
}
DeviceInfo& ktv_Chat::deviceInfo() {
    return d->deviceInfo;
}
UpdateInfo& ktv_Chat::updateInfo() {
    return d->updateInfo;
}
SiteInfo& ktv_Chat::siteInfo() {
    return d->siteInfo;
}
HallObject& ktv_Chat::hallInfoObject() {
    return d->hallInfoObject;
}
bool ktv_Chat::userLoginStatus() const {
    return d->userLoginStatus;
}
void ktv_Chat::setUserLoginStatus(bool signedIn) {
    d->userLoginStatus = signedIn;
}
// The command layer is made with State and never replaced, so the reference holds as long as the
// session.
ktv_ws_ex& ktv_Chat::commandLayer() {
    return *d->ws;
}

uint32_t ktv_Chat::roomID() const {
    return d->roomInfo._roomID;
}

// Never returns null. A number that is unknown, hidden by the list's filter or without a record
// gives a new blank record that belongs to no list, so changes made to it show nowhere.
UserInfoPtr ktv_Chat::getuserInfo(uint32_t uin) const {
    if (auto row = d->userList.shownRowOf(uin))
        if (auto record = row->_data.get())
            return record;
    return std::make_shared<UserInfo>();
}

QString ktv_Chat::getStampUrl(uint32_t stampId) const {
    // Number 0 stands for no stamp. A number missing from the catalogue, or asked for before the
    // catalogue has come, gives an empty text as well.
    if (stampId == 0)
        return {};
    const auto stamp = d->stampList.findSource(
        [stampId](const StampInfo& s) { return s._StampID.get() == stampId; });
    return stamp ? stamp->_StampIco.get() : QString();
}

// ---- user list ----------------------------------------------------------------------------

void ktv_Chat::replaceManager(uint32_t uin, UserInfoPtr record) {
    // The old record goes first, so manaList holds one record per number, as replaceToEnd assumes.
    // The new one goes to the end.
    if (auto old = d->managerOf(uin))
        d->manaList.removeItem(old);
    d->manaList.addItem(std::move(record));
}

// Adds a user or replaces the one with the same number. With managers given, a manager's record is
// only collected there, and the caller puts the whole page into manaList in one step; without it,
// manaList changes at once.
void ktv_Chat::UserList_Insert(const Json& entry, ManagerBatch* managers) {
    // The record converts "uin" and "order" as the row needs them.
    auto record = UserInfo::fromServerEntry(entry, d->bDisplayStamp);
    const uint32_t uin = record->_uin;
    // Looks among hidden rows too. With shownRowOf, a user hidden by a filter would be missed and
    // end up in the list twice.
    if (auto old = d->userList.rowOf(uin))
        d->userList.removeItem(old);
    auto row = std::make_shared<SortListUserInfo>();
    row->_order = record->_order.get();
    row->_data = record;
    d->userList.addUserRow(row);
    // A value that is no number fails this test, so such a user isn't made a manager.
    if (toReal(entry, "manager") > 0) {
        // The row has its own reference to the record by now, so this last one can be moved. A
        // number that repeats in a page is settled by replaceToEnd, which keeps the last.
        if (managers)
            managers->emplace_back(uin, std::move(record));
        else
            replaceManager(uin, std::move(record));
    }
}

// Changes the row and its record in place rather than replacing them, so a mic queue that holds
// the same record shows the new values too.
void ktv_Chat::UserList_Modify(const Json& entry) {
    const uint32_t uin = toU32(entry, "uin");
    if (auto row = d->userList.rowOf(uin)) {
        row->_order = field::sortKey(json::field(entry, "order"));
        if (auto record = row->_data.get())
            record->assignServerEntry(entry, d->bDisplayStamp);
        // The list watches the row's fields, not the name or other details inside the record, so
        // it has to be told that this row changed.
        d->userList.itemUpdated(row);
    }
    // Runs even when the user has no row. The manager list gets a new record of its own here, not
    // the row's.
    if (toReal(entry, "manager") > 0)
        replaceManager(uin, UserInfo::fromServerEntry(entry, d->bDisplayStamp));
}

// Takes the user out of the user list and the manager list, each on its own, so a manager without
// a row is removed too. The mic queue isn't touched; its entries leave by the main-mic message's
// own DEL.
void ktv_Chat::UserList_Del(uint32_t uin) {
    if (auto row = d->userList.rowOf(uin))
        d->userList.removeItem(row);
    if (auto m = d->managerOf(uin))
        d->manaList.removeItem(m);
}

void ktv_Chat::VideoUser_Insert(const Json& entry) {
    const uint32_t uin = toU32(entry, "uin");
    // A user already listed stays as is. The entry may be a thin one, as OnRcvSmallMic builds it
    // from a number, a nick and an order, and would overwrite better data.
    if (d->userList.rowOf(uin))
        return;
    auto record = UserInfo::fromServerEntry(entry, d->bDisplayStamp);
    auto row = std::make_shared<SortListUserInfo>();
    row->_order = field::sortKey(json::field(entry, "order"));
    row->_data = record;
    d->userList.addUserRow(row);
    if (toReal(entry, "manager") > 0)
        replaceManager(uin, record);
}

void ktv_Chat::UpdateUserList(const Json& message) {
    // The server's count for the whole room, which can be larger than the number of rows received
    // so far.
    d->roomInfo._curNum = toU32(message, "curNum");
    const QString op = toText(message, "op");
    if (op == QLatin1String("LIST")) {
        // One notice for the whole page, not one per user.
        const Json& list = array(json::field(message, "list"));
        // An upper limit, as users already held are replaced rather than added: 300 rows held and
        // a page of 50 reserve 350, even if 20 of the 50 are known.
        d->userList.reserve(static_cast<size_t>(d->userList.sourceLength()) + list.size());
        ManagerBatch managers;
        d->userList.beginBatch();
        for (const auto& entry : list)
            UserList_Insert(entry, &managers);
        // Done before the user list's batch ends, so whoever is told of the new page finds the
        // manager list already in step with it.
        replaceToEnd(d->manaList, managers, uinOf);
        d->userList.endBatch();
    } else if (op == QLatin1String("ADD")) {
        UserList_Insert(json::field(message, "user"));
    } else if (op == QLatin1String("MOD")) {
        UserList_Modify(json::field(message, "user"));
    } else if (op == QLatin1String("DEL")) {
        UserList_Del(toU32(message, "uin"));
    }
    // Sent after each message, even one with an unknown op. The count is the list's own length, in
    // which the row for everyone is included while shown, not the server's curNum.
    send(ktv_ChatEvent::USERLIST, Json{{"curNum", d->userList.length()}});
}

// ---- mic queue and main-mic allow list ------------------------------------------------------

void ktv_Chat::MicList_Insert(const Json& entry) {
    const uint32_t uin = toU32(entry, "uin");
    // A user who queues again loses the old place and goes to the end. The removal happens even
    // when the number has no row and nothing is added after it.
    if (auto old = d->queuedOf(uin))
        d->micList.removeItem(old);
    // The queue takes the row's own record, so a later UserList_Modify shows in the queue as well.
    // A user who isn't listed can't be queued.
    if (auto row = d->userList.rowOf(uin))
        if (auto record = row->_data.get())
            d->micList.addItem(record);
}

// A number that isn't queued is ignored.
void ktv_Chat::MicList_Del(const Json& uin) {
    if (auto q = d->queuedOf(toU32(uin)))
        d->micList.removeItem(q);
}

void ktv_Chat::MicList_Top(const Json& uin) {
    auto q = d->queuedOf(toU32(uin));
    if (!q)
        return;
    // The queue has no sort, so its order is the order added: rebuild it with q in front.
    std::vector<UserInfoPtr> order = d->micList.sourceItems();
    // Taken out of its old place before it goes in front, or it would stand in the queue twice: A,
    // B, C with C on top becomes C, A, B.
    std::erase(order, q);
    order.insert(order.begin(), q);
    // The batch turns the clearing and refilling into one change, so no view sees an empty queue
    // in between.
    d->micList.beginBatch();
    d->micList.removeAll();
    d->micList.addAll(order);
    d->micList.endBatch();
}

void ktv_Chat::MicList_Fill(const Json& entries) {
    ManagerBatch queued;
    for (const auto& entry : array(entries)) {
        const uint32_t uin = toU32(entry, "uin");
        UserInfoPtr record;
        if (auto row = d->userList.rowOf(uin))
            record = row->_data.get();
        // A number with no listed user still takes that user out of the queue.
        queued.emplace_back(uin, std::move(record));
    }
    // Merges rather than replaces: a queue of 1, 2, 3 and a message with 2, 4 give 1, 3, 2, 4, or
    // 1, 3, 2 when user 4 isn't listed.
    replaceToEnd(d->micList, queued, uinOf);
}

void ktv_Chat::mainMicAllowFill(const Json& numbers) {
    std::vector<std::pair<NumberKey, std::shared_ptr<Json>>> incoming;
    incoming.reserve(array(numbers).size());
    for (const auto& n : array(numbers))
        incoming.emplace_back(NumberKey(n), std::make_shared<Json>(present(n)));
    // Hash is the last template argument and can't be deduced, so the ones before it are spelled
    // out too. For the values 5 and "5" in one message the key is the same, and only the later one
    // is kept.
    replaceToEnd<Json, NumberKey, NumberKey (*)(const Json&), NumberKey::Hash>(
        d->mainMicAllowList, incoming, [](const Json& v) { return NumberKey(v); });
}

void ktv_Chat::mainMicAllowAdd(const Json& uin) {
    // Removing first keeps one item per number and moves a number that is added again to the end.
    mainMicAllowDel(uin);
    d->mainMicAllowList.addItem(std::make_shared<Json>(present(uin)));
}

void ktv_Chat::mainMicAllowDel(const Json& uin) {
    // Compared as numbers, so a delete for "5" also removes an item that was sent as 5. A number
    // that isn't held changes nothing.
    if (auto n = d->mainMicAllowList.firstOf(NumberKey(uin)))
        d->mainMicAllowList.removeItem(n);
}

// ---- handlers -----------------------------------------------------------------------------

void ktv_Chat::OnRcvLoginSucess(const Json& message) {
    // The event carries the number and nick as the server sent them, with null for a missing one,
    // while myInfo gets the converted number.
    Json param{{"uin", present(json::field(message, "uin"))},
               {"nick", present(json::field(message, "nick"))}};
    // Set before the event goes out, so a LOGINSUCCESS listener can already read who is signed in
    // and whether as a tourist.
    d->myInfo._Uin = toU32(message, "uin");
    d->myInfo._bTourists = toBool(message, "bTourists");
    send(ktv_ChatEvent::LOGINSUCCESS, std::move(param));
}

void ktv_Chat::OnRcvLoginFail(const QString& flag, const QString& msg) {
    send(ktv_ChatEvent::LOGINFAIL, Json{{"flag", jsonText(flag)}, {"msg", jsonText(msg)}});
}

void ktv_Chat::OnRcvDisPatchFail(const QString& FlagString) {
    send(ktv_ChatEvent::DISPATCHFAIL, Json{{"str", jsonText(FlagString)}});
}

// Only passes the news on. The room's lists aren't cleared here; resetRoom does that at the next
// login or logout.
void ktv_Chat::OnHandleClose(bool dispath, uint32_t server) {
    send(ktv_ChatEvent::HANDLE_CLOSE, Json{{"status", dispath}, {"server", server}});
}

void ktv_Chat::OnHandleError(bool dispath, uint32_t server) {
    send(ktv_ChatEvent::HANDLE_ERROR, Json{{"status", dispath}, {"server", server}});
}

void ktv_Chat::OnRcvRoomInfo(int32_t status, uint32_t /*id*/, const QString& name,
                             const QString& passwd, const QString& description,
                             int32_t publictalkstat, int32_t privatetalkstat, int32_t captime,
                             const QString& salutatory, const QString& bgUrl, int32_t /*bgalign*/) {
    // The room number stays the one given to login.
    RoomInfo& r = d->roomInfo;
    r._roomPic = bgUrl;
    r._name = name;
    r._description = description;
    r._salutatory = salutatory;
    r._captime = captime;
    r._password = passwd;
    r._privatetalkstat = privatetalkstat;
    r._publictalkstat = publictalkstat;
    r._status = status;
}

void ktv_Chat::OnRcvMemberManagerDeney(const Json& record) {
    // Goes out before the lists are refilled, so a listener must take the numbers from the event:
    // allowList, blackList and roomManager still hold the old ones at this point.
    send(ktv_ChatEvent::MEMBERMANAGER, present(record));
    // Each list is replaced as one change. A key that is missing or holds no array leaves its list
    // empty rather than as it was.
    auto refill = [&](ObservableList<Json>& list, std::string_view key) {
        list.beginBatch();
        list.removeAll();
        for (const auto& n : array(json::field(record, key)))
            list.addItem(std::make_shared<Json>(n));
        list.endBatch();
    };
    refill(d->allowList, "member");
    refill(d->blackList, "deney");
    refill(d->roomManager, "manager");
}

void ktv_Chat::OnRcvSvrAddrInfo(const Json& svrInfo, uint32_t main, uint32_t mng1, uint32_t mng2) {
    // The channels are taken from every message, the service addresses below only while
    // _bMediaStreamAddr is unset.
    d->roomInfo._mainChannel = main;
    d->roomInfo._mng1Channel = mng1;
    d->roomInfo._mng2Channel = mng2;
    ServerAddrInfo& s = d->serverAddrInfo;
    if (s._bMediaStreamAddr)
        return;
    // Set before the entries are read, so a repeated message neither replaces the addresses nor
    // fetches the stamps again.
    s._bMediaStreamAddr = true;
    for (const auto& raw : array(svrInfo)) {
        // Entries are told apart by name. One with another name is skipped, and of two with the
        // same name the later one counts.
        SvrInfoEntry e = SvrInfoEntry::fromJson(raw);
        if (e.name == QLatin1String("roomServer"))
            s._roomServerObject = e;
        else if (e.name == QLatin1String("giftlist"))
            s._giftListObject = e;
        else if (e.name == QLatin1String("emotionList"))
            s._emotionObject = e;
        else if (e.name == QLatin1String("gamelist"))
            s._inviteGameObject = e;
    }
    // Without an emotionList entry no catalogue is fetched and bDisplayStamp stays false.
    if (s._emotionObject)
        requestStamps(s._emotionObject->addr);
}

void ktv_Chat::OnRcvBroadCast(const Json& data) {
    // Stored before the event is sent, so a BROADCAST listener finds the message in the list
    // already. The list grows until resetRoom empties it.
    d->broadcastMsg.addItem(std::make_shared<Json>(present(data)));
    send(ktv_ChatEvent::BROADCAST, present(data));
}

// Only stores the amount in myInfo; no ktv_ChatEvent is sent from here. OnRcvResMoney does the
// reverse: it sends its value and stores nothing.
void ktv_Chat::OnRcvKMoney(const Json& kmoney) {
    d->myInfo._Money = toU32(kmoney);
}

void ktv_Chat::OnRcvResMoney(const Json& resmoney) {
    send(ktv_ChatEvent::RESMONEY, Json{{"str", present(resmoney)}});
}

void ktv_Chat::OnRcvChatText(uint32_t src_uin, const QString& src_nick, uint32_t des_uin,
                             const QString& des_nick, const Json& text, bool bSecret,
                             const QString& des_stampUrl, const QString& src_stampUrl) {
    // The session keeps no chat history: the line exists only in this event, so a view that wants
    // to show it later has to store it.
    send(ktv_ChatEvent::CHATTEXT, Json{{"srcuin", src_uin},
                                       {"srcnick", jsonText(src_nick)},
                                       {"desuin", des_uin},
                                       {"desnick", jsonText(des_nick)},
                                       {"textObj", present(text)},
                                       {"bSecret", bSecret},
                                       {"des_stampurl", jsonText(des_stampUrl)},
                                       {"src_stampurl", jsonText(src_stampUrl)}});
}

void ktv_Chat::OnRcvEcho(const QString& id, int32_t error, int32_t ping) {
    send(ktv_ChatEvent::ECHO, Json{{"packnum", jsonText(id)}, {"errnum", error}, {"ping", ping}});
}

void ktv_Chat::OnRcvSystemMessage(const Json& arr) {
    send(ktv_ChatEvent::PRIVATESYSTEMMESSAGE, Json{{"arr", present(arr)}});
}

void ktv_Chat::OnRcvPublicSystemMessage(const Json& arr) {
    send(ktv_ChatEvent::PUBLICSYSTEMMESSAGE, Json{{"arr", present(arr)}});
}

void ktv_Chat::OnRcvSystemDialogMessage(const QString& str) {
    send(ktv_ChatEvent::DAOJUSYSTEMMESSAGE, Json{{"str", jsonText(str)}});
}

void ktv_Chat::OnRcvSmallMic(const Json& message) {
    // Sets one small mic slot from the message. A missing key is handled like a freed mic, so a
    // message that names only mic1 empties the lower slot.
    auto fill = [&](SmallVideoInfo& slot, std::string_view key) {
        const Json& holder = json::field(message, key);
        slot._micindex = 0;
        // A holder that isn't a record leaves the mic free.
        if (!holder.is_object()) {
            slot._nick.clear();
            slot._uin = 0;
            return;
        }
        slot._nick = toText(holder, "nick");
        slot._uin = toU32(holder, "uin");
        // Makes sure the holder has a row, so look-ups by number find a name. Order 1 and no
        // manager field mean a low place in the list and no entry in the manager list.
        VideoUser_Insert(Json{{"uin", json::field(holder, "uin")},
                              {"nick", json::field(holder, "nick")},
                              {"order", 1}});
    };
    fill(d->videoInfo._upVideoInfo, "mic1");
    fill(d->videoInfo._downVideoInfo, "mic2");
    // Sent once, after both slots are set, so a listener never reads one new slot beside an old
    // one.
    VideoUpdateEvent e(VideoUpdateEvent::VIDEOUPDATE_EVENT, VideoUpdateEvent::SMALLVIDEOSTATUC);
    VideoUpdateEvent::videoUpdateDispatcher().dispatchEvent(e);
}

// The op decides which part changes: STATUS the main slot, the ones beginning with M the allow
// list, SET the mic rule, and the rest the queue. Only STATUS sends a VideoUpdateEvent; the list
// changes are announced by the lists themselves. An unknown op does nothing.
void ktv_Chat::OnRcvMainMic(const Json& message) {
    const QString op = toText(message, "op");
    if (op == QLatin1String("STATUS")) {
        MainVideoInfo& slot = d->videoInfo._mainVideoInfo;
        slot._status = op;
        slot._time = toText(message, "tdis");
        const Json& holder = json::field(message, "mainVideo");
        if (holder.is_object()) {
            slot._uin = toU32(holder, "uin");
            slot._nick = toText(holder, "nick");
            // The holder's full record is passed on, so, unlike on the small mics, the server's
            // order and manager values count for a new row.
            VideoUser_Insert(holder);
        } else {
            slot._uin = 0;
            slot._nick.clear();
        }
        VideoUpdateEvent e(VideoUpdateEvent::VIDEOUPDATE_EVENT, VideoUpdateEvent::MAINVIDEO);
        VideoUpdateEvent::videoUpdateDispatcher().dispatchEvent(e);
    } else if (op == QLatin1String("MADD")) {
        mainMicAllowAdd(json::field(message, "uin"));
    } else if (op == QLatin1String("MDEL")) {
        mainMicAllowDel(json::field(message, "uin"));
    } else if (op == QLatin1String("MLIST")) {
        mainMicAllowFill(json::field(message, "list"));
    } else if (op == QLatin1String("SET")) {
        // Taken as the server sends it; the range check in SetMainMicRule covers only outgoing
        // orders.
        d->roomInfo._micRule = toI32(message, "index");
    } else if (op == QLatin1String("LIST")) {
        MicList_Fill(json::field(message, "list"));
    } else if (op == QLatin1String("ADD")) {
        MicList_Insert(json::field(message, "user"));
    } else if (op == QLatin1String("TOP")) {
        MicList_Top(json::field(message, "uin"));
    } else if (op == QLatin1String("DEL")) {
        MicList_Del(json::field(message, "uin"));
    }
}

void ktv_Chat::OnRcvLogOld(const QString& msg) {
    send(ktv_ChatEvent::LOGOLD, Json{{"str", jsonText(msg)}});
}

void ktv_Chat::OnRcvPersonalMicOpen(uint32_t micuin) {
    send(ktv_ChatEvent::PERSONALMICOPEN, Json{{"micuin", micuin}});
}

void ktv_Chat::OnRcvPersonalMicClose(uint32_t micuin) {
    send(ktv_ChatEvent::PERSONALMICCLOSE, Json{{"micuin", micuin}});
}

// This and the five handlers after it keep nothing and pass the whole message on; a missing one
// becomes null.
void ktv_Chat::OnRcvModPath(const Json& message) {
    send(ktv_ChatEvent::MODEPATH, present(message));
}
void ktv_Chat::OnRcvModCmd(const Json& message) {
    send(ktv_ChatEvent::MODCMD, present(message));
}
void ktv_Chat::OnRcvModNotify(const Json& message) {
    send(ktv_ChatEvent::MODNOTIFY, present(message));
}
void ktv_Chat::OnRcvModList(const Json& message) {
    send(ktv_ChatEvent::MODLIST, present(message));
}
void ktv_Chat::OnRcvEnterGameFail(const Json& message) {
    send(ktv_ChatEvent::ENTERGAMEFAIL, present(message));
}
void ktv_Chat::OnRcvGameInvite(const Json& message) {
    send(ktv_ChatEvent::GAMEINVITE, present(message));
}

void ktv_Chat::OnRcvDice(const Json& message) {
    auto value = [&](std::string_view key) { return present(json::field(message, key)); };
    const Json& pf = json::field(message, "pf");
    // A pf that is missing or null becomes an empty text; other values, false among them, pass as
    // they came.
    send(ktv_ChatEvent::DICE, Json{{"num", value("num")},
                                   {"src_uin", value("src_uin")},
                                   {"src_nick", value("src_nick")},
                                   {"src_stampid", value("src_stampid")},
                                   {"pf", pf.is_null() || pf.is_discarded() ? Json("") : pf}});
}

void ktv_Chat::OnRcvSendJSON(const QString& jsonStr) {
    send(ktv_ChatEvent::SENDJSON, Json{{"jsonStr", jsonText(jsonStr)}});
}

void ktv_Chat::OnRcvJSON(const QString& jsonStr) {
    send(ktv_ChatEvent::RECVJSON, Json{{"jsonStr", jsonText(jsonStr)}});
}

// Lets the caller find out whether a RECVJSON event would be heard at all before it goes to the
// cost of writing a message out as text.
bool ktv_Chat::wantsReceiveJSON() const {
    return hasEventListener(ktv_ChatEvent::RECVJSON);
}

// ---- stamp catalogue ----------------------------------------------------------------------

void ktv_Chat::abandonStampRequest() {
    d->stampRequest.cancel();
}

void ktv_Chat::requestStamps(const QString& addr) {
    // The callback uses this object directly. That holds because the request belongs to State and
    // the destructor cancels it before anything else.
    d->stampRequest.start(addr, [this](const Json& catalogue) { takeStamps(catalogue); });
}

// Takes the catalogue as groups of stamps, each with a type and a "List" array. A group without
// such an array is skipped, and the others still count. The group's type number and name are
// copied into each of its stamps.
void ktv_Chat::takeStamps(const Json& answer) {
    const QString root = urlDomain();
    std::vector<std::shared_ptr<StampInfo>> stamps;
    for (const auto& type : answer) {
        const Json& list = json::field(type, "List");
        if (!list.is_array())
            continue;
        for (const auto& s : list)
            stamps.push_back(std::make_shared<StampInfo>(
                toText(s, "StampExpire"), root + toText(s, "StampIco"), toU32(s, "StampID"),
                toU32(type, "TypeID"), toText(type, "TypeName"), toU32(s, "StampMoney"),
                toText(s, "StampName")));
    }
    // Appends without clearing: resetRoom has emptied the list before the room's catalogue is
    // requested.
    d->stampList.addAll(stamps);
    // The flag covers the records built from now on, and the loop below those already in the user
    // list; without either, part of the users would show no stamps.
    d->bDisplayStamp = true;
    // Goes through the source items, so rows hidden by a filter are brought up to date too and are
    // right when they are shown again.
    for (const auto& row : d->userList.sourceItems())
        if (auto record = row->_data.get())
            record->_bDisplayStamp = true;
    // The change was made inside the records, which the list doesn't watch for this field, so the
    // views need an explicit refresh.
    d->userList.refresh();
}

// ---- command calls ------------------------------------------------------------------------

void ktv_Chat::SendChatText(const Json& text, uint32_t desUin, bool bSecret) {
    d->ws->SendChatText(text, desUin, bSecret);
}
// User numbers come in as double from the views; toU32 turns them into the form the command layer
// takes.
void ktv_Chat::SendReqMic(int32_t index, double uin) {
    d->ws->SendReqMic(index, toU32(uin));
}
void ktv_Chat::SendMicDown(int32_t index, double uin) {
    d->ws->SendMicDown(index, toU32(uin));
}
void ktv_Chat::SendReqMainMic(double uin) {
    d->ws->SendReqMainMic(toU32(uin));
}
void ktv_Chat::SendDownMainMic(double uin) {
    d->ws->SendDownMainMic(toU32(uin));
}
void ktv_Chat::SendGift(const QString& giftname, uint32_t desUin, int32_t num,
                        const QString& giftcmd, int32_t gifttype, const Json& envelope) {
    d->ws->SendGift(giftname, desUin, num, giftcmd, gifttype, envelope);
}
void ktv_Chat::SendStamp(const QString& desUin, const QString& type, const QString& id) {
    d->ws->SendStamp(desUin, type, id);
}
void ktv_Chat::SendDice(bool pf) {
    d->ws->SendDice(pf);
}
void ktv_Chat::SendReqUserList(double totalNum, double reqNum) {
    // Written as a negation so that NaN is caught along with 0 and negative counts: each of them
    // asks for 10 users.
    if (!(reqNum > 0))
        reqNum = 10;
    d->ws->SendReqUserList(toI32(totalNum), toI32(reqNum));
}
void ktv_Chat::SendRoomStatus(int32_t status) {
    d->ws->SendRoomStatus(status);
}
void ktv_Chat::SendRoomName(const QString& name, const QString& description, const QString& pwd,
                            const QString& captime, const QString& salutatory) {
    d->ws->SendRoomName(name, description, pwd, captime, salutatory);
}
void ktv_Chat::SendAddDel_Member_Manager_Deney(int32_t adddel, int32_t type, uint32_t uin) {
    d->ws->SendAddDel_Member_Manager_Deney(adddel, type, uin);
}
void ktv_Chat::SetMainMicRule(int32_t index) {
    // Rules 1 to 3 are sent; 0, 4 or anything else is dropped without a notice to the caller.
    if (index < 1 || index > 3)
        return;
    d->ws->SetMainMicRule(index);
}
void ktv_Chat::AddMainMicMember(double uin) {
    // Checked as given: a negative number must not wrap into a huge user number.
    if (!(uin > 0))
        return;
    // The negated test above stops NaN too, since NaN > 0 is false.
    d->ws->AddMainMicMember(toU32(uin));
}
void ktv_Chat::DelMainMicMember(double uin) {
    // Same rule as for adding: 0, -1 and NaN are dropped before the conversion.
    if (!(uin > 0))
        return;
    d->ws->DelMainMicMember(toU32(uin));
}
void ktv_Chat::SendRequestPlugin(const Json& message) {
    d->ws->SendRequestPlugin(message);
}
void ktv_Chat::SendJSON(const QString& text) {
    // An empty text holds no message, so nothing is sent.
    if (text.isEmpty())
        return;
    d->ws->SendJSON(text);
}
void ktv_Chat::SendTopMic(int32_t index) {
    d->ws->SendTopMic(index);
}
void ktv_Chat::SendDelMic(int32_t index) {
    d->ws->SendDelMic(index);
}
void ktv_Chat::SendBroadCast(const Json& value) {
    d->ws->SendBroadCast(value);
}
void ktv_Chat::SendRoomChatPermit(int32_t type, int32_t permit) {
    d->ws->SendRoomChatPermit(type, permit);
}
void ktv_Chat::SendPersonalMicConnect(uint32_t uin) {
    d->ws->SendPersonalMicConnect(uin);
}
void ktv_Chat::SendPersonalMicDisConnect(uint32_t uin) {
    d->ws->SendPersonalMicDisConnect(uin);
}
void ktv_Chat::SendPersonMicOpen() {
    d->ws->SendPersonMicOpen();
}
// Sends the same order as SendPersonalMicDisConnect, so closing one's mic and disconnecting a user
// are one command with a user number.
void ktv_Chat::SendPersonMicClose(uint32_t uin) {
    d->ws->SendPersonalMicDisConnect(uin);
}
void ktv_Chat::UpdateEmotion() {
    d->ws->UpLoadEmotion();
}
void ktv_Chat::UpdateHead() {
    d->ws->UpLoadHead();
}
// The caller builds the whole message; no field of it is read or checked here.
void ktv_Chat::RequestAuth(const Json& message) {
    d->ws->RequestAuth(message);
}
void ktv_Chat::RequestModList(const Json& message) {
    d->ws->RequestModList(message);
}
void ktv_Chat::EnterGame(const Json& message) {
    d->ws->EnterGame(message);
}
void ktv_Chat::GameInvite(const Json& message) {
    d->ws->GameInvite(message);
}
void ktv_Chat::GameInviteAccept(const Json& message) {
    d->ws->GameInviteAccept(message);
}
void ktv_Chat::SendKick(double uin) {
    d->ws->SendKick(toU32(uin));
}
void ktv_Chat::SendFreeKick(double uin) {
    d->ws->SendFreeKick(toU32(uin));
}
void ktv_Chat::SendFreeAllKick() {
    d->ws->SendFreeAllKick();
}
