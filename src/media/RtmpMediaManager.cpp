/*
 * Runs one media session: it tries scheduling addresses in turn, connects over RTMP to the server
 * that was picked, then plays or publishes a stream on that connection. Each stage is started by
 * the listener of the one before. The scheduler, version query, connection and stream each have
 * one member slot, which is emptied and unsubscribed before the object is closed, so a dropped
 * object can't call back. Reports run listeners synchronously, and these may close or destroy the
 * manager, hence the QPointer guards. m_StreamStatus outlives a lost connection and decides what
 * resumes after the next one.
 */
#include "media/RtmpMediaManager.h"

#include "media/GetSvrVersion.h"
#include "media/SchedulingSelect.h"
#include "media/StreamPlayer.h"
#include "media/StreamPublisher.h"
#include "platform/av/CaptureDevices.h"
#include "platform/av/VideoSurface.h"
#include "platform/core/Json.h"
#include "platform/core/Time.h"
#include "platform/rtmp/NetStatusEvent.h"
#include "platform/rtmp/RtmpStream.h"

#include <QMetaObject>

#include <cmath>

namespace {
const QString kSchedule = QStringLiteral("RtmpMedia.Schedule.Failed");

// A notice's number as an unsigned 32-bit value; absent, negative, NaN or huge clamp.
// Wire numbers wrap at 32 bits like every other number from a server.
quint32 u32Of(const NetStatusEvent& e, const QString& key) {
    return toU32(e.number(key));
}
} // namespace

RtmpMediaManager::RtmpMediaManager(QStringList scheduleAddresses, QString app, QString stream,
                                   QString area, quint32 schedulingLimitMs, quint32, quint32,
                                   QObject* parent)
    : QObject(parent)
    , m_arrScheduleAddr(std::move(scheduleAddresses))
    , m_strApp(std::move(app))
    , m_strStream(std::move(stream))
    , m_strArea(std::move(area))
    , m_SchedulingPing(schedulingLimitMs) {}

RtmpMediaManager::~RtmpMediaManager() {
    // Done here while the members still exist; the children's handlers use them and must be gone
    // before QObject deletes the children.
    dropScheduler();
    dropVersionQuery();
    endStream();
    endConnection();
}

void RtmpMediaManager::info(const QString& text) {
    send(RtmpMediaEvent::RtmpMediaInfo, {{QStringLiteral("info"), text}});
}

void RtmpMediaManager::error(const QString& reason) {
    send(RtmpMediaEvent::RtmpMediaError, {{QStringLiteral("reason"), reason}});
}

// ---- scheduling and version ----

void RtmpMediaManager::iniRtmpMediaManager() {
    // Only a live connection or stream blocks a restart. A scheduling round still under way is
    // simply replaced by StartScheduling().
    if (m_conn || m_stream) {
        error(QStringLiteral("RtmpMedia.Initialize.Failed"));
        return;
    }
    // A restart after the list ran out begins on the first address again.
    m_index = 0;
    StartScheduling(0);
}

void RtmpMediaManager::StartScheduling(quint32 index) {
    // Ends the walk through the list: with three addresses, failures lead to indexes 1 and 2, and
    // index 3 reports the error and clears up. An empty list ends here at once.
    if (m_arrScheduleAddr.isEmpty() || index >= static_cast<quint32>(m_arrScheduleAddr.size())) {
        QPointer<RtmpMediaManager> self(this);
        error(kSchedule);
        if (self)
            Clear();
        return;
    }
    dropScheduler();
    // The cap keeps the unsigned limit positive when it becomes an int.
    auto* s = new SchedulingSelect(static_cast<int>(std::min<quint32>(m_SchedulingPing, 1 << 30)),
                                   m_probeConnector, this);
    m_scheduler = s;
    s->addEventListener(RtmpMediaEvent::ScheduleInfo, this, [this](RtmpMediaEvent& e) {
        info(e.param.value(QStringLiteral("ip")).toString() + u':' +
             e.param.value(QStringLiteral("port")).toString() + u'#' +
             e.param.value(QStringLiteral("text")).toString());
    });
    s->addEventListener(RtmpMediaEvent::ScheduleError, this, [this](RtmpMediaEvent&) {
        // The scheduler's reason stays here: the owner only hears the end of the list.
        dropScheduler();
        ++m_index;
        StartScheduling(m_index);
    });
    s->addEventListener(RtmpMediaEvent::ScheduleResult, this, [this](RtmpMediaEvent& e) {
        const QVariantMap param = e.param;
        SchedulingSuccess(param);
    });
    s->SchedulingRequest(m_arrScheduleAddr.at(static_cast<qsizetype>(index)), m_strApp, m_strStream,
                         m_strArea, false);
}

