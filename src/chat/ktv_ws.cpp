/*
 * Brings a client from the dispatch server to a chat server and passes commands both ways. The
 * constructor connects to dispatch, whose "DISPATCH_LOGIN" answer starts a race between the
 * offered addresses; the first to open wins, and a fresh connection to it carries the log-in
 * query. Received text goes through onCurrentText(), which routes shared objects to their mirrors
 * and other commands to the registered handlers. Handlers may close or delete the transport, so
 * code that runs after one checks a QPointer and the phase before touching members.
 */
#include "chat/ktv_ws.h"

#include "chat/ktv_ChatEvent.h"
#include "platform/core/Hosts.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/UrlPolicy.h"

#include <QLoggingCategory>
#include <QUrl>

#include <utility>

namespace {

// Race connections open at once; the next address starts as one fails, so a huge list can't
// open thousands of sockets.
constexpr size_t kMaxRacing = 32;

// One set for all transports, read as each socket is made, so a change affects only connections
// opened later.
ktv_ws::Options& options() {
    static ktv_ws::Options o;
    return o;
}

const std::string kCmdPack = "CMD_PACK";
const std::string kCmdEcho = "CMD_ECHO";
const std::string kCmdGame = "CMD_GAME";
const std::string kDispatchLogin = "DISPATCH_LOGIN";
const std::string kHandleClose = "HANDLE_CLOSE";
const std::string kHandleError = "HANDLE_ERROR";
const std::string kShareObject = "ShareObject";

// A JSON object, parsed straight from its UTF-8 bytes, or nothing for text that isn't one (or
// nests too deep).
std::optional<Json> parseMessage(std::string_view text) {
    auto value = json::parse(text);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

// A "cmd" that isn't text is converted, so the number 7 matches a handler registered for "7".
std::string cmdOf(const Json& message) {
    const Json& c = json::field(message, "cmd");
    if (c.is_string())
        return c.get<std::string>();
    return toText(c).toStdString();
}

} // namespace

const QString ktv_ws::kPlatform = QStringLiteral("brennix-an_1.0.0.2");

QString ktv_ws::defaultDispatchUrl() {
    return QStringLiteral("ws://") + hosts::chatProxy() + QLatin1Char(':') +
           QString::number(kDispatchPort) + QStringLiteral("/client");
}

void ktv_ws::setOptionsForTesting(const Options& o) {
    options() = o;
}

void ktv_ws::resetOptionsForTesting() {
    options() = Options{};
}

// Free text is percent-encoded so it can't break the query apart: the nick "a&b" becomes "a%26b"
// instead of starting a new parameter. The room number and the flag can only be digits and fixed
// words.
QString ktv_ws::buildLoginQuery(const QString& uin, const QString& session, uint32_t roomid,
                                bool capFlag, const QString& pwd, const QString& nick) {
    return QStringLiteral("?uin=") + urlpolicy::encodeURIComponent(uin) +
           QStringLiteral("&session=") + urlpolicy::encodeURIComponent(session) +
           QStringLiteral("&roomid=") + QString::number(roomid) + QStringLiteral("&capFlag=") +
           (capFlag ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("&pwd=") +
           urlpolicy::encodeURIComponent(pwd) + QStringLiteral("&nick=") +
           urlpolicy::encodeURIComponent(nick);
}

ktv_ws::ktv_ws(const QString& url, const QString& uin, const QString& session, uint32_t roomid,
               bool capFlag, const QString& pwd, const QString& nick, QObject* parent)
    : QObject(parent)
    , m_loginQuery(buildLoginQuery(uin, session, roomid, capFlag, pwd, nick))
    , m_roomId(roomid) {
    m_secrets.add(session);
    m_secrets.add(pwd);
    m_secrets.add(m_loginQuery);
    // Set before connecting, because onCurrentText() uses it to decide whether a dispatch answer
    // may be accepted. The dispatch address carries only the room number and type; the log-in
    // query waits for the chat server.
    m_connIsDispatch = true;
    openCurrent(url + QStringLiteral("?roomid=") + QString::number(roomid) +
                QStringLiteral("&type=1"));
}

ktv_ws::~ktv_ws() {
    // Sockets are children; make sure none of them calls back into a half-destroyed object.
    for (QObject* child : children())
        child->disconnect(this);
}

WebSocket* ktv_ws::makeConnection(QObject* parent) {
    auto* s = new WebSocket(parent);
    s->setTimeouts(options().timeouts);
    if (options().ssl)
        s->setSslConfiguration(*options().ssl);
    return s;
}

// Each callback carries its own socket so that the receivers can ignore one that is no longer
// current. The previous socket is not dropped here; OnPingBack() does that before calling.
void ktv_ws::openCurrent(const QString& url) {
    WebSocket* s = makeConnection(this);
    m_conn = s;
    connect(s, &WebSocket::textMessage, this,
            [this, s](QByteArrayView utf8) { onCurrentText(s, utf8); });
    connect(s, &WebSocket::closed, this, [this, s] { onCurrentClosed(s); });
    connect(s, &WebSocket::securityError, this, [this, s] { onCurrentSecurityError(s); });
    s->open(QUrl(url, QUrl::StrictMode), kPlatform);
}

void ktv_ws::dropConnection(WebSocket* s) {
    if (!s || m_closing.contains(s))
        return;
    // Cut off before closing, so that a deliberate drop raises no "HANDLE_CLOSE" and no race
    // failure. The destroyed connection below has to be made after this line, which would
    // otherwise remove it too.
    s->disconnect(this);
    s->close();
    // Let the close handshake run out (the client gives the server closeWaitMs), then free it.
    m_closing.insert(s);
    connect(s, &QObject::destroyed, this, [this, s] {
        m_closing.erase(s);
        // The last socket to go runs the waiting function. It is taken out of the member first, so
        // it runs once and may register another.
        if (m_closing.empty() && m_afterClosing)
            std::exchange(m_afterClosing, nullptr)();
    });
    Time::source().singleShot(s->timeouts().closeWaitMs + 100, s, [s] { s->deleteLater(); });
}

// Runs the function at once when no socket is winding down. Otherwise a single function is kept,
// and a second call replaces the first.
void ktv_ws::afterClosing(std::function<void()> fn) {
    if (m_closing.empty()) {
        if (fn)
            fn();
        return;
    }
    m_afterClosing = std::move(fn);
}

bool ktv_ws::isOpen() const {
    return m_conn && m_conn->isOpen();
}

ktv_ShareObject* ktv_ws::shareObject(const QString& name) const {
    for (const auto& so : m_shareObjects)
        if (so->obname() == name)
            return so.get();
    return nullptr;
}

// Registering a command again replaces its handler, so there is at most one for each command. The
// handler is shared so that one replaced during its own call lives until DealCmdData() lets go of
// it.
void ktv_ws::Insert_CommomCmdDeal(const QString& cmd, Handler callback) {
    auto fn = std::make_shared<Handler>(std::move(callback));
    const std::string key = cmd.toStdString();
    for (auto& entry : m_cmdArray) {
        if (entry.first == key) {
            entry.second = std::move(fn);
            return;
        }
    }
    m_cmdArray.emplace_back(key, std::move(fn));
}

// The pointer stays valid as the list grows, because the list holds owning pointers and not the
// mirrors themselves. The limit on mirrors is applied in RcvShareObject(), not here, so
// registering an observer works even at the limit.
ktv_ShareObject* ktv_ws::mirror(const QString& name) {
    if (ktv_ShareObject* so = shareObject(name))
        return so;
    m_shareObjects.push_back(std::make_unique<ktv_ShareObject>(name));
    return m_shareObjects.back().get();
}

void ktv_ws::Insert_ShareObjectEventUpdate(const QString& name, const QString& event,
                                           ktv_ShareObject::EntryObserver fn) {
    // Checked before mirror(), so an unknown event name creates no mirror. The names here are all
    // capitals, while the removal event on the wire is "Del".
    if (event != QLatin1String("ADD") && event != QLatin1String("DEL") &&
        event != QLatin1String("MOD"))
        return;
    ktv_ShareObject* so = mirror(name);
    if (event == QLatin1String("ADD"))
        so->UpdateAdd = std::move(fn);
    else if (event == QLatin1String("DEL"))
        so->UpdateDel = std::move(fn);
    else
        so->UpdateMod = std::move(fn);
}

void ktv_ws::Insert_ShareObjectEventUpdate(const QString& name, const QString& event,
                                           ktv_ShareObject::SendObserver fn) {
    if (event != QLatin1String("SEND"))
        return;
    ktv_ShareObject* so = mirror(name);
    so->UpdateSend = std::move(fn);
}

void ktv_ws::Insert_ShareObjectEventUpdate(const QString& name, const QString& event,
                                           ktv_ShareObject::AllObserver fn) {
    if (event != QLatin1String("ALL"))
        return;
    ktv_ShareObject* so = mirror(name);
    so->UpdateAll = std::move(fn);
}

// Silences the transport without closing it: listeners, handlers and observers go, while the
// connection and the mirrors' entries stay. It can be called from inside a handler, since
// DealCmdData() keeps the running one alive.
void ktv_ws::detach() {
    removeAll();
    m_cmdArray.clear();
    for (auto& so : m_shareObjects) {
        so->UpdateAdd = nullptr;
        so->UpdateDel = nullptr;
        so->UpdateMod = nullptr;
        so->UpdateSend = nullptr;
        so->UpdateAll = nullptr;
    }
}

bool ktv_ws::write(QByteArrayView utf8) {
    if (!m_conn || !m_conn->isOpen())
        return false;
    return m_conn->sendText(utf8);
}

void ktv_ws::announceSend(const std::string& text) {
    if (!hasEventListener(ktv_ChatEvent::SENDJSON))
        return;
    ktv_ChatEvent e(ktv_ChatEvent::SENDJSON, Json{{"jsonStr", text}});
    dispatchEvent(e);
}

void ktv_ws::send(const Json& message) {
    if (!message.is_object())
        return;
    const std::string cmd = cmdOf(message);
    if (cmd.empty())
        return;
    // Announced only after a successful write, so listeners never hear of a command that the
    // socket refused. Echoes and game commands are written without an announcement.
    const std::string text = json::write(message);
    if (!write(QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))))
        return;
    if (cmd != kCmdEcho && cmd != kCmdGame)
        announceSend(text);
}

