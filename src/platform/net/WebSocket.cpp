/*
 * Runs the client side of a WebSocket connection over TCP or TLS. open() checks the address and
 * starts connecting, onConnected() writes the upgrade request, and parseAnswer() checks the answer
 * and switches to Open; from then on received bytes go through m_decoder, and processFrames()
 * turns its items into signals and replies. One timer bounds the connect, handshake and close
 * phases, with m_state telling which one ran out. Once a socket exists, failures and remote closes
 * end in finish(), which drops it and emits closed() unless m_reported is already set. An object
 * serves one connection: open() does nothing outside Idle.
 */
#include "platform/net/WebSocket.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <QMetaObject>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpSocket>

namespace {

// Request lines must not carry anything that could end a line or a token early.
bool isRequestSafe(QByteArrayView text) {
    // Accepts bytes 0x21 to 0x7e, so blanks, CR, LF, DEL and everything beyond ASCII are refused.
    // Empty text is refused as well, which makes open() reject an empty origin.
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x21 || u >= 0x7f)
            return false;
    }
    return !text.isEmpty();
}

bool equalsNoCase(QByteArrayView a, QByteArrayView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Narrows the view without copying, so the bytes behind it must outlive the result. A value of
// blanks alone comes back empty.
QByteArrayView trimmedBlanks(QByteArrayView v) {
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

// Masking keys come from the system's secure generator; drawing them in blocks keeps the cost
// per frame low.
class MaskSource {
public:
    quint32 next() {
        // m_left starts at 0, so the first call fills the block. Words are handed out from index
        // 63 down to 0, and the 65th call draws a fresh block, so no slot is used twice.
        if (m_left == 0) {
            QRandomGenerator::system()->fillRange(m_words, kCount);
            m_left = kCount;
        }
        return m_words[--m_left];
    }

private:
    static constexpr qsizetype kCount = 64;
    quint32 m_words[kCount] = {};
    qsizetype m_left = 0;
};

// One source for all connections in the process. It has no lock, so it relies on the sockets being
// used from a single thread.
MaskSource& masks() {
    static MaskSource s;
    return s;
}

} // namespace

WebSocket::WebSocket(QObject* parent)
    : QObject(parent) {}

WebSocket::~WebSocket() {
    if (m_socket) {
        // abort() can emit disconnected(); cutting the link first keeps onDisconnected() from
        // running on a half-destroyed object. Destroying an open connection therefore emits no
        // closed().
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void WebSocket::open(const QUrl& url, const QString& origin) {
    if (m_state != State::Idle)
        return;
    const QString scheme = url.scheme().toLower();
    m_secure = scheme == QLatin1String("wss");
    const bool usable = url.isValid() && (m_secure || scheme == QLatin1String("ws")) &&
                        url.userInfo().isEmpty() && !url.host().isEmpty();
    // An IPv6 literal comes from QUrl without brackets but needs them in the Host line: "::1"
    // becomes "[::1]". The connect and certificate check below take url.host() instead, as they
    // want the bare form.
    m_host = url.host(QUrl::FullyEncoded).toLatin1();
    if (m_host.contains(':'))
        m_host = '[' + m_host + ']';
    const int port = url.port(m_secure ? 443 : 80);
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    m_target = target;
    m_origin = origin.toLatin1();
    // Checked before any socket or timer exists, so this path has nothing to tear down. Explicit
    // port 0 fails here too, since url.port() falls back to 443 or 80 only when the address names
    // no port.
    if (!usable || port < 1 || port > 65535 || !isRequestSafe(m_host) || !isRequestSafe(m_target) ||
        !isRequestSafe(m_origin) || m_origin.size() != origin.size()) {
        m_state = State::Closed;
        m_closeReason = QStringLiteral("unusable address");
        // Queued so that a caller can attach its listeners after open() returns. With this object
        // as the context, Qt discards the call if the object is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_reported) {
                    m_reported = true;
                    emit closed();
                }
            },
            Qt::QueuedConnection);
        return;
    }
    m_port = static_cast<quint16>(port);

    m_decoder = ws::FrameDecoder();
    m_state = State::Connecting;
    // The same single-shot timer serves three phases; each start() replaces the limit of the phase
    // before. In Closing the listeners have already had closed(), hence report = false there.
    m_timer = Time::source().createTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &Timer::timeout, this, [this] {
        switch (m_state) {
        case State::Connecting:
            finish(QStringLiteral("connect timed out"), true);
            break;
        case State::Handshaking:
            finish(QStringLiteral("handshake timed out"), true);
            break;
        case State::Closing:
            finish(QStringLiteral("closed"), false);
            break;
        default:
            break;
        }
    });

    if (m_secure) {
        auto* ssl = new QSslSocket(this);
        ssl->setSslConfiguration(m_sslConfigSet ? *m_sslConfigSet
                                                : QSslConfiguration::defaultConfiguration());
        // The name the certificate has to match.
        ssl->setPeerVerifyName(url.host());
        m_socket = ssl;
        // For wss the state stays Connecting until encrypted(), so the request is never written in
        // the clear and connectMs covers the TLS handshake as well as the TCP connect.
        connect(ssl, &QSslSocket::encrypted, this, &WebSocket::onConnected);
        connect(ssl, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            onSslErrors(errors.isEmpty() ? QStringLiteral("TLS error")
                                         : errors.first().errorString());
        });
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &WebSocket::onConnected);
    }
    connect(m_socket, &QTcpSocket::readyRead, this, &WebSocket::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &WebSocket::onSocketError);
    connect(m_socket, &QTcpSocket::disconnected, this, &WebSocket::onDisconnected);
    // Signals are connected and the limit is running before the connect begins, so an immediate
    // failure is still noticed.
    m_timer->start(m_timeouts.connectMs);
    if (m_secure)
        static_cast<QSslSocket*>(m_socket)->connectToHostEncrypted(url.host(), m_port);
    else
        m_socket->connectToHost(url.host(), m_port);
}

