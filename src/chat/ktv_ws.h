#pragma once

#include "chat/ktv_ShareObject.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/net/WebSocket.h"

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

// The transport of one room log-in: a dispatch connection that names the chat servers, a race
// whose first completed handshake wins, and a log-in connection to the winner. It then carries
// the room protocol: one JSON object per text message, "CMD_PACK" batches, "ShareObject"
// messages, a table of command handlers, and a "SendJSON"/"ReceiveJSON" ktv_ChatEvent (param
// {jsonStr}) raised on itself for traffic.
//
// Promises:
// - one handler per command text; registering again replaces the handler in its place;
// - "DISPATCH_LOGIN" is honoured once, on the dispatch connection, while dispatching;
// - "HANDLE_CLOSE"/"HANDLE_ERROR" {cmd, dispath, server} come only from the transport itself
//   (a received message with either name is dropped); at most one "HANDLE_CLOSE" per connection
//   end, raised synchronously inside close() and at the race win;
// - "SendJSON" only for text actually written to an open connection; a send while the current
//   connection is connecting or handshaking is refused;
// - "ReceiveJSON" follows the handler, is never raised for "CMD_ECHO", unhandled commands or a
//   batch itself, and the message is serialised only when someone listens;
// - race addresses from the server are validated; an unusable one takes no part in the race
//   but still counts in loginServerCount();
// - the log-in query (it carries the session key and room password) is never logged.
// A handler may call close() or drop the transport (with deleteLater) while it runs.
class ktv_ws : public QObject, public EventDispatcher {
    Q_OBJECT
public:
    using Handler = std::function<void(const Json&)>;

    static const QString kPlatform; // the origin value of every connection
    // Mirrors a peer can make in one log-in; a message naming one more is dropped. Observers
    // registered here always get their mirror.
    static constexpr size_t kMaxShareObjects = 64;
    static constexpr int kDispatchPort = 8165;

    // "ws://" + the chat proxy host + ":8165/client".
    [[nodiscard]] static QString defaultDispatchUrl();

    // Connection settings; tests shorten the limits and trust a test certificate authority.
    struct Options {
        WebSocket::Timeouts timeouts;
        std::optional<QSslConfiguration> ssl;
    };
    static void setOptionsForTesting(const Options& options);
    static void resetOptionsForTesting();

    enum class Phase { Dispatching, Racing, LoggingIn, Closed };

    // Builds the log-in query and opens the dispatch connection to
    // url + "?roomid=" + roomid + "&type=1". Failures are reported on a later event-loop turn.
    ktv_ws(const QString& url, const QString& uin, const QString& session, uint32_t roomid,
           bool capFlag, const QString& pwd, const QString& nick, QObject* parent = nullptr);
    ~ktv_ws() override;

    void Insert_CommomCmdDeal(const QString& cmd, Handler callback);
    // Sets one observer of the named mirror (made when missing). event is "ADD", "DEL", "MOD"
    // (entry observers), "SEND" or "ALL"; another text, or an observer of the wrong kind for
    // the event, sets nothing.
    void Insert_ShareObjectEventUpdate(const QString& name, const QString& event,
                                       ktv_ShareObject::EntryObserver fn);
    void Insert_ShareObjectEventUpdate(const QString& name, const QString& event,
                                       ktv_ShareObject::SendObserver fn);
    void Insert_ShareObjectEventUpdate(const QString& name, const QString& event,
                                       ktv_ShareObject::AllObserver fn);

    // A null message, or one without a text "cmd" or with an empty one, is ignored.
    void send(const Json& message);
    // A null text is ignored; any other is written unchanged.
    void sendJSON(const QString& text);
    // "CS_CLOSE", then the current connection and every race connection are closed.
    void close();
    // Calls fn once every connection this transport let go has been freed (at once when none
    // is left): each is kept until its close-wait limit has passed, by which time its close
    // handshake has ended one way or the other. The connections are children of the transport:
    // deleting it sooner cuts them off with their last frames unsent.
    void afterClosing(std::function<void()> fn);

    // Command handling of a received, shared-object or local message.
    void RcvCommomData(const Json& message);
    void RcvShareObject(const Json& message);

    // Removes every event listener and handler, so nothing more reaches the former owner.
    void detach();

    [[nodiscard]] bool bStart() const { return m_bStart; }
    [[nodiscard]] Phase phase() const { return m_phase; }
    [[nodiscard]] uint32_t roomId() const { return m_roomId; }
    [[nodiscard]] bool dispatchStatus() const { return m_dispatchStatus; }
    [[nodiscard]] uint32_t loginServerCount() const { return m_loginServerCount; }
    // True while the current connection can carry a message.
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] const std::vector<std::unique_ptr<ktv_ShareObject>>& shareObjects() const {
        return m_shareObjects;
    }
    [[nodiscard]] ktv_ShareObject* shareObject(const QString& name) const;

    // Helpers of the connection sequence, exposed for tests.
    [[nodiscard]] static QString buildLoginQuery(const QString& uin, const QString& session,
                                                 uint32_t roomid, bool capFlag, const QString& pwd,
                                                 const QString& nick);

private:
    struct RaceEntry {
        QString url;
        QPointer<WebSocket> socket;
        bool started = false;
    };

    // The mirror of that name, made when missing.
    ktv_ShareObject* mirror(const QString& name);
    WebSocket* makeConnection(QObject* parent);
    void openCurrent(const QString& url);
    void dropConnection(WebSocket* s);
    void onCurrentText(WebSocket* from, QByteArrayView utf8);
    void onCurrentClosed(WebSocket* from);
    void onCurrentSecurityError(WebSocket* from);
    void startRace(const Json& arr);
    void startNextRaces();
    void onRaceOpened(WebSocket* from, const QString& url);
    void onRaceFailed(WebSocket* from, size_t index);
    void closeRace();
    void OnPingBack(const QString& address);
    void DealCmdData(const Json& message);
    void raiseLocal(const std::string& cmd);
    bool write(QByteArrayView utf8);
    void announceSend(const std::string& text);

    QString m_loginQuery;
    logging::SecretScope m_secrets; // forgotten when this log-in's transport goes
    uint32_t m_roomId = 0;
    bool m_bStart = true;
    Phase m_phase = Phase::Dispatching;
    // Handlers are shared so one replaced or dropped while it runs stays alive for the call.
    std::vector<std::pair<std::string, std::shared_ptr<Handler>>> m_cmdArray;
    std::vector<std::unique_ptr<ktv_ShareObject>> m_shareObjects;
    QPointer<WebSocket> m_conn;
    bool m_connIsDispatch = true;
    bool m_dispatchStatus = false;
    uint32_t m_loginServerCount = 0;
    std::vector<RaceEntry> m_csArray;
    size_t m_nextRace = 0;
    bool m_raceDecided = false;
    // Set while the transport hands its own "HANDLE_CLOSE"/"HANDLE_ERROR" to the table.
    bool m_localNotice = false;
    // Set while messages of the dispatch connection are handled, for "DISPATCH_LOGIN".
    bool m_fromDispatch = false;
    // Connections let go and still closing; each is freed after its close-wait limit.
    std::unordered_set<WebSocket*> m_closing;
    std::function<void()> m_afterClosing;
};