// Writes the text as given, without parsing it or looking for a "cmd", and announces whatever was
// written, even an echo. Null text is ignored, but empty text is not.
void ktv_ws::sendJSON(const QString& text) {
    if (text.isNull())
        return;
    const QByteArray utf8 = text.toUtf8();
    if (!write(utf8))
        return;
    announceSend(utf8.toStdString());
}

void ktv_ws::close() {
    // Goes out first, while the connection can still be open; after the steps below there is
    // nothing to write to.
    send(Json{{"cmd", "CS_CLOSE"}});
    QPointer<ktv_ws> self(this);
    if (m_bStart) {
        // Cleared before the socket is closed, so a "HANDLE_CLOSE" handler that calls close()
        // again skips this block, and OnPingBack() sees that it must not go on to log in.
        m_bStart = false;
        m_phase = Phase::Closed;
        WebSocket* current = m_conn;
        if (current) {
            current->close(); // reports "HANDLE_CLOSE" synchronously when it was open
            if (!self)
                return;
            dropConnection(current);
        }
    }
    m_phase = Phase::Closed;
    closeRace();
}

void ktv_ws::closeRace() {
    // Raised first so that startNextRaces() opens nothing more. Each entry forgets its socket
    // before the drop, so late callbacks no longer match.
    m_raceDecided = true;
    for (auto& entry : m_csArray) {
        WebSocket* s = entry.socket;
        entry.socket = nullptr;
        dropConnection(s);
    }
}

