/*
 * Runs one RTMP stream, played or published, over a connection that may go away first. The command
 * goes out once both a mode and a server stream id are known, in either order. Played media passes
 * from onMedia() through a queue to pump(), which hands it to the sink against a clock tied to
 * monotonic time, and scheduleNext() arms the timer that calls pump() again. Published media skips
 * the queue and goes straight to the connection unless its send backlog is too large.
 */
#include "platform/rtmp/RtmpStream.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/rtmp/ChunkStream.h"
#include "platform/rtmp/NetStatusEvent.h"
#include "platform/rtmp/RtmpConnection.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
constexpr uint32_t kCsidControl = 2;
constexpr uint32_t kCsidData = 5;
constexpr uint32_t kCsidAudio = 4;
constexpr uint32_t kCsidVideo = 6;
// A timestamp this far ahead of the media clock means the publisher restarted its clock.
constexpr int64_t kMaxLeadMs = 10000;

qint64 now() {
    return Time::source().monotonicMs();
}
} // namespace

RtmpStream::RtmpStream(RtmpConnection* connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection) {
    m_pumpTimer = Time::source().createTimer(this);
    m_pumpTimer->setSingleShot(true);
    connect(m_pumpTimer.get(), &Timer::timeout, this, &RtmpStream::pump);
    if (m_connection)
        m_connection->attachStream(this);
}

// The sink is dropped first so that nothing reaches it during teardown. close() must precede
// detachStream(), while the stream is still attached and its closing commands can go out.
RtmpStream::~RtmpStream() {
    m_sink = nullptr;
    close();
    if (m_connection)
        m_connection->detachStream(this);
}

void RtmpStream::play(const QString& name, double start) {
    if (m_mode != Mode::None || m_closed)
        return;
    m_mode = Mode::Play;
    m_name = name;
    m_start = start;
    // Qualified because the parameter start hides the method of the same name.
    if (m_streamId != 0)
        this->start();
}

void RtmpStream::publish(const QString& name, const QString& type) {
    if (m_mode != Mode::None || m_closed)
        return;
    m_mode = Mode::Publish;
    m_name = name;
    m_publishType = type;
    if (m_streamId != 0)
        start();
}

// Reached from play() or publish() when the id is already known, otherwise from onCreated();
// m_started lets the command go out only once.
void RtmpStream::start() {
    if (m_started || !m_connection)
        return;
    m_started = true;
    if (m_mode == Mode::Play) {
        m_playStartedMs = now();
        sendBufferLength();
        m_connection->sendCommand(m_streamId, QStringLiteral("play"), 0,
                                  {Amf0Value::string(m_name), Amf0Value::number(m_start)});
        m_connection->streamPlayingChanged();
    } else {
        m_connection->sendCommand(m_streamId, QStringLiteral("publish"), 0,
                                  {Amf0Value::string(m_name), Amf0Value::string(m_publishType)});
    }
}

void RtmpStream::close() {
    if (m_closed)
        return;
    // Set before anything is sent, so a nested close() returns at once and isPlaying() and
    // isPublishing() are already false.
    m_closed = true;
    m_pumpTimer->stop();
    m_queue.clear();
    m_queuedBytes = 0;
    if (m_connection && m_connection->isConnected() && m_streamId != 0) {
        m_connection->sendCommand(m_streamId, QStringLiteral("closeStream"), 0, {});
        m_connection->sendCommand(0, QStringLiteral("deleteStream"), 0,
                                  {Amf0Value::number(m_streamId)});
    }
}

void RtmpStream::setBufferTime(double seconds) {
    // NaN, infinity and negative values become 0, which pump() treats as immediate delivery.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const bool changed = seconds != m_bufferTime;
    m_bufferTime = seconds;
    if (changed && isPlaying() && m_started)
        sendBufferLength();
}

void RtmpStream::sendBufferLength() {
    if (!m_connection)
        return;
    // 2.5 s gives 2500 ms; the cap of 4.0e9 stays below the uint32_t maximum of 4294967295, so a
    // huge buffer time can't overflow the cast.
    const auto ms = static_cast<uint32_t>(std::min(m_bufferTime * 1000.0, 4.0e9));
    m_connection->sendMessage(kCsidControl, rtmp::kUserControl, 0, 0,
                              rtmp::userControl(rtmp::kSetBufferLength, m_streamId, ms));
}