// Takes over the scheduler's choice: the address list is updated for later rounds, the version
// query starts on the side, and the connection is opened last.
void RtmpMediaManager::SchedulingSuccess(const QVariantMap& param) {
    dropScheduler();
    // The next scheduling round begins on the first address, which now comes from this answer.
    m_index = 0;
    m_table = param.value(QStringLiteral("svrAddr")).value<MediaServerTable>();
    qsizetype at = 0;
    for (const MediaLineType& line : std::as_const(*m_table)) {
        for (const MediaServerRecord& s : line.servers) {
            // Servers overwrite the list from the front in answer order. With 3 addresses and 2
            // servers the third address stays as a fallback; with 5 servers the list grows to 5.
            // It never shrinks.
            if (at < m_arrScheduleAddr.size())
                m_arrScheduleAddr[at] = s.httpAddress();
            else
                m_arrScheduleAddr.push_back(s.httpAddress());
            ++at;
        }
    }
    const QString ip = param.value(QStringLiteral("ip")).toString();
    startVersionQuery(ip + u':' + param.value(QStringLiteral("HttpPort")).toString());
    // Set before StartConnect(), which reports synchronously, so its listeners already see the new
    // line type.
    m_lineType = param.value(QStringLiteral("lineType")).toString();
    StartConnect(ip, param.value(QStringLiteral("port")).toUInt());
}

void RtmpMediaManager::startVersionQuery(const QString& address) {
    dropVersionQuery();
    auto* v = new GetSvrVersion(this);
    m_version = v;
    v->addEventListener(RtmpMediaEvent::GetSvrVersionInfo, this, [this](RtmpMediaEvent& e) {
        // Stored before the report, so a listener can read the version at once. A failed query
        // only yields an info report and doesn't disturb the connection.
        m_ServiceVersion = e.param.value(QStringLiteral("version")).toString();
        dropVersionQuery();
        info(QStringLiteral("Svr.Version.Success"));
    });
    v->addEventListener(RtmpMediaEvent::GetSvrVersionErr, this, [this](RtmpMediaEvent&) {
        dropVersionQuery();
        info(QStringLiteral("Svr.Version.Falied"));
    });
    v->start(address);
}

void RtmpMediaManager::dropScheduler() {
    if (SchedulingSelect* s = m_scheduler) {
        // The slot is emptied and the listeners removed before Clear(), so nothing the scheduler
        // does while closing comes back here. Deletion is deferred because this runs inside the
        // scheduler's own reports.
        m_scheduler = nullptr;
        s->removeOwner(this);
        s->Clear();
        s->deleteLater();
    }
}

void RtmpMediaManager::dropVersionQuery() {
    if (GetSvrVersion* v = m_version) {
        m_version = nullptr;
        // The query isn't aborted here and may still answer before the deferred delete; without
        // our listeners that answer changes nothing.
        v->removeOwner(this);
        v->deleteLater();
    }
}

// ---- connection ----

void RtmpMediaManager::StartConnect(const QString& ip, quint32 port) {
    // Any earlier connection is unsubscribed and closed before the slot is reused, so at most one
    // is listened to.
    endConnection();
    auto* c = new RtmpConnection(this);
    m_conn = c;
    c->setCallee(this);
    // Subscribed before connect(), so no status is missed.
    c->events().listen<NetStatusEvent>(NetStatusEvent::kType, this,
                                       [this](NetStatusEvent& e) { EventConnectNetStatus(e); });
    m_ip = ip;
    m_port = port;
    const QString host = ip.contains(u':') ? u'[' + ip + u']' : ip;
    const bool started = c->connect(QStringLiteral("rtmp://") + host + u':' +
                                    QString::number(port) + u'/' + m_strApp);
    info(QStringLiteral("new connect"));
    if (!started) {
        // An address the client can't use fails like an unreachable one, on a later turn.
        QPointer<RtmpConnection> guard(c);
        QMetaObject::invokeMethod(
            this,
            [this, guard]() {
                // By this turn the connection may have been closed or replaced; the failure then
                // belongs to an attempt nobody waits for and is dropped.
                if (!guard || guard != m_conn)
                    return;
                // Cleared before the report, so a listener may call iniRtmpMediaManager() straight
                // away; it refuses while m_conn is set.
                Clear();
                info(netstatus::kConnectFailed);
            },
            Qt::QueuedConnection);
    }
}

