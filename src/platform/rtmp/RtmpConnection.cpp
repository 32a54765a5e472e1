/*
 * Runs the client side of one RTMP connection, from the TCP connect through the handshake and the
 * connect command to one final report. Incoming bytes go from onReadyRead to the handshake first
 * and then to the chunk reader, which calls back into onMessage; from there media goes to the
 * stream with the matching id and commands go to onCommand. fail() and close() set the state to
 * Closed before the socket goes, so later socket signals and sends are ignored. Listeners may
 * destroy the object during a report, hence the m_alive checks.
 */
#include "platform/rtmp/RtmpConnection.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/rtmp/RtmpStream.h"

#include <QAbstractSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {
// Chunk streams used for what we send.
constexpr uint32_t kCsidControl = 2;
constexpr uint32_t kCsidCommand = 3;
constexpr uint32_t kCsidStream = 5;
// An answer with this id belongs to connect; onCommand looks up createStream answers only from 2
// on, so the two are not mixed up.
constexpr uint32_t kConnectTransaction = 1;
constexpr int kWatchIntervalMs = 1000;

const QString kFlashVer = QStringLiteral("LNX 11,2,202,235");

amf0::Limits commandLimits() {
    return amf0::Limits{};
}

QString codeOf(const Amf0Value& info) {
    const Amf0Value* c = info.get(QStringLiteral("code"));
    return c ? c->toString() : QString();
}

QString levelOf(const Amf0Value& info) {
    const Amf0Value* l = info.get(QStringLiteral("level"));
    return l ? l->toString() : QString();
}

// The information record of a _result, _error or onStatus: the first record after the
// transaction id.
Amf0Value infoOf(const Amf0List& args) {
    // Indexes 0 and 1 hold the command name and the transaction id. With no record after them an
    // empty one is returned, for which codeOf and levelOf give empty strings.
    for (size_t i = 2; i < args.size(); ++i)
        if (args[i].isRecord())
            return args[i];
    return Amf0Value::object();
}

Amf0Value localInfo(const QString& code, const QString& level, const QString& description) {
    std::vector<Amf0Value::Property> props;
    props.emplace_back(QStringLiteral("level"), Amf0Value::string(level));
    props.emplace_back(QStringLiteral("code"), Amf0Value::string(code));
    if (!description.isEmpty())
        props.emplace_back(QStringLiteral("description"), Amf0Value::string(description));
    return Amf0Value::object(std::move(props));
}
} // namespace

RtmpConnection::RtmpConnection(QObject* parent)
    : QObject(parent)
    , m_alive(std::make_shared<bool>(true)) {}

RtmpConnection::~RtmpConnection() {
    // Both flags change before the streams are told: m_destroying silences report(), and a false
    // m_alive tells code further up the call stack not to touch members any more.
    m_destroying = true;
    *m_alive = false;
    for (const auto& s : m_streams)
        if (s)
            s->onConnectionGone();
    m_streams.clear();
    shutDownSocket();
}

