#pragma once

#include "media/MediaServerTable.h"
#include "media/RtmpMediaEvent.h"
#include "platform/rtmp/RtmpConnection.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class Camera;
class GetSvrVersion;
class Microphone;
class NetStatusEvent;
class ProbeConnector;
class RtmpStream;
class SchedulingSelect;
class StreamPlayer;
class StreamPublisher;
class Timer;
class VideoSurface;

// One media connection for one stream of one mic: finds a media server through the scheduler,
// asks it for its version, connects over RTMP and then plays the stream into a surface or
// publishes the own camera and microphone under the stream name.
//
// Reports through RtmpMediaEvent on the object itself: "RtmpMedia.Info", "RtmpMedia.Error",
// "RtmpMedia.NetStreamInfo" and "RtmpMedia.Reset". Reports reach listeners synchronously and a
// listener may drop the manager inside one (with deleteLater); the manager touches nothing of
// itself after such a report.
//
// It never reconnects by itself: a failed or lost connection is cleaned up and reported, and a
// new attempt is the owner's. closeRtmpMediaServer ends everything under way, scheduling and
// version query included, and reports nothing.
class RtmpMediaManager : public QObject, public RtmpMediaEventSource, public RtmpCallee {
    Q_OBJECT
public:
    enum class StreamStatus { Connect, Play, Publish };

    inline static const QString kClientVersion = QStringLiteral("20120521");
    static constexpr int kOnlineIntervalMs = 1000;
    static constexpr int kOnlineCount = 15;

    // The two trailing values are accepted for the callers' sake and not used.
    RtmpMediaManager(QStringList scheduleAddresses, QString app, QString stream, QString area,
                     quint32 schedulingLimitMs, quint32 unused1 = 0, quint32 unused2 = 0,
                     QObject* parent = nullptr);
    ~RtmpMediaManager() override;

    void iniRtmpMediaManager();
    void SetBufferTime(double seconds);
    void PlayStream(VideoSurface* surface = nullptr, const QString& stream = {});
    void PublishStream(const QString& stream = {});
    void SetCamera(const QString& index);
    void SetMic(int index);
    void CloseStream();
    void closeRtmpMediaServer();

    void SetVolume(double volume);
    void Mute(bool on);
    void Reset() { m_volume = 1; }
    void Close();
    bool SetSpeedUpArg(double range, double time, double speed);
    void StartmpeedUpControlTimer(int ms);
    void SpeedUp(double seconds, double speed);
    void SetInteractiveMode(double buffer = 1, double range = 2, double time = 1,
                            double speed = 10);
    void SetQualityMode(double buffer = 2, double range = 6, double time = 2, double speed = 10);

    void SetCameraMode(int width, int height, double fps);
    void SetCameraQuality(int kbps, int quality);
    void SetKeyFrameInterval(int frames);
    void SetAudioRate(int hz);
    void SetAudioQuality(int kbps);
    void SetAudioCodec(const QString& name);
    [[nodiscard]] static int GetAudioQualityofSpeex(int kbps);

    [[nodiscard]] std::optional<MediaServerTable> GetSvrListArr() const { return m_table; }
    [[nodiscard]] const QString& ServiceVersion() const { return m_ServiceVersion; }
    [[nodiscard]] QString ClientVersion() const { return kClientVersion; }
    [[nodiscard]] const QString& currentLineType() const { return m_lineType; }
    [[nodiscard]] const QString& currentIP() const { return m_ip; }
    [[nodiscard]] quint32 currentPort() const { return m_port; }
    // Codec names of the stream; empty without a stream.
    [[nodiscard]] QString videoCodec() const;
    [[nodiscard]] QString audioCodec() const;
    [[nodiscard]] static QString videoCodecName(int id);
    [[nodiscard]] static QString audioCodecName(int id);
    [[nodiscard]] Camera* camera() const { return m_camera.get(); }
    [[nodiscard]] Microphone* microphone() const { return m_mic.get(); }

    void onBWDone(const Amf0List& args) override { (void)args; }

