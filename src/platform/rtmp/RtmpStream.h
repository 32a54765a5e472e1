#pragma once

#include "platform/core/EventDispatcher.h"
#include "platform/rtmp/Amf0.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <deque>
#include <memory>

class RtmpConnection;
class Timer;

// One media message of a played stream: an FLV tag's type (8 audio, 9 video, 18 script data)
// and timestamp (ms), with the tag body (the FLV audio/video header byte(s) first).
struct RtmpMediaPacket {
    enum Kind : uint8_t { Audio = 8, Video = 9, Data = 18 };
    Kind kind = Audio;
    uint32_t timestamp = 0;
    QByteArray body;
};

// Receives a played stream's media in presentation order, when due by the buffer time.
// The sink may close or destroy the stream inside the call.
class RtmpMediaSink {
public:
    virtual ~RtmpMediaSink() = default;
    virtual void onMediaPacket(const RtmpMediaPacket& packet) = 0;
};

// One stream on an RtmpConnection: created with "createStream" at construction, then played or
// published once.
//
// Play: SetBufferLength with the buffer time, then "play" (name, start -2000). Media goes
// through a play-out buffer to the sink: with buffer time 0 each message is handed on as it
// arrives; otherwise messages wait until the buffer holds bufferTime seconds
// ("NetStream.Buffer.Full"), then leave on the media clock. When the clock runs past the last
// message received by more than the larger of the buffer time and kDryMarginMs, the buffer is
// dry ("NetStream.Buffer.Empty") and fills again. These two codes are made here; every
// "onStatus" the server sends for this stream is reported unchanged. All come as
// NetStatusEvent on events().
//
// Publish: "publish" (name, "live"); then sendAudio/sendVideo with FLV tag bodies. While the
// connection's send backlog is above RtmpConnection::kBacklogLimit, video is dropped up to the
// next key frame that finds the backlog below it again; audio is dropped above
// kAudioBacklogLimit. Once the server refuses the publish (a "NetStream.Publish." status of
// level "error"), nothing more is sent on the stream; the status is still reported.
//
// close() sends "closeStream" on the stream and "deleteStream" on stream 0. Destroying an open
// stream closes it.
class RtmpStream final : public QObject {
    Q_OBJECT
public:
    enum class Mode { None, Play, Publish };
    static constexpr int kDryMarginMs = 500;
    // Media held beyond this is handed on early rather than growing the buffer.
    static constexpr qint64 kMaxBufferedBytes = 8 * 1024 * 1024;

    explicit RtmpStream(RtmpConnection* connection, QObject* parent = nullptr);
    ~RtmpStream() override;

    void play(const QString& name, double start = -2000);
    void publish(const QString& name, const QString& type = QStringLiteral("live"));
    void close();

    // Seconds. While playing, the new value goes to the server as SetBufferLength.
    void setBufferTime(double seconds);
    [[nodiscard]] double bufferTime() const { return m_bufferTime; }
    // Stored for the play path, which applies it to the sound it outputs.
    void setSoundVolume(double volume) { m_volume = volume; }
    [[nodiscard]] double soundVolume() const { return m_volume; }

    // Not owned; cleared by its owner before it goes away.
    void setSink(RtmpMediaSink* sink) { m_sink = sink; }

    // Publishing: FLV tag bodies with ms timestamps. Return false when the message was dropped
    // (not publishing, or the backlog rule).
    bool sendAudio(uint32_t timestamp, const QByteArray& body);
    bool sendVideo(uint32_t timestamp, const QByteArray& body);
    // "@setDataFrame" "onMetaData" with the given record.
    void sendMetaData(const Amf0Value& record);
    // Bytes queued on the connection but not yet sent.
    [[nodiscard]] qint64 backlogBytes() const;
    // Drops every video frame until the next key frame sent.
    void dropVideoUntilKeyFrame() { m_dropUntilKey = true; }

    [[nodiscard]] Mode mode() const { return m_mode; }
    [[nodiscard]] bool isOpen() const { return m_mode != Mode::None && !m_closed; }
    // "publish" has gone out and the stream is open: media sent now reaches the server.
    [[nodiscard]] bool isPublishing() const {
        return m_mode == Mode::Publish && m_started && !m_closed && !m_refused;
    }
    [[nodiscard]] uint32_t streamId() const { return m_streamId; }
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] EventDispatcher& events() { return m_events; }

    // Play statistics.
    // Seconds of media held in the play-out buffer.
    [[nodiscard]] double bufferLength() const;
    // Video frames handed to the sink in the last second.
    [[nodiscard]] double currentFPS() const;
    // Timestamp (s) of the last message handed on.
    [[nodiscard]] double time() const { return m_lastDeliveredTs / 1000.0; }
    // FLV codec ids of the last media tags (0 before the first).
    [[nodiscard]] int videoCodecId() const { return m_videoCodec; }
    [[nodiscard]] int audioCodecId() const { return m_audioCodec; }
    [[nodiscard]] quint64 droppedFrames() const { return m_droppedFrames; }
    // Our per-stream record: "bytes", "audioBytes", "videoBytes", "dataBytes", "audioMessages",
    // "videoMessages", "droppedFrames", "droppedAudio", "bufferLength", "currentFPS", "time".
    [[nodiscard]] QVariantMap info() const;
    // User control events the server sent for this stream: 0 begin, 1 EOF, 2 dry, 4 recorded.
    [[nodiscard]] int lastUserControlEvent() const { return m_lastUserControl; }

    // internal, for RtmpConnection
    void onCreated(uint32_t streamId);
    void onCreateFailed();
    void onStatus(const Amf0Value& info);
    void onMedia(uint8_t type, uint32_t timestamp, const char* data, uint32_t size);
    void onUserControl(int event) { m_lastUserControl = event; }
    void onConnectionGone();
    [[nodiscard]] bool isPlaying() const { return m_mode == Mode::Play && !m_closed; }
    [[nodiscard]] qint64 playStartedMs() const { return m_playStartedMs; }

private:
    void start();
    void sendBufferLength();
    void report(const QString& code, const QString& description);
    void pump();
    void scheduleNext();
    [[nodiscard]] qint64 mediaClock() const;
    void countFrame(qint64 nowMs);

    QPointer<RtmpConnection> m_connection;
    EventDispatcher m_events;
    RtmpMediaSink* m_sink = nullptr;
    Mode m_mode = Mode::None;
    bool m_closed = false;
    bool m_started = false;
    bool m_refused = false; // the server refused the publish
    uint32_t m_streamId = 0;
    QString m_name;
    QString m_publishType;
    double m_start = -2000;
    double m_bufferTime = 0;
    double m_volume = 1;
    qint64 m_playStartedMs = 0;

    // play-out buffer
    std::deque<RtmpMediaPacket> m_queue;
    qint64 m_queuedBytes = 0;
    bool m_full = false;
    qint64 m_anchorMs = 0;
    int64_t m_anchorTs = 0;
    int64_t m_lastReceivedTs = -1;
    uint32_t m_lastDeliveredTs = 0;
    std::unique_ptr<Timer> m_pumpTimer;
    std::deque<qint64> m_frameTimes;

    // statistics
    int m_videoCodec = 0;
    int m_audioCodec = 0;
    quint64 m_bytes = 0, m_audioBytes = 0, m_videoBytes = 0, m_dataBytes = 0;
    quint64 m_audioMessages = 0, m_videoMessages = 0;
    quint64 m_droppedFrames = 0, m_droppedAudio = 0;
    int m_lastUserControl = -1;

    // publishing
    bool m_dropUntilKey = false;
};