void RtmpMediaManager::EventConnectNetStatus(const NetStatusEvent& e) {
    const QString code = e.code();
    QPointer<RtmpMediaManager> self(this);
    if (code == netstatus::kConnectSuccess) {
        info(m_ip + u':' + QString::number(m_port));
        // A listener of the address report may have closed the connection or destroyed the
        // manager.
        if (!self || !m_conn)
            return;
        m_conn->call(QStringLiteral("Client.Ping"), {Amf0Value::boolean(true)});
        m_conn->call(QStringLiteral("Client.NetInfo"), {Amf0Value::boolean(true)});
        // Clear() leaves m_StreamStatus and m_strStream alone, so a stream lost with the
        // connection is started again under the same name. After CloseStream() the status is
        // Connect and nothing starts.
        if (m_StreamStatus == StreamStatus::Play)
            PlayStream();
        else if (m_StreamStatus == StreamStatus::Publish)
            PublishStream();
        if (!self)
            return;
        info(netstatus::kConnectSuccess);
    } else if (code == netstatus::kConnectClosed || code == netstatus::kConnectFailed) {
        // Torn down before the report, so that a listener can begin a new session from inside it.
        Clear();
        info(code);
    } else if (code == netstatus::kNetInfo) {
        takeNetInfo(e);
    } else {
        info(code);
    }
}

// Takes the server's periodic figures, keeps them in members for the watchdog and later calls, and
// sends them on together with the stream's own figures.
void RtmpMediaManager::takeNetInfo(const NetStatusEvent& e) {
    m_ping = u32Of(e, QStringLiteral("ping"));
    m_delay = u32Of(e, QStringLiteral("delay"));
    m_discardByteSum = u32Of(e, QStringLiteral("discardByteSum"));
    const quint32 audio = u32Of(e, QStringLiteral("recvAudioFrame"));
    const quint32 video = u32Of(e, QStringLiteral("recvVideoFrame"));
    // The two sums change only as a pair. A notice with 50 audio frames and 0 video frames leaves
    // both at their former values.
    if (audio && video) {
        m_audioFrameSum = audio;
        m_videoFrameSum = video;
    }
    QVariantMap r;
    r[QStringLiteral("ping")] = m_ping;
    // Only the reported delay includes the play buffer: 200 ms from the server plus 1.5 s buffered
    // gives 1700. m_delay stays the server's figure, which the watchdog reads. The sum is 64-bit
    // so it can be capped instead of wrapping.
    quint64 delay = m_delay;
    if (m_stream && m_StreamStatus == StreamStatus::Play)
        delay += static_cast<quint64>(std::llround(m_stream->bufferLength() * 1000));
    r[QStringLiteral("delay")] = static_cast<quint32>(std::min<quint64>(delay, 0xFFFFFFFFu));
    r[QStringLiteral("discardByteSum")] = m_discardByteSum;
    r[QStringLiteral("audioFrameSum")] = m_audioFrameSum;
    r[QStringLiteral("videoFrameSum")] = m_videoFrameSum;
    // Without a stream these keys are absent from the record, not zero.
    if (m_stream) {
        const QVariantMap streamInfo = m_stream->info();
        r[QStringLiteral("info")] = streamInfo;
        r[QStringLiteral("bufferLength")] = m_stream->bufferLength();
        r[QStringLiteral("currentFPS")] = m_stream->currentFPS();
        r[QStringLiteral("bufferTime")] = m_stream->bufferTime();
        r[QStringLiteral("droppedFrames")] = streamInfo.value(QStringLiteral("droppedFrames"));
        r[QStringLiteral("time")] = m_stream->time();
    }
    send(RtmpMediaEvent::RtmpMediaNetStreamInfo, r);
}