bool RtmpConnection::connect(const QString& url, const Amf0List& args) {
    // No method here goes back to Idle, so an object is good for one connection attempt.
    if (m_state != State::Idle)
        return false;
    const QUrl u(url);
    if (!u.isValid() || u.scheme().compare(QLatin1String("rtmp"), Qt::CaseInsensitive) != 0 ||
        u.host().isEmpty() || !u.userInfo().isEmpty() || u.hasQuery() || u.hasFragment())
        return false;
    QString app = u.path();
    while (app.startsWith(QLatin1Char('/')))
        app.remove(0, 1);
    if (app.isEmpty())
        return false;
    // 1935 applies when the URL names no port; an explicit port 0 is refused.
    const int port = u.port(1935);
    if (port <= 0 || port > 65535)
        return false;
    m_uri = url;
    m_host = u.host();
    m_port = static_cast<quint16>(port);
    m_app = app;
    m_connectArgs = args;
    m_state = State::Connecting;

    m_socket = new QTcpSocket(this);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(m_socket, &QTcpSocket::connected, this, &RtmpConnection::onConnected);
    QObject::connect(m_socket, &QTcpSocket::readyRead, this, &RtmpConnection::onReadyRead);
    QObject::connect(m_socket, &QTcpSocket::disconnected, this, &RtmpConnection::onSocketGone);
    QObject::connect(m_socket, &QTcpSocket::errorOccurred, this, &RtmpConnection::onSocketGone);
    QObject::connect(m_socket, &QTcpSocket::bytesWritten, this,
                     [this](qint64 n) { m_bytesOut += static_cast<quint64>(n); });

    m_handshake = std::make_unique<RtmpHandshake>(
        RtmpHandshake::Role::Client, static_cast<uint32_t>(Time::source().monotonicMs()));
    m_reader = std::make_shared<ChunkReader>(static_cast<RtmpMessageSink&>(*this));

    m_connectTimer = Time::source().createTimer(this);
    m_connectTimer->setSingleShot(true);
    QObject::connect(m_connectTimer.get(), &Timer::timeout, this, [this] {
        if (m_state == State::Connecting)
            fail(netstatus::kConnectFailed, QStringLiteral("connect timed out"));
    });
    // One limit covers the TCP connect, the handshake and the server's answer to connect, since
    // the timer stops only when that answer succeeds or the socket is shut down.
    m_connectTimer->start(kConnectTimeoutMs);

    m_watchTimer = Time::source().createTimer(this);
    QObject::connect(m_watchTimer.get(), &Timer::timeout, this, &RtmpConnection::onWatchTick);
    m_watchTimer->start(kWatchIntervalMs);

    m_lastReceiveMs = Time::source().monotonicMs();
    // Comes last, so that the signals are wired and the handshake and the reader exist before the
    // socket can report anything.
    m_socket->connectToHost(m_host, m_port);
    return true;
}

void RtmpConnection::onConnected() {
    if (!m_socket || !m_handshake)
        return;
    const QByteArray c0c1 = m_handshake->start();
    m_socket->write(c0c1);
}

void RtmpConnection::onReadyRead() {
    if (!m_socket)
        return;
    QByteArray data = m_socket->readAll();
    if (data.isEmpty())
        return;
    m_bytesIn += static_cast<quint64>(data.size());
    m_lastReceiveMs = Time::source().monotonicMs();
    if (m_handshake) {
        // The handshake can arrive in pieces, so bytes collect here until it is Done or Failed.
        // Whatever is left once it is Done is the start of the chunk stream and goes on to the
        // reader below.
        m_pendingHandshake.append(data);
        const QByteArray reply = m_handshake->feed(m_pendingHandshake);
        if (m_handshake->state() == RtmpHandshake::State::Failed) {
            fail(netstatus::kConnectFailed, QStringLiteral("handshake failed"));
            return;
        }
        if (m_handshake->state() != RtmpHandshake::State::Done)
            return;
        data = std::exchange(m_pendingHandshake, QByteArray());
        // sendMessage drops everything while m_handshake is set, so it is released before the
        // first messages. The handshake reply still has to leave ahead of them.
        m_handshake.reset();
        m_socket->write(reply);
        // A larger chunk size for what we send saves headers on media.
        sendMessage(kCsidControl, rtmp::kSetChunkSize, 0, 0, rtmp::u32Payload(rtmp::kOwnChunkSize));
        // Switched only after the announcement is written, because the peer assumes the old size
        // until it has read that message. From here on a 10000-byte payload takes three chunks of
        // 4096, 4096 and 1808 bytes.
        m_writer.setChunkSize(rtmp::kOwnChunkSize);
        sendConnect();
        if (data.isEmpty())
            return;
    }
    // The reader may outlive this object when a listener destroys it during a report.
    const std::shared_ptr<ChunkReader> reader = m_reader;
    const std::weak_ptr<bool> alive = m_alive;
    if (!reader)
        return;
    // Runs onMessage, and through it listeners, for the messages these bytes complete, so both the
    // object's existence and its state have to be checked again afterwards.
    const bool ok = reader->feed(data);
    if (alive.expired() || !*alive.lock())
        return;
    // A false result with the state already Closed is an end that has been dealt with, such as a
    // close command; otherwise the input broke a rule.
    if (!ok && m_state != State::Closed) {
        fail(m_state == State::Connected ? netstatus::kConnectClosed : netstatus::kConnectFailed,
             QStringLiteral("protocol violation"));
        return;
    }
    // Acknowledges once a full window has arrived since the last report. The count includes the
    // handshake and is sent modulo 2^32. With a window of 1000 and the last report at 5000, the
    // next one goes out when m_bytesIn reaches 6000.
    if (m_windowAck > 0 && m_bytesIn - m_lastAck >= m_windowAck) {
        m_lastAck = m_bytesIn;
        sendMessage(kCsidControl, rtmp::kAcknowledgement, 0, 0,
                    rtmp::u32Payload(static_cast<uint32_t>(m_bytesIn)));
    }
}

