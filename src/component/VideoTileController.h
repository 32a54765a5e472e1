#pragma once

#include "component/TileMedia.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class Camera;
class CaptureLease;
class OffLineEvent;
class RtmpMediaEvent;
class Timer;
class VideoSurface;
class VideoUpdateEvent;
class VideoWindowsEvent;
class QWidget;
class ktv_Chat;

// Everything a mic video tile does, without its widgets: it follows one mic of the room (the
// main mic or small mic 1 or 2), plays the holder's stream into a surface or, while the user
// holds the mic, shows the own camera and publishes it; it reconnects its media connection,
// stops on the offline and video-window signals, and runs the overlay with its mic and camera
// controls. The view shows what the state says and forwards taps; changed() tells it when to
// look again.
//
// Promises:
// - a stream that is open when the mic passes to another user, or from playing to publishing
//   or back, is ended before the new one starts, so the own camera and microphone are never
//   sent while someone else holds the mic;
// - the camera captures only while the tile publishes: the preview holds a capture lease of
//   its own from the publish routine until the stream stops, and follows the camera the
//   publication uses;
// - after the offline signal the tile stays inert (no reconnection, no stream) until
//   release(); release() may be called any number of times.
class VideoTileController : public QObject {
    Q_OBJECT
public:
    enum class Kind {
        Main, // the main mic
        Up,   // small mic 1, the upper tile
        Down, // small mic 2, the lower tile
        None, // a small tile without a valid kind: it builds no media connection
    };

    static constexpr int FUNCTION_TIMER_SPAN = 5000;   // how long the overlay shows
    static constexpr int RECONNECT_TIMER_SPAN = 30000; // the reconnection period
    static inline const QString LIVEAPP = QStringLiteral("live");
    static inline const QString CONNECT_STRING = QStringLiteral("正在连接媒体服务器......");
    // Appended to the name when the holder is the user.
    static inline const QString OWN_SUFFIX = QStringLiteral("(自己)");

    // A missing factory uses the media manager.
    VideoTileController(ktv_Chat& chat, Kind kind, TileMediaFactory factory = {},
                        QObject* parent = nullptr);
    ~VideoTileController() override;

    // Small tiles' kinds by their text: "upvideo" and "downvideo"; anything else is None.
    [[nodiscard]] static Kind kindOf(const QString& videoKind);

    // The widget the surface is shown in; the surface is made its child.
    void setVideoArea(QWidget* area);

    // Subscribes to the mic, offline and video-window signals and connects.
    void start();
    void release();
    // Hides the background and ends the tile's stream (publishing or playing).
    void stop();

    // Input from the view: a tap on the tile or the overlay, and the overlay's controls.
    void videoClick();
    void upMicHandle();
    void downMicHandle();
    void camClick();

    // ---- state the view shows ----------------------------------------------------------------
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString& nickString() const { return _nickString; }
    [[nodiscard]] bool backgroundShown() const { return m_backgroundShown; }
    [[nodiscard]] bool videoAreaShown() const { return m_videoAreaShown; }
    [[nodiscard]] bool statusShown() const { return m_statusShown; }
    [[nodiscard]] bool overlayShown() const { return m_overlayShown; }
    [[nodiscard]] bool downMicShown() const { return m_downMicShown; }
    [[nodiscard]] bool camGroupShown() const { return m_camGroupShown; }
    [[nodiscard]] bool upMicShown() const { return m_upMicShown; }
    [[nodiscard]] VideoSurface* surface() const;

    // ---- state for diagnostics and tests -----------------------------------------------------
    [[nodiscard]] quint32 holder() const;
    [[nodiscard]] quint32 videouin() const { return _videouin; }
    [[nodiscard]] bool publishing() const { return _bPublish; }
    [[nodiscard]] bool canPlay() const { return _canPlay; }
    [[nodiscard]] bool isOffline() const { return m_offline; }
    [[nodiscard]] TileMedia* media() const { return _mediaObj.get(); }
    [[nodiscard]] Camera* camera() const { return _camera.get(); }
    [[nodiscard]] bool reconnectTimerRunning() const { return _ConnectTimer != nullptr; }
    [[nodiscard]] bool overlayTimerRunning() const { return _functionTimer != nullptr; }

Q_SIGNALS:
    void changed();

private:
    // The holder of the tile's mic slot; 0 = free.
    struct Slot {
        quint32 uin = 0;
        QString nick;
    };
    [[nodiscard]] Slot slot() const;
    [[nodiscard]] bool isMain() const { return m_kind == Kind::Main; }
    // Offline or released: nothing may connect, play or publish any more.
    [[nodiscard]] bool inert() const { return m_offline || m_released; }
    [[nodiscard]] quint32 ownUin() const;
    [[nodiscard]] QString holderNick() const;
    [[nodiscard]] quint32 channel() const;
    [[nodiscard]] int micIndex() const;

    void videoUpdateHandle(const VideoUpdateEvent& e);
    void offlineHandle();
    void videoWindowsHandle(const VideoWindowsEvent& e);
    void mediaInfo(const RtmpMediaEvent& e);
    void mediaReset();

    void showHolder(quint32 h);
    void startPlayVideo();
    void startPublishVideo();
    void stopPlay();
    void stopPublish();

    bool startConnectRtmpServer();
    void reconnectStep(bool connectNow);
    void armReconnectTimer();
    void stopReconnectTimer();
    void dropMedia();

    void closeOverlay();
    void ensureSurface();
    void dropSurface();
    void showPreview(std::shared_ptr<Camera> camera);

    ktv_Chat& _chatInstance;
    Kind m_kind;
    TileMediaFactory m_factory;
    QPointer<QWidget> m_videoArea;

    std::unique_ptr<TileMedia> _mediaObj;
    QPointer<VideoSurface> _video;
    std::shared_ptr<Camera> _camera;
    std::unique_ptr<CaptureLease> m_previewLease;
    bool _bPublish = false;
    quint32 _videouin = 0;
    bool _canPlay = true;
    QString _nickString;
    std::unique_ptr<Timer> _functionTimer;
    std::unique_ptr<Timer> _ConnectTimer;
    // When the current connection reported success, for the reconnection delay.
    std::optional<qint64> m_connectedAtMs;
    bool m_started = false;
    bool m_offline = false;
    bool m_released = false;

    bool m_backgroundShown = false;
    bool m_videoAreaShown = false;
    bool m_statusShown = false;
    bool m_overlayShown = false;
    bool m_downMicShown = false;
    bool m_camGroupShown = false;
    bool m_upMicShown = false;
};