void ktv_ws::onCurrentText(WebSocket* from, QByteArrayView utf8) {
    if (from != m_conn)
        return;
    const auto parsed =
        parseMessage(std::string_view(utf8.data(), static_cast<size_t>(utf8.size())));
    if (!parsed)
        return;
    if (cmdOf(*parsed) == kShareObject) {
        RcvShareObject(*parsed);
        return;
    }
    QPointer<ktv_ws> self(this);
    const bool before = m_fromDispatch;
    // Only text from the dispatch connection that arrives while its answer is awaited may start
    // the race. The former value is put back afterwards because a handler can lead to nested
    // deliveries.
    m_fromDispatch = m_connIsDispatch && m_phase == Phase::Dispatching;
    RcvCommomData(*parsed);
    if (self)
        m_fromDispatch = before;
}

void ktv_ws::onCurrentClosed(WebSocket* from) {
    if (from != m_conn)
        return;
    // Dispatch may hang up once it has answered. Marking the transport closed then would make
    // onRaceOpened() refuse the winning server, so the phase stays Racing; any other loss of the
    // current connection ends it.
    if (!(m_connIsDispatch && m_phase == Phase::Racing))
        m_phase = Phase::Closed;
    raiseLocal(kHandleClose);
}

void ktv_ws::onCurrentSecurityError(WebSocket* from) {
    if (from != m_conn)
        return;
    raiseLocal(kHandleError);
}