// Read once, when open() creates the socket; a later call doesn't affect a connection already
// started.
void WebSocket::setSslConfiguration(const QSslConfiguration& config) {
    m_sslConfigSet = config;
}

void WebSocket::onConnected() {
    if (m_state != State::Connecting)
        return;
    writeRequest();
    m_state = State::Handshaking;
    m_timer->start(m_timeouts.handshakeMs);
}

void WebSocket::writeRequest() {
    QByteArray rawKey(16, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes. Their Base64 text, 24 characters long, is kept in m_key
    // because parseAnswer() derives the expected accept value from that text, not from the raw
    // bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(rawKey.data()), 4);
    m_key = rawKey.toBase64();
    QByteArray req;
    req.reserve(256 + m_target.size());
    req += "GET " + m_target + " HTTP/1.1\r\n";
    req += "Host: " + m_host + "\r\n";
    req += "Upgrade: websocket\r\n";
    req += "Connection: Upgrade\r\n";
    req += "Sec-WebSocket-Key: " + m_key + "\r\n";
    req += "Sec-Websocket-Origin: " + m_origin + "\r\n";
    req += "Sec-WebSocket-Version: 8\r\n";
    req += "\r\n";
    m_socket->write(req);
}

void WebSocket::onReadyRead() {
    // Also called from onSocketError() and onDisconnected() to drain the last bytes. It may end
    // the connection, so callers must look at m_socket again afterwards.
    if (!m_socket)
        return;
    if (m_state == State::Handshaking) {
        // Read no more than the header limit allows, so a flood can't grow the buffer.
        const qsizetype room = ws::kMaxHeaderBytes + 4 - m_answer.size();
        // The cap can leave frame bytes in the socket; once the answer is accepted, the readAll()
        // below fetches them. Reading up to 4 bytes past the limit lets parseAnswer() see that the
        // limit was exceeded.
        m_answer += m_socket->read(qMax<qsizetype>(room, 1));
        if (!parseAnswer())
            return;
        if (m_state != State::Open)
            return;
    }
    if (m_state != State::Open && m_state != State::Closing)
        return;
    const QByteArray bytes = m_socket->readAll();
    m_decoder.feed(bytes);
    processFrames();
}

// True means either "still waiting" or "open", so onReadyRead() checks m_state as well. False also
// covers a listener of opened() that closed the connection or destroyed the object.
bool WebSocket::parseAnswer() {
    const qsizetype end = m_answer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_answer.size() > ws::kMaxHeaderBytes) {
            finish(QStringLiteral("handshake answer too long"), true);
            return false;
        }
        return true; // wait for more
    }
    if (end + 4 > ws::kMaxHeaderBytes) {
        finish(QStringLiteral("handshake answer too long"), true);
        return false;
    }
    const QByteArrayView head(m_answer.constData(), end);
    // Splits the head at CRLF: "ab\r\ncd" has size 6 and gives "ab" from 0 and "cd" from 4, then
    // from = 8 ends the loop. An empty head still gives one empty line, so lines.first() is valid.
    // The views point into m_answer and must not be used once it is cleared.
    const QList<QByteArrayView> lines = [&] {
        QList<QByteArrayView> out;
        qsizetype from = 0;
        while (from <= head.size()) {
            qsizetype at = head.indexOf(QByteArrayView("\r\n"), from);
            if (at < 0)
                at = head.size();
            out.append(head.sliced(from, at - from));
            from = at + 2;
        }
        return out;
    }();
    // "HTTP/1.1 101 Switching Protocols"
    const QByteArrayView status = lines.first();
    const QList<QByteArray> parts = status.toByteArray().split(' ');
    bool ok = parts.size() >= 2 && parts[0].startsWith("HTTP/") && parts[1] == "101";
    bool upgrade = false, connection = false, accept = false;
    const QByteArray expected = ws::acceptFor(m_key);
    for (qsizetype i = 1; ok && i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // A header line with no colon, or with an empty name before it, refuses the whole answer.
        if (colon <= 0) {
            ok = false;
            break;
        }
        const QByteArrayView name = trimmedBlanks(line.first(colon));
        const QByteArrayView value = trimmedBlanks(line.sliced(colon + 1));
        if (equalsNoCase(name, "Upgrade")) {
            upgrade = equalsNoCase(value, "websocket");
        } else if (equalsNoCase(name, "Connection")) {
            connection = false;
            // Connection is a comma-separated list: "keep-alive, Upgrade" splits into "keep-alive"
            // and " Upgrade", and the second matches once trimmed.
            for (const QByteArray& token : value.toByteArray().split(','))
                if (equalsNoCase(trimmedBlanks(token), "upgrade"))
                    connection = true;
        } else if (equalsNoCase(name, "Sec-WebSocket-Accept")) {
            // Compared exactly, unlike the names and tokens above, because case carries meaning in
            // Base64.
            accept = value == QByteArrayView(expected);
        }
    }
    if (!ok || !upgrade || !connection || !accept) {
        finish(QStringLiteral("handshake refused"), true);
        return false;
    }
    // Frames may arrive in the same read as the answer. Copy them out before m_answer is released,
    // and feed them before opened() so they stay ahead of anything read later.
    const QByteArray leftover = m_answer.mid(end + 4);
    m_answer.clear();
    m_answer.squeeze();
    m_timer->stop();
    // The state changes before the signal so that a listener of opened() can call sendText() at
    // once. Frames are processed only afterwards, so opened() precedes the first textMessage().
    m_state = State::Open;
    m_decoder.feed(leftover);
    QPointer<WebSocket> self(this);
    emit opened();
    if (!self)
        return false;
    processFrames();
    return self && m_state == State::Open;
}