void RtmpConnection::sendConnect() {
    std::vector<Amf0Value::Property> o;
    o.emplace_back(QStringLiteral("app"), Amf0Value::string(m_app));
    o.emplace_back(QStringLiteral("flashVer"), Amf0Value::string(kFlashVer));
    o.emplace_back(QStringLiteral("tcUrl"), Amf0Value::string(m_uri));
    o.emplace_back(QStringLiteral("fpad"), Amf0Value::boolean(false));
    o.emplace_back(QStringLiteral("capabilities"), Amf0Value::number(15));
    o.emplace_back(QStringLiteral("audioCodecs"), Amf0Value::number(3575));
    o.emplace_back(QStringLiteral("videoCodecs"), Amf0Value::number(252));
    o.emplace_back(QStringLiteral("videoFunction"), Amf0Value::number(1));
    o.emplace_back(QStringLiteral("objectEncoding"), Amf0Value::number(0));
    Amf0List args{Amf0Value::object(std::move(o))};
    args.insert(args.end(), m_connectArgs.begin(), m_connectArgs.end());
    sendCommand(0, QStringLiteral("connect"), kConnectTransaction, args);
}

void RtmpConnection::call(const QString& name, const Amf0List& args) {
    if (!isConnected())
        return;
    sendCommand(0, name, 0, args);
}

void RtmpConnection::close() {
    if (m_state == State::Closed || m_state == State::Idle) {
        m_state = State::Closed;
        return;
    }
    m_state = State::Closed;
    shutDownSocket();
    for (const auto& s : m_streams)
        if (s)
            s->onConnectionGone();
    // Deferred, so that listeners do not run inside the caller's close().
    reportLater(netstatus::kConnectClosed, QStringLiteral("status"), QString());
}

qint64 RtmpConnection::bytesToWrite() const {
    return m_socket ? m_socket->bytesToWrite() : 0;
}

void RtmpConnection::attachStream(RtmpStream* stream) {
    m_streams.emplace_back(stream);
    // Before the connection is up a stream is only recorded; onCommand requests its id when
    // connect succeeds. On a closed connection the failure is delivered from the event loop, after
    // the caller has returned, and the QPointer covers a stream deleted in between.
    if (isConnected()) {
        const double tx = m_nextTransaction++;
        m_pendingCreate.insert(static_cast<quint64>(tx), stream);
        sendCommand(0, QStringLiteral("createStream"), tx, {});
    } else if (m_state == State::Closed) {
        QPointer<RtmpStream> s(stream);
        QTimer::singleShot(0, this, [s] {
            if (s)
                s->onCreateFailed();
        });
    }
}

void RtmpConnection::detachStream(RtmpStream* stream) {
    std::erase_if(m_streams, [stream](const QPointer<RtmpStream>& s) { return !s || s == stream; });
    // Forgetting the request means that a late createStream answer finds no stream to notify.
    for (auto it = m_pendingCreate.begin(); it != m_pendingCreate.end();) {
        if (!it.value() || it.value() == stream)
            it = m_pendingCreate.erase(it);
        else
            ++it;
    }
}

void RtmpConnection::sendMessage(uint32_t csid, uint8_t type, uint32_t streamId, uint32_t timestamp,
                                 const QByteArray& payload) {
    if (!m_socket || m_state == State::Closed || m_handshake)
        return;
    m_out.clear();
    m_writer.write(m_out, csid, type, streamId, timestamp, payload);
    m_socket->write(m_out);
}

void RtmpConnection::sendCommand(uint32_t streamId, const QString& name, double transaction,
                                 const Amf0List& args) {
    QByteArray payload;
    amf0::encode(payload, Amf0Value::string(name));
    amf0::encode(payload, Amf0Value::number(transaction));
    // Other commands carry a null in the place of the command object; connect supplies its object
    // as the first of args.
    if (name != QLatin1String("connect"))
        amf0::encode(payload, Amf0Value::null());
    amf0::encode(payload, args);
    sendMessage(streamId == 0 ? kCsidCommand : kCsidStream, rtmp::kCommandAmf0, streamId, 0,
                payload);
}