bool RtmpStream::sendAudio(uint32_t timestamp, const QByteArray& body) {
    if (!isPublishing() || !m_connection) {
        ++m_droppedAudio;
        return false;
    }
    if (m_connection->bytesToWrite() > RtmpConnection::kAudioBacklogLimit) {
        ++m_droppedAudio;
        m_connection->checkBacklog();
        return false;
    }
    m_audioBytes += static_cast<quint64>(body.size());
    m_bytes += static_cast<quint64>(body.size());
    ++m_audioMessages;
    // The high four bits of the first byte are the FLV sound format: 0xAF gives 10.
    if (!body.isEmpty())
        m_audioCodec = static_cast<uint8_t>(body.at(0)) >> 4;
    // A local guard, in case sending destroys the connection or this stream; no member is touched
    // after the send.
    QPointer<RtmpConnection> c = m_connection;
    c->sendMessage(kCsidAudio, rtmp::kAudio, m_streamId, timestamp, body);
    if (c)
        c->checkBacklog();
    return true;
}

bool RtmpStream::sendVideo(uint32_t timestamp, const QByteArray& body) {
    if (!isPublishing() || !m_connection) {
        ++m_droppedFrames;
        return false;
    }
    // The high four bits are the FLV frame type, 1 meaning a key frame: 0x17 is one, 0x27 isn't.
    const bool key = !body.isEmpty() && (static_cast<uint8_t>(body.at(0)) >> 4) == 1;
    const bool over = m_connection->bytesToWrite() > RtmpConnection::kBacklogLimit;
    if (over && !m_dropUntilKey)
        m_dropUntilKey = true;
    // A key frame alone doesn't end the dropping; the backlog must also be back within the limit.
    // With 300 KiB waiting against 256 KiB even a key frame is dropped, and the frames after it
    // stay dropped too, since they can't be decoded without it.
    if (m_dropUntilKey && (!key || over)) {
        ++m_droppedFrames;
        m_connection->checkBacklog();
        return false;
    }
    m_dropUntilKey = false;
    m_videoBytes += static_cast<quint64>(body.size());
    m_bytes += static_cast<quint64>(body.size());
    ++m_videoMessages;
    if (!body.isEmpty())
        m_videoCodec = static_cast<uint8_t>(body.at(0)) & 0x0F;
    QPointer<RtmpConnection> c = m_connection;
    c->sendMessage(kCsidVideo, rtmp::kVideo, m_streamId, timestamp, body);
    if (c)
        c->checkBacklog();
    return true;
}

void RtmpStream::sendMetaData(const Amf0Value& record) {
    if (!isPublishing() || !m_connection)
        return;
    const QByteArray payload =
        amf0::encode({Amf0Value::string(QStringLiteral("@setDataFrame")),
                      Amf0Value::string(QStringLiteral("onMetaData")), record});
    m_connection->sendMessage(kCsidData, rtmp::kDataAmf0, m_streamId, 0, payload);
}

qint64 RtmpStream::backlogBytes() const {
    return m_connection ? m_connection->bytesToWrite() : 0;
}

double RtmpStream::bufferLength() const {
    if (m_queue.empty() || m_lastReceivedTs < 0)
        return 0;
    // A front message at 4000 and a newest one at 6500 give 2.5 s. The clamp covers a publisher
    // that restarts its clock, leaving the newest timestamp below the front one.
    return static_cast<double>(std::max<int64_t>(0, m_lastReceivedTs - m_queue.front().timestamp)) /
           1000.0;
}

double RtmpStream::currentFPS() const {
    // Old entries are filtered again here because countFrame() prunes only when a frame is
    // delivered; otherwise a stalled stream would keep its last rate.
    const qint64 t = now();
    return static_cast<double>(std::count_if(m_frameTimes.begin(), m_frameTimes.end(),
                                             [t](qint64 f) { return t - f < 1000; }));
}