void WebSocket::processFrames() {
    QPointer<WebSocket> self(this);
    // Listeners run inside this loop and may call close(), so socket and state are tested again
    // for each item. Text that arrives while Closing is decoded but not delivered.
    while (m_socket && (m_state == State::Open || m_state == State::Closing)) {
        ws::FrameDecoder::Item item;
        const auto st = m_decoder.next(item);
        if (st == ws::FrameDecoder::Status::NeedMore)
            return;
        if (st == ws::FrameDecoder::Status::Error) {
            failConnection(m_decoder.errorCode(), QString::fromLatin1(m_decoder.errorText()));
            return;
        }
        switch (item.kind) {
        case ws::FrameDecoder::Kind::Text:
            if (m_state == State::Open) {
                // The payload views the decoder's buffer. Replies are built in m_out, so a
                // listener can pass this view straight to sendText().
                emit textMessage(item.payload);
                if (!self)
                    return;
            }
            break;
        case ws::FrameDecoder::Kind::Binary:
        case ws::FrameDecoder::Kind::Pong:
            break;
        case ws::FrameDecoder::Kind::Ping:
            if (m_state == State::Open)
                writeFrame(ws::Opcode::Pong, item.payload, true);
            break;
        case ws::FrameDecoder::Kind::Close:
            // The code is big-endian: bytes 0x03 0xE8 give 1000. A payload of 0 or 1 bytes holds
            // no code and counts as kNoStatus.
            m_peerCloseCode =
                item.payload.size() >= 2
                    ? quint16((quint8(item.payload[0]) << 8) | quint8(item.payload[1]))
                    : ws::closecode::kNoStatus;
            // Our reply carries 1000 whatever code the server sent. When we closed first, this
            // frame is the awaited answer and closed() has already been emitted.
            if (m_state == State::Open) {
                QByteArray body(2, Qt::Uninitialized);
                body[0] = static_cast<char>(ws::closecode::kNormal >> 8);
                body[1] = static_cast<char>(ws::closecode::kNormal & 0xFF);
                writeFrame(ws::Opcode::Close, body, true);
                m_sentCloseCode = ws::closecode::kNormal;
                finish(QStringLiteral("closed by the server"), true);
            } else {
                finish(QStringLiteral("closed"), false);
            }
            return;
        }
    }
}