// The flag tells DealCmdData() that this notice was made here; the same command in a received
// message is dropped, so the server can't fake a closed connection.
void ktv_ws::raiseLocal(const std::string& cmd) {
    const Json message{{"cmd", cmd}, {"dispath", m_dispatchStatus}, {"server", m_loginServerCount}};
    const bool before = m_localNotice;
    m_localNotice = true;
    QPointer<ktv_ws> self(this);
    DealCmdData(message);
    if (self)
        m_localNotice = before;
}

// Pack elements may be objects or JSON text, and unreadable ones are skipped without ending the
// pack. Unpacking goes one level deep, because DealCmdData() ignores a pack inside a pack.
void ktv_ws::RcvCommomData(const Json& message) {
    if (!message.is_object())
        return;
    if (cmdOf(message) != kCmdPack) {
        DealCmdData(message);
        return;
    }
    const Json& list = json::field(message, "list");
    if (!list.is_array())
        return;
    QPointer<ktv_ws> self(this);
    for (const Json& element : list) {
        if (element.is_string()) {
            const auto parsed = parseMessage(element.get_ref<const std::string&>());
            if (!parsed)
                continue;
            DealCmdData(*parsed);
        } else if (element.is_object()) {
            DealCmdData(element);
        }
        // A handler may have closed or deleted the transport, and the rest of the pack must then
        // not be delivered.
        if (!self || m_phase == Phase::Closed)
            return;
    }
}

void ktv_ws::DealCmdData(const Json& message) {
    if (!message.is_object())
        return;
    const std::string cmd = cmdOf(message);
    if (cmd.empty() || cmd == kCmdPack)
        return;
    if (cmd == kDispatchLogin) {
        // The race start is handled here and never reaches a registered handler. It also moves the
        // phase on, so a second "DISPATCH_LOGIN" in the same pack is ignored.
        if (m_fromDispatch && m_phase == Phase::Dispatching)
            startRace(json::field(message, "arr"));
        return;
    }
    if ((cmd == kHandleClose || cmd == kHandleError) && !m_localNotice)
        return;
    std::shared_ptr<Handler> handler;
    // Copies the shared pointer so the handler survives its own call, even if it registers a
    // replacement, calls detach() or deletes the transport.
    for (const auto& entry : m_cmdArray) {
        if (entry.first == cmd) {
            handler = entry.second;
            break;
        }
    }
    if (!handler || !*handler)
        return;
    QPointer<ktv_ws> self(this);
    (*handler)(message);
    // Reached only for commands that had a handler, so unknown commands are not reported as
    // received.
    if (!self || cmd == kCmdEcho || !hasEventListener(ktv_ChatEvent::RECVJSON))
        return;
    ktv_ChatEvent e(ktv_ChatEvent::RECVJSON, Json{{"jsonStr", json::write(message)}});
    dispatchEvent(e);
}

void ktv_ws::RcvShareObject(const Json& message) {
    const Json& sobj = json::field(message, "sobj");
    const Json& events = json::field(message, "obAray");
    if (!sobj.is_string() || !events.is_array())
        return;
    const QString name = QString::fromStdString(sobj.get<std::string>());
    // For room 1234 the object "publicRoomSend1234" is a channel for commands and gets no mirror.
    // The "ob" of each "ADD" event is delivered like a directly received message, and other events
    // are ignored.
    if (name == QStringLiteral("publicRoomSend") + QString::number(m_roomId)) {
        QPointer<ktv_ws> self(this);
        const bool before = m_fromDispatch;
        // A command arriving through the room channel can't start a race, whatever connection it
        // came over.
        m_fromDispatch = false;
        for (const Json& e : events) {
            const Json& event = json::field(e, "event");
            const Json& data = json::field(e, "data");
            if (!event.is_string() || event.get_ref<const std::string&>() != "ADD" ||
                !data.is_object() || !data.contains("ob"))
                continue;
            RcvCommomData(data["ob"]);
            if (!self)
                return;
            if (m_phase == Phase::Closed)
                break;
        }
        m_fromDispatch = before;
        return;
    }
    ktv_ShareObject* so = shareObject(name);
    if (!so) {
        // Mirrors only grow on the peer's say-so, and nothing reads them: bound how many.
        if (m_shareObjects.size() >= kMaxShareObjects) {
            qCWarning(logRoom) << "shared-object mirrors full at" << kMaxShareObjects
                                   << "- dropped a message for the new name" << name;
            return;
        }
        so = mirror(name);
    }
    so->apply(events);
}