QVariantMap RtmpStream::info() const {
    QVariantMap m;
    m.insert(QStringLiteral("bytes"), m_bytes);
    m.insert(QStringLiteral("audioBytes"), m_audioBytes);
    m.insert(QStringLiteral("videoBytes"), m_videoBytes);
    m.insert(QStringLiteral("dataBytes"), m_dataBytes);
    m.insert(QStringLiteral("audioMessages"), m_audioMessages);
    m.insert(QStringLiteral("videoMessages"), m_videoMessages);
    m.insert(QStringLiteral("droppedFrames"), m_droppedFrames);
    m.insert(QStringLiteral("droppedAudio"), m_droppedAudio);
    m.insert(QStringLiteral("bufferLength"), bufferLength());
    m.insert(QStringLiteral("currentFPS"), currentFPS());
    m.insert(QStringLiteral("time"), time());
    return m;
}

void RtmpStream::onCreated(uint32_t streamId) {
    if (m_closed || m_streamId != 0)
        return;
    m_streamId = streamId;
    if (m_mode != Mode::None)
        start();
}

void RtmpStream::onCreateFailed() {
    if (m_closed)
        return;
    // Closed before the report, so a listener sees a stream that is no longer open. With no mode
    // chosen yet, the play code is reported.
    m_closed = true;
    report(m_mode == Mode::Publish ? QStringLiteral("NetStream.Publish.Failed")
                                   : QStringLiteral("NetStream.Play.Failed"),
           QStringLiteral("createStream failed"));
}

void RtmpStream::onStatus(const Amf0Value& info) {
    if (m_closed)
        return;
    const Amf0Value* c = info.get(QStringLiteral("code"));
    const Amf0Value* l = info.get(QStringLiteral("level"));
    NetStatusEvent e(c ? c->toString() : QString(), l ? l->toString() : QString(), info);
    if (m_mode == Mode::Publish && e.level() == QLatin1String("error") &&
        e.code().startsWith(QLatin1String("NetStream.Publish."))) {
        // Set before the dispatch, so a listener that sends media in response already finds
        // isPublishing() false.
        m_refused = true;
        qCInfo(logRtmp).noquote() << "publish of" << m_name << "refused:" << e.code();
    }
    m_events.dispatchEvent(e);
}

void RtmpStream::report(const QString& code, const QString& description) {
    std::vector<Amf0Value::Property> props;
    props.emplace_back(QStringLiteral("level"), Amf0Value::string(QStringLiteral("status")));
    props.emplace_back(QStringLiteral("code"), Amf0Value::string(code));
    if (!description.isEmpty())
        props.emplace_back(QStringLiteral("description"), Amf0Value::string(description));
    NetStatusEvent e(code, QStringLiteral("status"), Amf0Value::object(std::move(props)));
    m_events.dispatchEvent(e);
}

// Clears the same state as close() but sends no commands, as the connection can no longer carry
// them.
void RtmpStream::onConnectionGone() {
    m_closed = true;
    m_pumpTimer->stop();
    m_queue.clear();
    m_queuedBytes = 0;
}

void RtmpStream::onMedia(uint8_t type, uint32_t timestamp, const char* data, uint32_t size) {
    if (!isPlaying() || !m_started)
        return;
    m_bytes += size;
    if (type == RtmpMediaPacket::Audio) {
        m_audioBytes += size;
        ++m_audioMessages;
        if (size > 0)
            m_audioCodec = static_cast<uint8_t>(data[0]) >> 4;
    } else if (type == RtmpMediaPacket::Video) {
        m_videoBytes += size;
        ++m_videoMessages;
        if (size > 0)
            m_videoCodec = static_cast<uint8_t>(data[0]) & 0x0F;
    } else {
        m_dataBytes += size;
    }
    RtmpMediaPacket p;
    p.kind = static_cast<RtmpMediaPacket::Kind>(type);
    p.timestamp = timestamp;
    p.body = QByteArray(data, static_cast<qsizetype>(size));
    m_lastReceivedTs = timestamp;
    m_queuedBytes += size;
    m_queue.push_back(std::move(p));
    if (!m_full) {
        // With a 2 s buffer, messages from 1000 to 3000 fill it; with buffer time 0 the first
        // message does, its span being 0. The byte cap ends the filling even when timestamps don't
        // advance.
        const int64_t span = m_lastReceivedTs - m_queue.front().timestamp;
        if (span >= static_cast<int64_t>(m_bufferTime * 1000.0) ||
            m_queuedBytes > kMaxBufferedBytes) {
            m_full = true;
            m_anchorMs = now();
            // The clock starts at the oldest queued message, so that one is due at once.
            m_anchorTs = m_queue.front().timestamp;
            QPointer<RtmpStream> self(this);
            report(netstatus::kBufferFull, QString());
            if (!self || !isPlaying())
                return;
        }
    }
    pump();
}