    // State, for owners' diagnostics and tests.
    [[nodiscard]] const QStringList& scheduleAddresses() const { return m_arrScheduleAddr; }
    [[nodiscard]] quint32 scheduleIndex() const { return m_index; }
    [[nodiscard]] StreamStatus streamStatus() const { return m_StreamStatus; }
    [[nodiscard]] RtmpConnection* connection() const { return m_conn; }
    [[nodiscard]] RtmpStream* stream() const { return m_stream; }
    // The play path of a played stream, the publish path of a published one; null otherwise.
    [[nodiscard]] StreamPlayer* player() const { return m_player.get(); }
    [[nodiscard]] StreamPublisher* publisher() const { return m_publisher.get(); }
    [[nodiscard]] VideoSurface* surface() const { return m_playVideo; }
    [[nodiscard]] const QString& streamName() const { return m_strStream; }
    [[nodiscard]] double volume() const { return m_volume; }
    [[nodiscard]] int onlineIndex() const { return m_onlineIndex; }
    [[nodiscard]] bool watchdogRunning() const { return m_onlineTimer != nullptr; }
    [[nodiscard]] const QString& audioCodecSetting() const { return m_AudioCodec; }
    // Where scheduling probes come from; null for TCP.
    void setProbeConnector(ProbeConnector* connector) { m_probeConnector = connector; }

private:
    void StartScheduling(quint32 index);
    void SchedulingSuccess(const QVariantMap& param);
    void startVersionQuery(const QString& address);
    void StartConnect(const QString& ip, quint32 port);
    void EventConnectNetStatus(const NetStatusEvent& e);
    void EventStreamNetStatus(const NetStatusEvent& e);
    void takeNetInfo(const NetStatusEvent& e);
    bool isStreamOK(const QString& stream);
    bool SetDev();
    void applyCameraSettings();
    [[nodiscard]] Camera* cameraInUse() const;
    [[nodiscard]] Microphone* micInUse() const;
    void applyVolume();
    void startSpeedUpControl();
    void onSpeedUpTick();
    void startWatchdog();
    void stopWatchdog();
    void onlineTimerHandler();
    void dropScheduler();
    void dropVersionQuery();
    void endStream();
    void endConnection();
    void Clear();
    void info(const QString& text);
    void error(const QString& reason);

    QStringList m_arrScheduleAddr;
    QString m_strApp;
    QString m_strStream;
    QString m_strArea;
    quint32 m_SchedulingPing;

    quint32 m_index = 0;
    std::optional<MediaServerTable> m_table;
    QString m_ip;
    quint32 m_port = 0;
    QString m_lineType;
    QString m_ServiceVersion;
    ProbeConnector* m_probeConnector = nullptr;
    QPointer<SchedulingSelect> m_scheduler;
    QPointer<GetSvrVersion> m_version;
    QPointer<RtmpConnection> m_conn;
    QPointer<RtmpStream> m_stream;
    StreamStatus m_StreamStatus = StreamStatus::Connect;
    QPointer<VideoSurface> m_playVideo;
    double m_BufferTime = 0;
    double m_volume = 1;
    bool m_bMute = false;

    quint32 m_ping = 0;
    quint32 m_delay = 0;
    quint32 m_discardByteSum = 0;
    quint32 m_audioFrameSum = 0;
    quint32 m_videoFrameSum = 0;

    std::unique_ptr<Timer> m_onlineTimer;
    int m_onlineIndex = 0;

    std::unique_ptr<Timer> m_SpeedUpControl;
    bool m_speedUpAttached = false;
    int m_speedUpIntervalMs = 2000;
    bool m_isAutoSpeedUp = true;
    double m_SpeedUpTime = 2;
    double m_SpeedUpSpeed = 10;
    double m_SpeedUpRange = 5;
    QString m_PlayMode;

    std::optional<QString> m_cameraName;
    int m_micName = -1;
    std::shared_ptr<Camera> m_camera;
    std::shared_ptr<Microphone> m_mic;
    std::unique_ptr<StreamPlayer> m_player;
    std::unique_ptr<StreamPublisher> m_publisher;
    quint32 _videoWidth = 320;
    quint32 _videoHeight = 240;
    double _VideoFPS = 10;
    quint32 _VideoBitrate = 256;
    quint32 _VideoQuality = 80;
    quint32 _VideoKeyFrameInterval = 30;
    quint32 _AudioSamplerate = 44100;
    quint32 _AudioBitrate = 96;
    QString m_AudioCodec = QStringLiteral("NellyMoser");
};