void WebSocket::writeFrame(ws::Opcode op, QByteArrayView payload, bool fin) {
    if (!m_socket)
        return;
    // resize(0) keeps the capacity, so steady traffic reuses one buffer.
    m_out.resize(0);
    ws::appendFrame(m_out, op, payload, fin, masks().next());
    m_socket->write(m_out);
}

bool WebSocket::sendText(QByteArrayView utf8) {
    if (m_state != State::Open || !m_socket)
        return false;
    m_out.resize(0);
    qsizetype at = 0;
    const qsizetype n = utf8.size();
    bool first = true;
    // 40000 bytes become a Text frame of 16384, a Continuation of 16384 and a final Continuation
    // of 7232, each with its own mask. The body runs at least once, so empty text still sends one
    // empty final frame. All fragments go out in a single write.
    do {
        const qsizetype chunk = qMin(ws::kFragmentSize, n - at);
        ws::appendFrame(m_out, first ? ws::Opcode::Text : ws::Opcode::Continuation,
                        utf8.sliced(at, chunk), at + chunk == n, masks().next());
        at += chunk;
        first = false;
    } while (at < n);
    m_socket->write(m_out);
    return true;
}

void WebSocket::close() {
    switch (m_state) {
    case State::Idle:
        // Closed rather than Idle, so a later open() on this object does nothing.
        m_state = State::Closed;
        m_reported = true;
        break;
    case State::Connecting:
        // Abandoned before it existed for the peer: nothing to report.
        m_reported = true;
        finish(QStringLiteral("abandoned"), false);
        break;
    case State::Handshaking:
        // The peer has been contacted by now, so unlike the case above this end is reported.
        finish(QStringLiteral("closed during the handshake"), true);
        break;
    case State::Open: {
        QByteArray body(2, Qt::Uninitialized);
        body[0] = static_cast<char>(ws::closecode::kNormal >> 8);
        body[1] = static_cast<char>(ws::closecode::kNormal & 0xFF);
        writeFrame(ws::Opcode::Close, body, true);
        m_sentCloseCode = ws::closecode::kNormal;
        m_state = State::Closing;
        m_closeReason = QStringLiteral("closed by the client");
        m_timer->start(m_timeouts.closeWaitMs);
        // m_reported is set before the signal, so a listener that re-enters this object can't
        // cause a second closed(). The socket stays alive here until the server's close frame, an
        // error or the timer ends it.
        if (!m_reported) {
            m_reported = true;
            emit closed();
        }
        break;
    }
    case State::Closing:
    case State::Closed:
        break;
    }
}

