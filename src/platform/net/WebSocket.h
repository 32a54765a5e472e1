#pragma once

#include "platform/net/WebSocketFrame.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QTcpSocket;
class Timer;

// WebSocket client for the room servers, on QTcpSocket (ws) or QSslSocket (wss).
//
// The servers speak the older version-8 opening handshake and read the origin from a
// "Sec-Websocket-Origin" header, which QWebSocket can't send; hence this class.
//
// Promises:
// - request: "GET <path?query> HTTP/1.1", "Host: <host>" (never the port), "Upgrade: websocket",
//   "Connection: Upgrade", "Sec-WebSocket-Key: <base64 of 16 random bytes>",
//   "Sec-Websocket-Origin: <origin>", "Sec-WebSocket-Version: 8"; nothing else;
// - the answer must be 101 with Upgrade websocket, a Connection token "upgrade" and the right
//   Sec-WebSocket-Accept, within kMaxHeaderBytes; bytes after it go to the frame parser;
// - connect, handshake and close-wait limits (timers of Time::source(), so tests drive them);
// - outgoing text is masked and split into kFragmentSize fragments; the client never pings;
// - a server ping is answered by a pong with the same payload;
// - frame errors close with 1002, oversized frames or messages with 1004 (see WebSocketFrame.h);
// - binary messages are dropped, the connection stays open;
// - wss uses Qt's certificate and host-name verification; a failure is a security error;
// - closed() is emitted at most once per connection, and never for a close() while the TCP
//   connect is still pending; securityError() comes before its closed().
// Every notice is emitted directly; a listener may delete this object with deleteLater only.
class WebSocket : public QObject {
    Q_OBJECT
public:
    struct Timeouts {
        int connectMs = ws::kConnectTimeoutMs;
        int handshakeMs = ws::kHandshakeTimeoutMs;
        int closeWaitMs = ws::kCloseWaitMs;
    };

    enum class State {
        Idle,        // before open()
        Connecting,  // TCP (and TLS) connect pending
        Handshaking, // request written, waiting for the 101 answer
        Open,
        Closing, // our close frame sent, waiting for the server's
        Closed,
    };
    Q_ENUM(State)

    explicit WebSocket(QObject* parent = nullptr);
    ~WebSocket() override;

    void setTimeouts(const Timeouts& t) { m_timeouts = t; }
    [[nodiscard]] const Timeouts& timeouts() const { return m_timeouts; }
    // Extra trust for tests (a test certificate authority). Verification always stays on.
    void setSslConfiguration(const QSslConfiguration& config);

    // Starts connecting to a ws:// or wss:// address. An unusable address is reported as closed
    // on a later event-loop turn, so listeners attached after this call hear it.
    void open(const QUrl& url, const QString& origin);

    // Writes one text message. False, with nothing written, unless the connection is open.
    bool sendText(QByteArrayView utf8);

    // Client close: a close frame 1000 when open (then closed() at once and the TCP connection
    // dropped on the server's close frame or after closeWaitMs); while the handshake runs the
    // connection is dropped and closed() emitted; while the TCP connect is pending it is
    // abandoned silently.
    void close();

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool isOpen() const { return m_state == State::Open; }
    // The close code we sent, or 0.
    [[nodiscard]] quint16 sentCloseCode() const { return m_sentCloseCode; }
    // Why the connection ended, for diagnostics (no secrets: no query is included).
    [[nodiscard]] const QString& closeReason() const { return m_closeReason; }

Q_SIGNALS:
    void opened();
    // One complete text message as UTF-8 bytes; valid only during the call.
    void textMessage(QByteArrayView utf8);
    void closed();
    void securityError(const QString& what);

private:
    void onConnected();
    void onEncrypted();
    void onReadyRead();
    void onSocketError();
    void onDisconnected();
    void onSslErrors(const QString& what);
    void writeRequest();
    bool parseAnswer(); // false once the connection was failed
    void processFrames();
    void writeFrame(ws::Opcode op, QByteArrayView payload, bool fin);
    void failConnection(quint16 code, const QString& reason);
    void finish(const QString& reason, bool report);
    void dropSocket();

    Timeouts m_timeouts;
    std::optional<QSslConfiguration> m_sslConfigSet;
    State m_state = State::Idle;
    QTcpSocket* m_socket = nullptr;
    std::unique_ptr<Timer> m_timer;
    bool m_secure = false;
    bool m_reported = false;
    quint16 m_sentCloseCode = 0;
    quint16 m_peerCloseCode = 0; // 0 while the server has sent no close frame
    QString m_closeReason;
    QByteArray m_host;
    quint16 m_port = 0;
    QByteArray m_target;
    QByteArray m_origin;
    QByteArray m_key;
    QByteArray m_answer;
    ws::FrameDecoder m_decoder;
    QByteArray m_out; // scratch for outgoing frames
};