void RtmpConnection::streamPlayingChanged() {
    // Restarts the idle clock, so silence from before this call does not count towards the limit
    // in onWatchTick.
    m_lastReceiveMs = std::max(m_lastReceiveMs, Time::source().monotonicMs());
}

void RtmpConnection::checkBacklog() {
    if (m_state != State::Connected)
        return;
    const qint64 now = Time::source().monotonicMs();
    // A backlog ends the connection only if the checks keep finding it above the limit for
    // kBacklogPersistMs; a single check at or below the limit clears the start time. -1 means that
    // no backlog is being timed.
    if (bytesToWrite() > kBacklogLimit) {
        if (m_backlogSinceMs < 0)
            m_backlogSinceMs = now;
        else if (now - m_backlogSinceMs >= kBacklogPersistMs)
            fail(netstatus::kConnectClosed, QStringLiteral("send backlog"));
    } else {
        m_backlogSinceMs = -1;
    }
}

void RtmpConnection::onWatchTick() {
    if (m_state != State::Connected)
        return;
    const qint64 now = Time::source().monotonicMs();
    // Silence counts only while a stream plays; with none playing, since stays -1 and the limit is
    // skipped. Otherwise time runs from the latest of the last receipt and the play starts: last
    // data at 1000 and a start at 5000 measure from 5000.
    qint64 since = -1;
    for (const auto& s : m_streams)
        if (s && s->isPlaying())
            since = std::max({since, m_lastReceiveMs, s->playStartedMs()});
    if (since >= 0 && now - since >= kIdleLimitMs) {
        fail(netstatus::kConnectClosed, QStringLiteral("no data received"));
        return;
    }
    checkBacklog();
}

// Called by the reader for a complete message. Returning false stops the reader for good, either
// because the message was malformed or because handling it closed or destroyed this object.
bool RtmpConnection::onMessage(const RtmpMessageView& m) {
    const std::weak_ptr<bool> alive = m_alive;
    auto stillHere = [&alive] {
        const auto a = alive.lock();
        return a && *a;
    };
    switch (m.type) {
    case rtmp::kWindowAckSize:
        if (m.size >= 4)
            m_windowAck = rtmp::getU32(m.data);
        break;
    case rtmp::kSetPeerBandwidth:
        if (m.size >= 4)
            sendMessage(kCsidControl, rtmp::kWindowAckSize, 0, 0,
                        rtmp::u32Payload(rtmp::getU32(m.data)));
        break;
    case rtmp::kUserControl:
        onUserControl(m);
        break;
    case rtmp::kAudio:
    case rtmp::kVideo:
    case rtmp::kDataAmf0:
        dispatchMedia(m.streamId, m.type, m.timestamp, m.data, m.size);
        break;
    case rtmp::kDataAmf3:
        // The first byte is skipped and the rest is handled as AMF0. An empty data message is
        // ignored, whereas an empty AMF3 command below ends the connection.
        if (m.size >= 1)
            dispatchMedia(m.streamId, rtmp::kDataAmf0, m.timestamp, m.data + 1, m.size - 1);
        break;
    case rtmp::kAggregate:
        if (!splitAggregate(m))
            return false;
        break;
    case rtmp::kCommandAmf0:
        if (!onCommand(m, m.data, m.size))
            return false;
        break;
    case rtmp::kCommandAmf3:
        if (m.size < 1 || !onCommand(m, m.data + 1, m.size - 1))
            return false;
        break;
    default:
        break; // chunk size and abort are the reader's; acknowledgements need nothing
    }
    // The order matters: m_state may be read only after stillHere() has shown that the object
    // still exists.
    return stillHere() && m_state != State::Closed;
}

void RtmpConnection::onUserControl(const RtmpMessageView& m) {
    // Two bytes of event and four of value; anything shorter is ignored. A ping gets its value
    // echoed back, while for the stream events the value is the stream id.
    if (m.size < 6)
        return;
    const auto event = static_cast<uint16_t>(rtmp::getU16(m.data));
    const uint32_t value = rtmp::getU32(m.data + 2);
    if (event == rtmp::kPingRequest) {
        sendMessage(kCsidControl, rtmp::kUserControl, 0, 0,
                    rtmp::userControl(rtmp::kPingResponse, value));
        return;
    }
    if (event == rtmp::kStreamBegin || event == rtmp::kStreamEof || event == rtmp::kStreamDry ||
        event == rtmp::kStreamIsRecorded) {
        if (RtmpStream* s = streamById(value))
            s->onUserControl(event);
    }
}