void WebSocket::failConnection(quint16 code, const QString& reason) {
    // Two bytes of code, then at most 123 bytes of reason, keep the body within the 125 allowed
    // for a control frame. Code 1002 is sent as 0x03 0xEA.
    QByteArray body(2, Qt::Uninitialized);
    body[0] = static_cast<char>(code >> 8);
    body[1] = static_cast<char>(code & 0xFF);
    body += reason.toUtf8().left(ws::kMaxControlPayload - 2);
    if (m_state == State::Open)
        writeFrame(ws::Opcode::Close, body, true);
    m_sentCloseCode = code;
    finish(reason, m_state == State::Open);
}

void WebSocket::onSocketError() {
    if (!m_socket)
        return;
    const auto err = m_socket->error();
    // A TLS failure can arrive as a plain socket error instead of sslErrors(); both take the
    // security path, and whichever comes second finds the state no longer Connecting.
    if (m_secure && err == QAbstractSocket::SslHandshakeFailedError &&
        m_state == State::Connecting) {
        onSslErrors(m_socket->errorString());
        return;
    }
    if (err == QAbstractSocket::RemoteHostClosedError && m_state != State::Connecting) {
        // Bytes that came with the FIN are still worth reading.
        onReadyRead();
        if (!m_socket)
            return;
    }
    // While Closing, closed() has already gone out, so the error only ends the wait.
    finish(m_socket->errorString(), m_state != State::Closing);
}

void WebSocket::onDisconnected() {
    if (!m_socket)
        return;
    // Drain first: a close frame among the last bytes gives a better reason than "connection
    // lost".
    onReadyRead();
    if (!m_socket)
        return;
    finish(QStringLiteral("connection lost"), m_state != State::Closing);
}

void WebSocket::onSslErrors(const QString& what) {
    if (m_state != State::Connecting)
        return;
    QPointer<WebSocket> self(this);
    // The socket goes before any listener runs, and no error is ever ignored, so the connection
    // can't continue past a failed verification. With state Closed and no socket, finish() takes
    // its short branch and just emits closed() after securityError().
    dropSocket();
    m_state = State::Closed;
    m_closeReason = what;
    emit securityError(what);
    if (!self)
        return;
    finish(what, true);
}

void WebSocket::finish(const QString& reason, bool report) {
    if (m_state == State::Closed && !m_socket) {
        if (report && !m_reported) {
            m_reported = true;
            emit closed();
        }
        return;
    }
    m_state = State::Closed;
    // An unreported end keeps the earlier reason: after close() on an open connection, the
    // server's answer leaves "closed by the client" in place.
    if (m_closeReason.isEmpty() || report)
        m_closeReason = reason;
    if (m_timer)
        m_timer->stop();
    dropSocket();
    if (report && !m_reported) {
        m_reported = true;
        // An end the user sees only as a lost room: the codes tell what happened.
        qCInfo(logRoom).noquote() << "WebSocket to" << QString::fromLatin1(m_host)
                                  << "ended:" << m_closeReason
                                  << QStringLiteral("(server's close code %1, ours %2)")
                                         .arg(m_peerCloseCode)
                                         .arg(m_sentCloseCode);
        emit closed();
    }
}

void WebSocket::dropSocket() {
    QTcpSocket* s = m_socket;
    if (!s)
        return;
    // Clearing the pointer and disconnecting first means that signals raised by flush() or abort()
    // can't come back into this object. The detached socket remains its child, so destroying this
    // object also destroys a socket that is still lingering.
    m_socket = nullptr;
    s->disconnect(this);
    if (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() > 0) {
        // A close frame is still queued: let it go out, then let the socket go.
        s->flush();
        connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
        Time::source().singleShot(m_timeouts.closeWaitMs, s, [s] { s->abort(); });
        // Qt closes the connection once the queued bytes are written; abort() would discard them.
        // The singleShot() above bounds that wait.
        s->disconnectFromHost();
        if (s->state() == QAbstractSocket::UnconnectedState)
            s->deleteLater();
        return;
    }
    s->abort();
    s->deleteLater();
}
