/*
 * Takes a chat session from the hall's web calls through an account and a log-in to playing media,
 * each step blocking its caller while the event loop runs. Web steps share one posting helper, and
 * the account steps write into the session's account record, which the room log-in then reads. The
 * log-in leaves the media server's address and the three channel numbers in the session, so
 * playing comes after entering. The time limit applies to each wait, not to a whole step: a step
 * with two waits can take twice its limit.
 */
#include "standin/driver/Road.h"

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/ktv_ws.h"
#include "chat/model/MyInfo.h"
#include "chat/model/RoomInfo.h"
#include "chat/model/ServerAddrInfo.h"
#include "fixtures/FakeRoomServer.h"
#include "media/RtmpMediaManager.h"
#include "media/StreamPlayer.h"
#include "platform/av/VideoSurface.h"
#include "platform/core/Json.h"
#include "platform/rtmp/RtmpConnection.h"
#include "utils/AccountApi.h"
#include "utils/HallContext.h"
#include "utils/WebApiRequest.h"

#include <QObject>

namespace driver {
namespace {

const QString kRegionsPath = QStringLiteral("orvane/regions/regions_api.php");
const QString kRoomsPath = QStringLiteral("orvane/api/w6_ktv/rooms_api.php");
constexpr int kPageSize = 10;
// As a mic's tile builds its media manager.
constexpr quint32 kSchedulingLimitMs = 1500;

bool wait(const std::function<bool()>& pred, int ms) {
    return fixtures::waitUntil(pred, ms);
}

} // namespace

bool Road::Entry::admitted() const {
    return event == ktv_ChatEvent::LOGINSUCCESS;
}

Road::Road(ktv_Chat& chat)
    : m_chat(chat) {}

Road::~Road() {
    leave();
}

// Turns the asynchronous post into a blocking one: the callback fills a local optional and the
// wait polls it. A timeout and a request that did not complete both give nullopt, so callers can't
// tell them apart.
std::optional<Json> Road::call(const QString& path, const Json& record, int ms) {
    WebApiRequest request;
    std::optional<WebApiRequest::Result> result;
    request.post(WebApiRequest::prefix(ktv_Chat::urlDomain(), path), record,
                 [&result](const WebApiRequest::Result& r) { result = r; });
    if (!wait([&] { return result.has_value(); }, ms) || !result->completed())
        return std::nullopt;
    return result->answer;
}

bool Road::loadHall(int ms) {
    m_rooms.clear();
    const auto site = call(kRegionsPath, Json{{"Tag", "PositionSite"}, {"Ip", ""}}, ms);
    if (!site)
        return false;
    m_regionId = toU32(*site, "region_id");
    const auto list = call(
        kRoomsPath, Json{{"Tag", "RoomsList"}, {"region_id", m_regionId}, {"num", kPageSize}}, ms);
    // A missing or non-array room_list fails here, while an empty array passes and is refused by
    // the last check.
    if (!list || !(*list)["Data"]["room_list"].is_array())
        return false;
    for (const Json& r : (*list)["Data"]["room_list"])
        m_rooms.push_back(Room{toU32(r, "id"), toText(r, "name"), false});

    QObject context;
    int answered = 0;
    for (int i = 0; i < m_rooms.size(); ++i) {
        const QString url = ktv_Chat::urlDomain() + QStringLiteral("orvane/pic/roomid/") +
                            QString::number(m_rooms[i].id) + QStringLiteral("/120/80.jpg");
        // The callback finds its room by index, so m_rooms must keep its size and order while
        // loads are pending. A failed picture still counts as answered, which ends the wait early
        // instead of running it to the limit.
        HallContext::getInstanceOfLoadHelper()->loadBytes(
            url, &context,
            [this, i, &answered](const ImageLoadHelper::Answer& a) {
                m_rooms[i].picture = a.picture && !a.picture->isNull();
                ++answered;
            },
            true);
    }
    // With no rooms, 0 == 0 ends the wait at once and all_of holds for an empty list, so only the
    // isEmpty test makes an empty hall fail.
    return wait([&] { return answered == m_rooms.size(); }, ms) && !m_rooms.isEmpty() &&
           std::all_of(m_rooms.begin(), m_rooms.end(), [](const Room& r) { return r.picture; });
}

// Two calls in order: the first proposes a nick, the second saves that same nick. An empty
// proposal stops before anything is saved.
bool Road::registerGuest(bool male, int ms) {
    const auto nick = call(AccountApi::kGuestPath, AccountApi::randNickRecord(male), ms);
    if (!nick || AccountApi::randNickOf(*nick).isEmpty())
        return false;
    const auto saved = call(AccountApi::kGuestPath,
                            AccountApi::saveGuestRecord(male, AccountApi::randNickOf(*nick)), ms);
    return saved && AccountApi::takeSaveGuest(m_chat.myInfo(), *saved);
}

// An empty optional means success here; any string is the reason for failure, "no answer"
// included.
std::optional<QString> Road::signOn(const QString& account, const QString& password, int ms) {
    const QString digest = AccountApi::passwordDigest(password);
    const auto answer =
        call(AccountApi::kSignOnPath, AccountApi::memberLogInRecord(account, digest), ms);
    if (!answer)
        return QStringLiteral("no answer");
    const auto result =
        AccountApi::takeSignOn(m_chat.myInfo(), *answer, AccountApi::SignOnForm::MemberLogIn);
    if (!result.accepted)
        return result.reason;
    // Stored only after acceptance, so a refused log-in does not put its digest in the record
    // here.
    m_chat.myInfo()._M5Dpass = digest;
    return std::nullopt;
}

bool Road::renew(int ms) {
    const auto answer =
        call(AccountApi::kSignOnPath, AccountApi::renewalRecord(m_chat.myInfo()), ms);
    return answer &&
           AccountApi::takeSignOn(m_chat.myInfo(), *answer, AccountApi::SignOnForm::Renewal)
               .accepted;
}

Road::Entry Road::enter(quint32 room, const QString& pwd, int ms) {
    // The dispatch connection closes once a chat server wins the race, and closes with nobody
    // left when none answers: a close or error of a working dispatch ends the entry only when
    // nothing else came by the end.
    Entry entry;
    Entry lastClose;
    // Declared after both entries, so it is destroyed before the locals the listeners write to.
    QObject owner;
    // Listeners are attached before login is called, so an event raised during that call is still
    // caught.
    for (const QString* type :
         {&ktv_ChatEvent::LOGINSUCCESS, &ktv_ChatEvent::LOGINFAIL, &ktv_ChatEvent::DISPATCHFAIL,
          &ktv_ChatEvent::HANDLE_CLOSE, &ktv_ChatEvent::HANDLE_ERROR})
        m_chat.listen<ktv_ChatEvent>(*type, &owner, [&](ktv_ChatEvent& e) {
            const bool closing =
                e.type() == ktv_ChatEvent::HANDLE_CLOSE || e.type() == ktv_ChatEvent::HANDLE_ERROR;
            // A close or error whose status is true is only remembered; with status false it lands
            // in entry and ends the wait as a failure.
            Entry& into = closing && toBool(e.param, "status") ? lastClose : entry;
            // The first event in each slot wins: a close that follows LOGINSUCCESS can't overwrite
            // the admission.
            if (into.event.isEmpty())
                into = Entry{e.type(), e.param};
        });
    const MyInfo& me = m_chat.myInfo();
    m_chat.login(ktv_ws::defaultDispatchUrl(), QString::number(me._Uin.get()), me._SessionKey.get(),
                 room, false, pwd, me._Nick.get());
    if (!wait([&] { return !entry.event.isEmpty(); }, ms))
        return lastClose;
    if (!entry.admitted())
        return entry;
    // The room snapshot follows the log-in's answer.
    if (!wait([&] { return m_chat.serverAddrInfo()._bMediaStreamAddr; }, ms))
        entry.event.clear();
    // If the addresses did not come in time, the event was cleared, so admitted() is false
    // although param still holds the log-in's answer.
    return entry;
}

// Needs the room server's address from a finished enter(). After a timeout the managers stay in
// m_media until leave() or another play() replaces them.
bool Road::play(const std::array<VideoSurface*, 3>& surfaces, int ms) {
    const std::optional<SvrInfoEntry>& server = m_chat.serverAddrInfo()._roomServerObject;
    if (!server)
        return false;
    const QString scheduler = server->addr + QLatin1Char(':') + QString::number(server->port);
    const RoomInfo& room = m_chat.roomInfo();
    // The order here sets the pairing: channel, manager and surface with the same index belong to
    // one mic.
    const std::array<quint32, 3> channels{room._mainChannel.get(), room._mng1Channel.get(),
                                          room._mng2Channel.get()};
    for (int mic = 0; mic < 3; ++mic) {
        m_media[size_t(mic)] = std::make_unique<RtmpMediaManager>(
            QStringList{scheduler}, QStringLiteral("live"), QString::number(channels[size_t(mic)]),
            QString(), kSchedulingLimitMs, 300, 1000);
        m_media[size_t(mic)]->iniRtmpMediaManager();
    }
    // An empty slot fails the test, so the predicate gets only existing managers.
    auto all = [this](const std::function<bool(RtmpMediaManager&)>& pred) {
        return std::all_of(m_media.begin(), m_media.end(),
                           [&pred](const auto& m) { return m && pred(*m); });
    };
    if (!wait(
            [&] {
                return all([](RtmpMediaManager& m) {
                    return m.connection() && m.connection()->isConnected();
                });
            },
            ms))
        return false;
    // No stream starts until all three connections are up; one that never connects keeps the other
    // two from playing as well.
    for (int mic = 0; mic < 3; ++mic) {
        m_media[size_t(mic)]->SetBufferTime(0);
        m_media[size_t(mic)]->PlayStream(surfaces[size_t(mic)]);
    }
    return wait(
        [&] {
            return all([](RtmpMediaManager& m) {
                return m.player() && m.player()->video().framesDecoded() > 0;
            });
        },
        ms);
}

// Null for an index outside 0 to 2, and for a mic with no manager, as before play() or after
// leave(). The pointer stays owned by this object.
RtmpMediaManager* Road::media(int mic) const {
    return mic >= 0 && mic < 3 ? m_media[size_t(mic)].get() : nullptr;
}

// Also run by the destructor, so the chat session must outlive this object. Emptied slots are
// skipped on a second call, but logout is called each time.
void Road::leave() {
    for (auto& m : m_media)
        if (m) {
            m->closeRtmpMediaServer();
            m.reset();
        }
    m_chat.logout();
}

} // namespace driver