// Takes the transport from Dispatching to Racing. The count given in later notices is the length
// of the received array, so 3 addresses with 1 unusable still report 3. Something other than an
// array counts as 0 and opens nothing.
void ktv_ws::startRace(const Json& arr) {
    m_dispatchStatus = true;
    m_phase = Phase::Racing;
    m_raceDecided = false;
    closeRace();
    // closeRace() has just marked the race as decided; without this reset startNextRaces() would
    // open no socket.
    m_raceDecided = false;
    m_csArray.clear();
    m_nextRace = 0;
    if (!arr.is_array()) {
        m_loginServerCount = 0;
        return;
    }
    m_loginServerCount = static_cast<uint32_t>(arr.size());
    m_csArray.reserve(arr.size());
    for (const Json& a : arr)
        m_csArray.push_back(
            RaceEntry{a.is_string() ? QString::fromStdString(a.get<std::string>()) : QString(),
                      nullptr, false});
    startNextRaces();
}

// Fills the free places up to the limit. With 40 usable addresses, 32 open at once and the 33rd
// starts when one of them fails. The position in the list only moves forward, so an address is
// tried once.
void ktv_ws::startNextRaces() {
    size_t running = 0;
    for (const auto& entry : m_csArray)
        if (entry.socket)
            ++running;
    while (!m_raceDecided && running < kMaxRacing && m_nextRace < m_csArray.size()) {
        const size_t index = m_nextRace++;
        RaceEntry& entry = m_csArray[index];
        const auto url =
            urlpolicy::normaliseAddress(entry.url, {QStringLiteral("ws"), QStringLiteral("wss")});
        if (!url)
            continue; // an unusable address takes no part in the race
        WebSocket* s = makeConnection(this);
        entry.socket = s;
        entry.started = true;
        ++running;
        const QString target = *url;
        connect(s, &WebSocket::opened, this, [this, s, target] { onRaceOpened(s, target); });
        connect(s, &WebSocket::closed, this, [this, s, index] { onRaceFailed(s, index); });
        s->open(QUrl(target, QUrl::StrictMode), kPlatform);
    }
}

// Acts only if the socket still holds its entry, which is no longer so after closeRace(). Clearing
// the entry frees the place that startNextRaces() then fills.
void ktv_ws::onRaceFailed(WebSocket* from, size_t index) {
    if (index >= m_csArray.size() || m_csArray[index].socket != from)
        return;
    m_csArray[index].socket = nullptr;
    dropConnection(from);
    startNextRaces();
}

void ktv_ws::onRaceOpened(WebSocket* from, const QString& url) {
    if (m_raceDecided || m_phase != Phase::Racing)
        return;
    bool ours = false;
    for (const auto& entry : m_csArray)
        ours = ours || entry.socket == from;
    if (!ours)
        return;
    // Drops every racing socket, the winner included. The race only finds out which address
    // answers; its sockets were opened without the log-in query, so OnPingBack() connects to that
    // address again.
    closeRace();
    OnPingBack(url);
}

void ktv_ws::OnPingBack(const QString& address) {
    QPointer<ktv_ws> self(this);
    WebSocket* dispatch = m_conn;
    if (dispatch) {
        // The phase is still Racing here, which keeps onCurrentClosed() from marking the transport
        // closed. Moving to LoggingIn before this call would end the log-in at this point.
        dispatch->close(); // "HANDLE_CLOSE" {true, count} unless it had closed already
        if (!self)
            return;
        // The "HANDLE_CLOSE" handler has run by now, so the socket is dropped only if it is still
        // the current one.
        if (m_conn == dispatch) {
            dropConnection(dispatch);
            m_conn = nullptr;
        }
    }
    if (m_phase == Phase::Closed || !m_bStart)
        return; // a handler closed the transport meanwhile
    m_phase = Phase::LoggingIn;
    // Cleared before connecting, so that nothing the chat server sends counts as a dispatch answer
    // and the loss of this connection closes the transport.
    m_connIsDispatch = false;
    openCurrent(urlpolicy::appendQuery(address, m_loginQuery));
}
