#pragma once

#include "platform/core/EventDispatcher.h"
#include "platform/rtmp/Amf0.h"
#include "platform/rtmp/ChunkStream.h"
#include "platform/rtmp/NetStatusEvent.h"
#include "platform/rtmp/RtmpHandshake.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QTcpSocket;
class RtmpStream;
class Timer;

// The object on which the server may call methods. Only the names below are ever dispatched;
// any other name the server sends is ignored.
class RtmpCallee {
public:
    virtual ~RtmpCallee() = default;
    virtual void onBWDone(const Amf0List& args) { (void)args; }
};

// One RTMP client connection (AMF0 object encoding) on a QTcpSocket in the calling thread's
// event loop.
//
// Status reports arrive as NetStatusEvent on events(), always on a later event-loop turn than
// the call that caused them:
// - "NetConnection.Connect.Success" (or whatever code the connect _result carries);
// - "NetConnection.Connect.Failed": the TCP connect, the handshake or the connect answer did not
//   succeed within kConnectTimeoutMs, the peer closed before the answer, or it broke the protocol
//   before the answer;
// - "NetConnection.Connect.Rejected" (or the code of the _error): the connect was refused; the
//   socket is then closed and "NetConnection.Connect.Closed" follows;
// - "NetConnection.Connect.Closed": the connection ended after success (peer close, the peer's
//   "close" call, a protocol violation, no bytes for kIdleLimitMs while a stream plays, a send
//   backlog above kBacklogLimit for kBacklogPersistMs, or close());
// - every "onStatus" the server sends on message stream 0, unchanged (e.g.
// "NetConnection.NetInfo"). Nothing is reported after the last of these, nor once the object is
// being destroyed.
//
// Lifetime: listeners may destroy the connection (deleteLater is not needed) inside a report.
class RtmpConnection final : public QObject, private RtmpMessageSink {
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Connected, Closed };

    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kIdleLimitMs = 30000;
    static constexpr qint64 kBacklogLimit = 256 * 1024;
    static constexpr qint64 kAudioBacklogLimit = 1024 * 1024;
    static constexpr int kBacklogPersistMs = 30000;

    explicit RtmpConnection(QObject* parent = nullptr);
    ~RtmpConnection() override;

    // Not owned; the owner clears it (nullptr) before it goes away.
    void setCallee(RtmpCallee* callee) { m_callee = callee; }

    // Connects to "rtmp://host[:port]/app[/instance]" (port 1935 by default) and sends
    // "connect" with the command object and args after it. Returns false, reporting nothing,
    // when the address isn't such a URL or the connection was already used.
    bool connect(const QString& url, const Amf0List& args = {});
    // A remote call with no result handler: name, transaction 0, null, args, on stream 0.
    // Ignored unless connected.
    void call(const QString& name, const Amf0List& args);
    // Ends the connection; reports "NetConnection.Connect.Closed" later unless it had ended.
    void close();

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool isConnected() const { return m_state == State::Connected; }
    [[nodiscard]] const QString& uri() const { return m_uri; }
    [[nodiscard]] EventDispatcher& events() { return m_events; }

    // Bytes written but not yet handed to the network.
    [[nodiscard]] qint64 bytesToWrite() const;
    [[nodiscard]] quint64 bytesReceived() const { return m_bytesIn; }
    [[nodiscard]] quint64 bytesSent() const { return m_bytesOut; }

    // internal, for RtmpStream
    void attachStream(RtmpStream* stream);
    void detachStream(RtmpStream* stream);
    void sendMessage(uint32_t csid, uint8_t type, uint32_t streamId, uint32_t timestamp,
                     const QByteArray& payload);
    void sendCommand(uint32_t streamId, const QString& name, double transaction,
                     const Amf0List& args);
    void streamPlayingChanged();
    void checkBacklog();

private:
    bool onMessage(const RtmpMessageView& message) override;
    void onConnected();
    void onReadyRead();
    void onSocketGone();
    bool onCommand(const RtmpMessageView& message, const char* data, uint32_t size);
    void onUserControl(const RtmpMessageView& message);
    void dispatchMedia(uint32_t streamId, uint8_t type, uint32_t timestamp, const char* data,
                       uint32_t size);
    bool splitAggregate(const RtmpMessageView& message);
    void sendConnect();
    void fail(const QString& code, const QString& description);
    void report(const QString& code, const QString& level, Amf0Value info);
    void reportLater(const QString& code, const QString& level, const QString& description);
    void shutDownSocket();
    void onWatchTick();
    [[nodiscard]] RtmpStream* streamById(uint32_t id) const;

    EventDispatcher m_events;
    RtmpCallee* m_callee = nullptr;
    State m_state = State::Idle;
    QString m_uri;
    QString m_host;
    quint16 m_port = 1935;
    QString m_app;
    Amf0List m_connectArgs;
    QTcpSocket* m_socket = nullptr;
    std::unique_ptr<RtmpHandshake> m_handshake;
    std::shared_ptr<ChunkReader> m_reader;
    QByteArray m_pendingHandshake;
    ChunkWriter m_writer;
    QByteArray m_out;
    std::unique_ptr<Timer> m_connectTimer;
    std::unique_ptr<Timer> m_watchTimer;
    bool m_rejected = false;
    bool m_reportedEnd = false;
    bool m_destroying = false;
    double m_nextTransaction = 2;
    QHash<quint64, QPointer<RtmpStream>> m_pendingCreate; // transaction -> stream
    std::vector<QPointer<RtmpStream>> m_streams;
    quint64 m_bytesIn = 0;
    quint64 m_bytesOut = 0;
    quint64 m_lastAck = 0;
    uint32_t m_windowAck = 0;
    qint64 m_lastReceiveMs = 0;
    qint64 m_backlogSinceMs = -1;
    std::shared_ptr<bool> m_alive;
};