// Turns elapsed time into stream time: anchored at 5000, the clock reads 5040 after 40 ms, and a
// message stamped 5080 is due 40 ms later.
qint64 RtmpStream::mediaClock() const {
    return m_anchorTs + (now() - m_anchorMs);
}

void RtmpStream::countFrame(qint64 nowMs) {
    m_frameTimes.push_back(nowMs);
    while (!m_frameTimes.empty() && nowMs - m_frameTimes.front() >= 1000)
        m_frameTimes.pop_front();
}

void RtmpStream::pump() {
    if (!isPlaying() || !m_full)
        return;
    QPointer<RtmpStream> self(this);
    const bool immediate = m_bufferTime <= 0;
    while (!m_queue.empty()) {
        RtmpMediaPacket& front = m_queue.front();
        const qint64 clock = mediaClock();
        // A message ahead of the clock normally ends the loop and waits. If it is over 10000 ms
        // ahead, or more than 8 MiB is queued, the anchor moves to it and it goes out now.
        if (!immediate && front.timestamp > clock) {
            if (front.timestamp - clock <= kMaxLeadMs && m_queuedBytes <= kMaxBufferedBytes)
                break;
            // The publisher's clock jumped: follow it rather than stall.
            m_anchorMs = now();
            m_anchorTs = front.timestamp;
        } else if (immediate || static_cast<int64_t>(front.timestamp) + kMaxLeadMs < clock) {
            // More than 10 s late suggests a clock restarted low, such as 0 after 60000; the new
            // anchor keeps later messages paced. With buffer time 0 each message moves the anchor,
            // so the dry check counts from the latest one.
            m_anchorMs = now();
            m_anchorTs = front.timestamp;
        }
        // Taken off the queue before the sink runs, because the sink may close the stream, which
        // clears the queue and would leave front dangling.
        RtmpMediaPacket p = std::move(front);
        m_queue.pop_front();
        m_queuedBytes -= p.body.size();
        m_lastDeliveredTs = p.timestamp;
        if (p.kind == RtmpMediaPacket::Video)
            countFrame(now());
        if (m_sink)
            m_sink->onMediaPacket(p);
        if (!self || !isPlaying())
            return;
    }
    scheduleNext();
}

// Arms the pump for the next due message, or for the moment the buffer runs dry.
void RtmpStream::scheduleNext() {
    const int64_t clock = mediaClock();
    if (!m_queue.empty()) {
        const int64_t wait = std::max<int64_t>(0, m_queue.front().timestamp - clock);
        m_pumpTimer->start(static_cast<int>(std::min<int64_t>(wait, kMaxLeadMs)));
        return;
    }
    // With the last message at 8000 and a 0.1 s buffer the margin is 500, so the buffer is dry at
    // 8500; a clock at 8020 arms the timer for 480 ms.
    const int64_t margin =
        std::max<int64_t>(static_cast<int64_t>(m_bufferTime * 1000.0), kDryMarginMs);
    const int64_t dryAt = m_lastReceivedTs + margin;
    if (clock >= dryAt) {
        // Back to filling: pump() stays idle until onMedia() finds the buffer full and sets a new
        // anchor. The report comes last, as a listener may destroy the stream.
        m_full = false;
        m_pumpTimer->stop();
        report(netstatus::kBufferEmpty, QString());
        return;
    }
    m_pumpTimer->start(static_cast<int>(dryAt - clock));
}