void RtmpMediaManager::endConnection() {
    if (RtmpConnection* c = m_conn) {
        m_conn = nullptr;
        // Unsubscribed first, so its closing reports nothing to us.
        c->events().removeOwner(this);
        c->setCallee(nullptr);
        c->close();
        // Deferred, because this can run inside the connection's own status event.
        c->deleteLater();
    }
}

// Tears down everything that runs but keeps the stream name, the status and the address list,
// which a later connection resumes from. The speed-up timer is stopped, not destroyed, so
// PlayStream() can start it again.
void RtmpMediaManager::Clear() {
    dropScheduler();
    dropVersionQuery();
    endStream();
    endConnection();
    if (m_SpeedUpControl)
        m_SpeedUpControl->stop();
    stopWatchdog();
}

// Unlike Clear(), this leaves the speed-up timer as it is; its ticks do nothing while there is no
// stream.
void RtmpMediaManager::closeRtmpMediaServer() {
    dropScheduler();
    dropVersionQuery();
    endStream();
    stopWatchdog();
    endConnection();
}

void RtmpMediaManager::Close() {
    // Nothing is unsubscribed here, so closing notices still reach our handlers; a closed notice
    // from the connection then leads to Clear().
    if (m_stream)
        m_stream->close();
    if (m_conn)
        m_conn->close();
}

// ---- streams ----

bool RtmpMediaManager::isStreamOK(const QString& stream) {
    // An empty argument is fine as long as an earlier name is stored. Each refusal sends one
    // report, while success sends none, so no listener can have changed m_conn or m_stream before
    // the caller uses them.
    if (stream.isEmpty() && m_strStream.isEmpty()) {
        error(QStringLiteral("RtmpMedia.Stream.Null"));
        return false;
    }
    if (!m_conn) {
        info(QStringLiteral("RtmpMedia.NetConnect.Null"));
        return false;
    }
    if (!m_conn->isConnected()) {
        info(QStringLiteral("RtmpMedia.NetConnect.Didconneced"));
        return false;
    }
    if (m_stream) {
        info(QStringLiteral("RtmpMedia.NetStream.Initialized"));
        return false;
    }
    return true;
}

void RtmpMediaManager::PlayStream(VideoSurface* surface, const QString& stream) {
    if (!isStreamOK(stream))
        return;
    // A null surface keeps the last one, which is how a stream resumed after a reconnect finds its
    // picture again.
    if (surface)
        m_playVideo = surface;
    if (!stream.isEmpty())
        m_strStream = stream;
    auto* s = new RtmpStream(m_conn, this);
    m_stream = s;
    m_player = std::make_unique<StreamPlayer>(s);
    if (m_playVideo)
        m_player->show(m_playVideo);
    s->setBufferTime(m_BufferTime);
    // Subscribed before play(), so the first notices are heard.
    s->events().listen<NetStatusEvent>(NetStatusEvent::kType, this,
                                       [this](NetStatusEvent& e) { EventStreamNetStatus(e); });
    s->play(m_strStream);
    m_conn->call(QStringLiteral("Client.Ping"), {Amf0Value::boolean(true)});
    m_conn->call(QStringLiteral("Client.NetInfo"), {Amf0Value::boolean(true)});
    // startSpeedUpControl() may report a missing timer, and a listener of that report may destroy
    // the manager.
    QPointer<RtmpMediaManager> self(this);
    if (m_isAutoSpeedUp)
        startSpeedUpControl();
    if (!self)
        return;
    // Must precede applyVolume(), which uses the status to choose between the stream's sound and
    // the microphone.
    m_StreamStatus = StreamStatus::Play;
    applyVolume();
    startWatchdog();
}

void RtmpMediaManager::EventStreamNetStatus(const NetStatusEvent& e) {
    const QString code = e.code();
    if (m_stream) {
        if (code == netstatus::kBufferEmpty) {
            // The target drops to zero and is put back at once, so m_BufferTime still applies
            // afterwards.
            m_stream->setBufferTime(0);
            m_stream->setBufferTime(m_BufferTime);
        } else if (code == netstatus::kPlayStop) {
            // Stays at zero until a later notice or SetBufferTime() raises it again.
            m_stream->setBufferTime(0);
        } else if (code == netstatus::kPlayStart) {
            m_stream->setBufferTime(m_BufferTime);
        }
    }
    info(code);
}