void RtmpConnection::dispatchMedia(uint32_t streamId, uint8_t type, uint32_t timestamp,
                                   const char* data, uint32_t size) {
    if (RtmpStream* s = streamById(streamId))
        s->onMedia(type, timestamp, data, size);
}

// An aggregate message holds FLV tags (11-byte header, body, 4-byte back pointer). Their
// timestamps are rebased on the aggregate's own.
bool RtmpConnection::splitAggregate(const RtmpMessageView& m) {
    const std::weak_ptr<bool> alive = m_alive;
    // Held by QPointer, since a listener can delete the stream while one of its tags is handled;
    // the remaining tags are then still checked but not delivered.
    QPointer<RtmpStream> stream = streamById(m.streamId);
    uint32_t pos = 0;
    bool first = true;
    uint32_t base = 0;
    while (pos < m.size) {
        if (m.size - pos < 11)
            return false;
        const char* h = m.data + pos;
        const auto type = static_cast<uint8_t>(h[0] & 0x1F);
        const uint32_t len = rtmp::getU24(h + 1);
        // The low 24 bits come first and the top byte follows them, in h[7].
        const uint32_t ts =
            rtmp::getU24(h + 4) | (static_cast<uint32_t>(static_cast<uint8_t>(h[7])) << 24);
        if (len > m.size - pos - 11)
            return false;
        if (first) {
            base = ts;
            first = false;
        }
        if (stream && (type == rtmp::kAudio || type == rtmp::kVideo || type == rtmp::kDataAmf0)) {
            // With an aggregate timestamp of 5000, tags stamped 100 and 140 are delivered as 5000
            // and 5040.
            stream->onMedia(type, m.timestamp + (ts - base), h + 11, len);
            const auto a = alive.lock();
            if (!a || !*a)
                return false;
        }
        pos += 11 + len;
        // The last back pointer may be short or absent; min keeps pos from passing m.size, which
        // would make the unsigned subtractions above wrap.
        pos += std::min<uint32_t>(4, m.size - pos); // back pointer
    }
    return true;
}

bool RtmpConnection::onCommand(const RtmpMessageView& m, const char* data, uint32_t size) {
    Amf0List args;
    // Undecodable input ends the connection, while a command that decodes but does not start with
    // a string name is merely skipped.
    if (!amf0::decode(data, size, args, commandLimits()))
        return false;
    if (args.empty() || !args[0].isString())
        return true;
    const QString name = args[0].toString();
    const double tx = args.size() > 1 ? args[1].toNumber() : 0;
    const std::weak_ptr<bool> alive = m_alive;

    if (name == QLatin1String("_result") || name == QLatin1String("_error")) {
        const bool ok = name == QLatin1String("_result");
        if (tx == kConnectTransaction && m_state == State::Connecting) {
            const Amf0Value info = infoOf(args);
            QString code = codeOf(info);
            if (ok) {
                // Set before the success report, because call() and attachStream() send only when
                // connected and a listener may use them at once.
                m_state = State::Connected;
                m_connectTimer->stop();
                if (code.isEmpty())
                    code = netstatus::kConnectSuccess;
                for (const auto& s : m_streams) {
                    // Streams attached before the connection was up request their id now; those
                    // already waiting for an answer or already holding an id are passed over.
                    if (s && !m_pendingCreate.values().contains(s) && s->streamId() == 0) {
                        const double t = m_nextTransaction++;
                        m_pendingCreate.insert(static_cast<quint64>(t), s);
                        sendCommand(0, QStringLiteral("createStream"), t, {});
                    }
                }
                report(code, levelOf(info).isEmpty() ? QStringLiteral("status") : levelOf(info),
                       info);
            } else {
                // Lets fail() below keep the Closed code although the state never reached
                // Connected.
                m_rejected = true;
                if (code.isEmpty())
                    code = netstatus::kConnectRejected;
                report(code, QStringLiteral("error"), info);
                const auto a = alive.lock();
                if (!a || !*a)
                    return false;
                // The server refused us: the link is of no further use.
                fail(netstatus::kConnectClosed, QString());
            }
            return true;
        }
        // The upper bound lies just under 2^53, up to which a double holds whole numbers exactly.
        // NaN fails the comparisons too, so the cast gets only values it can represent.
        if (tx >= 2 && tx < 9.0e15) {
            const auto key = static_cast<quint64>(tx);
            // take() removes the entry, so a repeated answer with the same id finds no stream.
            const QPointer<RtmpStream> s = m_pendingCreate.take(key);
            if (s) {
                // The new id is the fourth value, after name, transaction and command object. 0
                // counts as failure, since it marks a stream that has no id yet.
                if (ok && args.size() > 3 && args[3].isNumber() && toU32(args[3].toNumber()) != 0)
                    s->onCreated(toU32(args[3].toNumber()));
                else
                    s->onCreateFailed();
            }
        }
        return true;
    }
    if (name == QLatin1String("onStatus")) {
        const Amf0Value info = infoOf(args);
        if (m.streamId == 0) {
            report(codeOf(info), levelOf(info), info);
        } else if (RtmpStream* s = streamById(m.streamId)) {
            s->onStatus(info);
        }
        return true;
    }
    if (name == QLatin1String("onBWDone")) {
        // Passes on what follows name, transaction and command object; a command with fewer values
        // gives an empty list.
        if (m_callee)
            m_callee->onBWDone(
                Amf0List(args.begin() + std::min<size_t>(3, args.size()), args.end()));
        return true;
    }
    if (name == QLatin1String("close")) {
        fail(netstatus::kConnectClosed, QStringLiteral("closed by the server"));
        return true;
    }
    // Any other name is ignored: the server never picks what runs here.
    return true;
}