void RtmpMediaManager::SetBufferTime(double seconds) {
    // NaN, infinite and negative values count as no buffering.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    if (m_stream && m_StreamStatus == StreamStatus::Play) {
        // Hardware decoding has no switch here: the software decoders are the only path.
        m_stream->setBufferTime(0);
        m_stream->setBufferTime(seconds);
    }
    // Stored even when nothing is playing; PlayStream() applies it to the next stream.
    m_BufferTime = seconds;
}

void RtmpMediaManager::endStream() {
    // Letting go of the devices stops their capture unless a preview still shows them.
    m_publisher.reset();
    // The player and the publisher were built on the stream's raw pointer, so both go before the
    // stream does.
    m_player.reset();
    if (RtmpStream* s = m_stream) {
        m_stream = nullptr;
        s->events().removeOwner(this);
        s->close();
        s->deleteLater();
    }
}

void RtmpMediaManager::CloseStream() {
    m_camera.reset();
    stopWatchdog();
    // With no stream the camera is still let go and the watchdog stopped, but nothing is reported.
    if (!m_stream)
        return;
    endStream();
    // Marks the stop as wanted, so a reconnect doesn't start the stream again. The volume returns
    // to full, while the mute setting is kept.
    m_StreamStatus = StreamStatus::Connect;
    m_volume = 1;
    info(QStringLiteral("RtmpMedia.NetStream.Closed"));
}

// ---- volume ----

void RtmpMediaManager::applyVolume() {
    if (!m_stream)
        return;
    // Playback takes the volume as 0 to 1, a microphone as a gain of 0 to 100, so 0.5 becomes 50.
    // Muting sends 0 but leaves m_volume untouched, so unmuting restores the former level.
    if (m_StreamStatus == StreamStatus::Play)
        m_stream->setSoundVolume(m_bMute ? 0 : m_volume);
    else if (Microphone* mic = m_StreamStatus == StreamStatus::Publish ? micInUse() : nullptr)
        mic->setGain(m_bMute ? 0 : 100 * m_volume);
}

void RtmpMediaManager::SetVolume(double volume) {
    // A value that isn't finite is ignored, while one out of range is clamped: 1.7 becomes 1.
    if (!std::isfinite(volume))
        return;
    m_volume = std::clamp(volume, 0.0, 1.0);
    applyVolume();
}

void RtmpMediaManager::Mute(bool on) {
    m_bMute = on;
    applyVolume();
}

// ---- watchdog ----

void RtmpMediaManager::startWatchdog() {
    // Starting again replaces the timer and restarts the count of silent ticks.
    stopWatchdog();
    m_onlineIndex = 0;
    m_onlineTimer = Time::source().createTimer(this);
    connect(m_onlineTimer.get(), &Timer::timeout, this, [this]() { onlineTimerHandler(); });
    m_onlineTimer->start(kOnlineIntervalMs);
}

void RtmpMediaManager::stopWatchdog() {
    if (m_onlineTimer) {
        m_onlineTimer->stop();
        // May run inside the timer's own signal.
        m_onlineTimer.release()->deleteLater();
    }
}

void RtmpMediaManager::onlineTimerHandler() {
    // A tick is silent when the last known delay is 0 and no frames are being shown. One lively
    // tick resets the count, so only kOnlineCount silent ticks in a row trigger the report.
    const bool silent = m_delay == 0 && (!m_stream || m_stream->currentFPS() == 0);
    m_onlineIndex = silent ? m_onlineIndex + 1 : 0;
    if (m_onlineIndex < kOnlineCount)
        return;
    // Stopped first, so each start leads to at most one reset report. The report comes last
    // because its listener may destroy the manager; nothing is torn down here.
    stopWatchdog();
    m_onlineIndex = 0;
    send(RtmpMediaEvent::RtmpMediaReset);
}

// ---- speed-up control ----

bool RtmpMediaManager::SetSpeedUpArg(double range, double time, double speed) {
    // The range is the buffered length that triggers a speed-up and the time is the length asked
    // for, so a range below the time is refused and the old values stay.
    if (range < time)
        return false;
    m_SpeedUpRange = range;
    m_SpeedUpTime = time;
    m_SpeedUpSpeed = speed;
    return true;
}