void RtmpConnection::fail(const QString& code, const QString& description) {
    // The first cause wins: later failures, including ones raised while the socket is shut down,
    // change nothing.
    if (m_state == State::Closed)
        return;
    const bool wasConnected = m_state == State::Connected;
    m_state = State::Closed;
    shutDownSocket();
    for (const auto& s : m_streams)
        if (s)
            s->onConnectionGone();
    QString finalCode = code;
    // An end before the connection was up counts as a failure, unless the server rejected it. A
    // close command received while Connecting is thus reported as Failed, but a rejection is
    // followed by Closed.
    if (code == netstatus::kConnectClosed && !wasConnected && !m_rejected)
        finalCode = netstatus::kConnectFailed;
    qCInfo(logRtmp).noquote() << "connection to" << m_host << "ended:" << finalCode << description;
    reportLater(finalCode,
                finalCode == netstatus::kConnectClosed ? QStringLiteral("status")
                                                       : QStringLiteral("error"),
                description);
}

void RtmpConnection::report(const QString& code, const QString& level, Amf0Value info) {
    // After an end has been reported nothing more goes out, so listeners see at most one end and
    // no status after it.
    if (m_destroying || m_reportedEnd)
        return;
    if (code == netstatus::kConnectClosed || code == netstatus::kConnectFailed)
        m_reportedEnd = true;
    NetStatusEvent e(code, level, std::move(info));
    m_events.dispatchEvent(e);
}

void RtmpConnection::reportLater(const QString& code, const QString& level,
                                 const QString& description) {
    // With this as the context object, the pending call is dropped if the connection is destroyed
    // first.
    QTimer::singleShot(0, this, [this, code, level, description] {
        report(code, level, localInfo(code, level, description));
    });
}

void RtmpConnection::shutDownSocket() {
    if (m_connectTimer)
        m_connectTimer->stop();
    if (m_watchTimer)
        m_watchTimer->stop();
    if (!m_socket)
        return;
    QTcpSocket* s = m_socket;
    // The member is cleared and the signals are cut before abort(), which can emit disconnected
    // and would otherwise lead back into onSocketGone.
    m_socket = nullptr;
    s->disconnect(this);
    s->abort();
    // Never delete a socket inside one of its own signals.
    s->setParent(nullptr);
    s->deleteLater();
}

RtmpStream* RtmpConnection::streamById(uint32_t id) const {
    // 0 is the id of streams not yet created, so a lookup must not match one of them.
    if (id == 0)
        return nullptr;
    for (const auto& s : m_streams)
        if (s && s->streamId() == id)
            return s.data();
    return nullptr;
}

void RtmpConnection::onSocketGone() {
    // One broken link can raise both errorOccurred and disconnected; the first ends the connection
    // and the second stops here.
    if (m_state == State::Closed)
        return;
    fail(m_state == State::Connected || m_rejected ? netstatus::kConnectClosed
                                                   : netstatus::kConnectFailed,
         m_socket ? m_socket->errorString() : QString());
}