void RtmpMediaManager::StartmpeedUpControlTimer(int ms) {
    // Only creates the timer; startSpeedUpControl() sets it going. A second call keeps the
    // existing timer and its first interval.
    if (m_SpeedUpControl) {
        info(QStringLiteral("m_SpeedUpControl already start"));
        return;
    }
    m_SpeedUpControl = Time::source().createTimer(this);
    m_SpeedUpControl->setSingleShot(false);
    m_SpeedUpControl->stop();
    m_speedUpAttached = false;
    m_speedUpIntervalMs = std::max(1, ms);
}

void RtmpMediaManager::startSpeedUpControl() {
    if (!m_SpeedUpControl) {
        info(QStringLiteral("m_SpeedUpControl Timer not ini"));
        return;
    }
    // Connected once per timer; another connection on each restart would run the handler several
    // times per tick.
    if (!m_speedUpAttached) {
        m_speedUpAttached = true;
        connect(m_SpeedUpControl.get(), &Timer::timeout, this, [this]() { onSpeedUpTick(); });
    }
    m_SpeedUpControl->start(m_speedUpIntervalMs);
}

void RtmpMediaManager::onSpeedUpTick() {
    if (!m_stream)
        return;
    const double buffered = m_stream->bufferLength();
    // With range 3, time 1 and 5 seconds buffered, the request is for 1 second. With time 6 it
    // would exceed the buffer, so 4 is asked for, one second less than is buffered.
    if (buffered > m_SpeedUpRange)
        SpeedUp(m_SpeedUpTime >= buffered ? buffered - 1 : m_SpeedUpTime, m_SpeedUpSpeed);
}

void RtmpMediaManager::SpeedUp(double seconds, double speed) {
    // Written as a negation so that NaN is refused along with zero and negative speeds.
    if (!(speed > 0) || !m_conn)
        return;
    // The server gets whole milliseconds: 1.2345 seconds is sent as 1234.
    m_conn->call(QStringLiteral("Buffer.SpeedUp"),
                 {Amf0Value::number(std::trunc(seconds * 1000)), Amf0Value::number(speed)});
}

void RtmpMediaManager::SetInteractiveMode(double buffer, double range, double time, double speed) {
    // Stored directly, without the range check of SetSpeedUpArg(); onSpeedUpTick() copes with a
    // time larger than the buffer.
    m_SpeedUpRange = range;
    m_SpeedUpTime = time;
    m_SpeedUpSpeed = speed;
    m_isAutoSpeedUp = true;
    // Calling this again reports that the timer exists and carries on, so the new figures take
    // effect from the next tick.
    StartmpeedUpControlTimer(2000);
    startSpeedUpControl();
    if (m_conn)
        m_conn->call(QStringLiteral("Package.Discard"), {Amf0Value::boolean(true)});
    m_PlayMode = QStringLiteral("InteractiveMode");
    // Without a stream the buffer argument has no effect and m_BufferTime keeps its former value.
    if (m_stream)
        SetBufferTime(buffer);
}

// Works like SetInteractiveMode(), except that it turns the server's package discarding off
// instead of on.
void RtmpMediaManager::SetQualityMode(double buffer, double range, double time, double speed) {
    m_SpeedUpRange = range;
    m_SpeedUpTime = time;
    m_SpeedUpSpeed = speed;
    m_isAutoSpeedUp = true;
    StartmpeedUpControlTimer(2000);
    startSpeedUpControl();
    if (m_conn)
        m_conn->call(QStringLiteral("Package.Discard"), {Amf0Value::boolean(false)});
    m_PlayMode = QStringLiteral("QualityMode");
    if (m_stream)
        SetBufferTime(buffer);
}

// ---- codec names ----

QString RtmpMediaManager::videoCodecName(int id) {
    switch (id) {
    case 1:
        return QStringLiteral("JPEG");
    case 2:
        return QStringLiteral("sorenson");
    case 3:
        return QStringLiteral("screenshare");
    case 4:
        return QStringLiteral("vp6");
    case 5:
        return QStringLiteral("vp6 alpha");
    case 6:
        return QStringLiteral("screenshare v2");
    case 7:
        return QStringLiteral("h264");
    default:
        // A number without a name is returned as digits, so 12 gives "12".
        return QString::number(id);
    }
}

QString RtmpMediaManager::audioCodecName(int id) {
    switch (id) {
    case 0:
        return QStringLiteral("Uncompressed");
    case 1:
        return QStringLiteral("ADPCM");
    case 2:
        return QStringLiteral("MP3");
    case 5:
        return QStringLiteral("Nellymoser 8 kHz Mono");
    case 6:
        return QStringLiteral("Nellymoser");
    case 10:
        return QStringLiteral("HE-AAC");
    case 11:
        return QStringLiteral("Speex");
    default:
        return QString::number(id);
    }
}

QString RtmpMediaManager::videoCodec() const {
    // Empty means there is no stream; an unknown codec still gives its number.
    return m_stream ? videoCodecName(m_stream->videoCodecId()) : QString();
}

QString RtmpMediaManager::audioCodec() const {
    return m_stream ? audioCodecName(m_stream->audioCodecId()) : QString();
}

// ---- publishing and devices ----

void RtmpMediaManager::PublishStream(const QString& stream) {
    // Devices are looked up before the stream is created, so a failed lookup leaves no stream
    // behind to close.
    if (!isStreamOK(stream))
        return;
    if (!stream.isEmpty())
        m_strStream = stream;
    QPointer<RtmpMediaManager> self(this);
    // SetDev() reports each missing device, and a listener may destroy the manager meanwhile.
    const bool found = SetDev();
    if (!self)
        return;
    if (!found) {
        error(QStringLiteral("SetDev.Failed"));
        return;
    }
    if (!m_conn || !m_conn->isConnected())
        return; // a listener of the device reports closed the connection
    auto* s = new RtmpStream(m_conn, this);
    m_stream = s;
    s->events().listen<NetStatusEvent>(NetStatusEvent::kType, this,
                                       [this](NetStatusEvent& e) { EventStreamNetStatus(e); });
    m_conn->call(QStringLiteral("Client.Ping"), {Amf0Value::boolean(true)});
    m_conn->call(QStringLiteral("Client.NetInfo"), {Amf0Value::boolean(true)});
    m_publisher = std::make_unique<StreamPublisher>(s);
    // Either device may be null here, since SetDev() is content with one of them.
    m_publisher->attachCamera(m_camera);
    m_publisher->attachMicrophone(m_mic);
    s->publish(m_strStream);
    // Set before applyVolume(), which then replaces the gain of 80 from SetDev() on the attached
    // microphone; at full volume, unmuted, that makes 100.
    m_StreamStatus = StreamStatus::Publish;
    applyVolume();
}

bool RtmpMediaManager::SetDev() {
    QPointer<RtmpMediaManager> self(this);
    CaptureDevices& devices = CaptureDevices::instance();
    m_camera = devices.camera(m_cameraName);
    if (m_camera) {
        applyCameraSettings();
    } else {
        // "null" stands for no camera name having been chosen.
        info(QStringLiteral("Can't Found Camera:") + m_cameraName.value_or(QStringLiteral("null")));
        if (!self)
            return false;
    }
    m_mic = devices.microphone(m_micName);
    if (m_mic) {
        m_mic->setGain(80);
        m_mic->setUseEchoSuppression(true);
        m_mic->setSilenceLevel(0, 5);
    } else {
        info(QStringLiteral("Can't Found Microphone:") + QString::number(m_micName));
        if (!self)
            return false;
    }
    // One device is enough; a missing one is reported but doesn't stop publishing.
    return m_camera || m_mic;
}

void RtmpMediaManager::applyCameraSettings() {
    if (!m_camera)
        return;
    m_camera->setMode(static_cast<int>(_videoWidth), static_cast<int>(_videoHeight), _VideoFPS);
    // Converts kilobits to bytes per second: 400 becomes 50000. The product is 64-bit because a
    // large rate times 1000 would overflow an int.
    m_camera->setQuality(static_cast<int>(static_cast<qint64>(_VideoBitrate) * 1000 / 8),
                         static_cast<int>(_VideoQuality));
    m_camera->setKeyFrameInterval(static_cast<int>(_VideoKeyFrameInterval));
}

Camera* RtmpMediaManager::cameraInUse() const {
    // Null unless a stream is being published, so the setters below then only store their values.
    return m_stream && m_publisher ? m_publisher->camera() : nullptr;
}

Microphone* RtmpMediaManager::micInUse() const {
    return m_stream && m_publisher ? m_publisher->microphone() : nullptr;
}

void RtmpMediaManager::SetCamera(const QString& index) {
    // Having no name chosen differs from an empty name, so a first call with "" goes on to the
    // lookup.
    if (m_cameraName && *m_cameraName == index) {
        info(QStringLiteral("Current.Camera"));
        return;
    }
    m_cameraName = index;
    m_camera = CaptureDevices::instance().camera(index);
    if (m_camera && m_stream) {
        // A played stream is left alone: attaching would capture for nothing. The capture
        // settings of the publish step are not applied to the new camera.
        if (m_publisher)
            m_publisher->attachCamera(m_camera);
        return;
    }
    // Also reached when the camera exists but no stream runs. The name is kept either way, so
    // SetDev() looks it up at the next publish.
    info(QStringLiteral("Set Camera Failed"));
}

void RtmpMediaManager::SetMic(int index) {
    if (index == m_micName) {
        info(QStringLiteral("Current.Mic"));
        return;
    }
    m_micName = index;
    m_mic = CaptureDevices::instance().microphone(index);
    if (m_mic && m_stream) {
        if (m_publisher) {
            m_publisher->attachMicrophone(m_mic);
            // The new microphone takes over the current volume and mute state.
            applyVolume();
        }
        return;
    }
    info(QStringLiteral("Set Mic Failed"));
}

void RtmpMediaManager::SetCameraMode(int width, int height, double fps) {
    // Clamped before the cast, since a negative width would turn into a huge unsigned one. The
    // stored values reach the camera at the next publish if none is in use now.
    _videoWidth = static_cast<quint32>(std::max(0, width));
    _videoHeight = static_cast<quint32>(std::max(0, height));
    _VideoFPS = std::isfinite(fps) && fps > 0 ? fps : 0;
    if (Camera* camera = cameraInUse())
        camera->setMode(static_cast<int>(_videoWidth), static_cast<int>(_videoHeight), _VideoFPS);
}

void RtmpMediaManager::SetCameraQuality(int kbps, int quality) {
    _VideoBitrate = static_cast<quint32>(std::max(0, kbps));
    _VideoQuality = static_cast<quint32>(std::clamp(quality, 0, 100));
    if (Camera* camera = cameraInUse())
        camera->setQuality(static_cast<int>(static_cast<qint64>(_VideoBitrate) * 1000 / 8),
                           static_cast<int>(_VideoQuality));
}

void RtmpMediaManager::SetKeyFrameInterval(int frames) {
    // At least 1, so an interval of zero never reaches the camera.
    _VideoKeyFrameInterval = static_cast<quint32>(std::max(1, frames));
    if (Camera* camera = cameraInUse())
        camera->setKeyFrameInterval(static_cast<int>(_VideoKeyFrameInterval));
}

void RtmpMediaManager::SetAudioRate(int hz) {
    _AudioSamplerate = static_cast<quint32>(std::max(0, hz));
    if (Microphone* mic = micInUse())
        mic->setRate(static_cast<int>(_AudioSamplerate / 1000));
}

void RtmpMediaManager::SetAudioQuality(int kbps) {
    _AudioBitrate = static_cast<quint32>(std::max(0, kbps));
    if (Microphone* mic = micInUse())
        mic->setEncodeQuality(GetAudioQualityofSpeex(static_cast<int>(_AudioBitrate)));
}

void RtmpMediaManager::SetAudioCodec(const QString& name) {
    if (name == m_AudioCodec) {
        info(QStringLiteral("Current.AudioCodec  not change"));
        return;
    }
    // Only the name is stored; no stream or device is touched.
    m_AudioCodec = name;
}

int RtmpMediaManager::GetAudioQualityofSpeex(int kbps) {
    static constexpr int kUpTo[] = {4, 6, 8, 10, 13, 17, 21, 24, 28, 34};
    // Picks the lowest quality whose limit covers the rate: 16 passes 13 but fits under 17, giving
    // 5. Rates up to 4, including 0, give 0, and those above 34 give 10.
    for (int q = 0; q < 10; ++q)
        if (kbps <= kUpTo[q])
            return q;
    return 10;
}
