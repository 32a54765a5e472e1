/*
 * Runs one mic video tile: it keeps a media connection alive and decides whether the tile plays,
 * publishes or shows nothing. The mic's holder is read from the session and compared with the
 * user's own uin: own means publish, another means play, 0 means stop. Session events, media
 * reports and clicks lead to the same few stream routines, and changed() tells the view to read
 * the state again. start() takes effect once, and release() ends the tile for good. One timer
 * retries the connection, the other closes the click overlay.
 */
#include "component/VideoTileController.h"

#include "chat/event/VideoUpdateEvent.h"
#include "chat/ktv_Chat.h"
#include "chat/model/DeviceInfo.h"
#include "chat/model/MyInfo.h"
#include "chat/model/RoomInfo.h"
#include "chat/model/ServerAddrInfo.h"
#include "chat/model/VideoInfo.h"
#include "event/OffLineEvent.h"
#include "event/UserSelectEvent.h"
#include "event/VideoWindowsEvent.h"
#include "platform/av/CaptureDevices.h"
#include "platform/av/VideoSurface.h"
#include "platform/core/Time.h"
#include "platform/rtmp/NetStatusEvent.h"

#include <QDebug>
#include <QWidget>

namespace {
const QString kUpVideo = QStringLiteral("upvideo");
const QString kDownVideo = QStringLiteral("downvideo");
constexpr quint32 kSchedulingLimitMs = 1500;

// Drops a timer that may be the one whose signal is running.
void dropTimer(std::unique_ptr<Timer>& timer) {
    if (!timer)
        return;
    timer->stop();
    // The pointer is emptied at once, so a new timer can take its place, while the old object
    // lives on until the event loop deletes it.
    timer.release()->deleteLater();
}
} // namespace

VideoTileController::VideoTileController(ktv_Chat& chat, Kind kind, TileMediaFactory factory,
                                         QObject* parent)
    : QObject(parent)
    , _chatInstance(chat)
    , m_kind(kind)
    , m_factory(factory ? std::move(factory) : RtmpTileMedia::factory()) {}

VideoTileController::~VideoTileController() {
    // The view may be half gone: it hears nothing of the last stop.
    disconnect(this, nullptr, nullptr, nullptr);
    release();
}

VideoTileController::Kind VideoTileController::kindOf(const QString& videoKind) {
    if (videoKind == kUpVideo)
        return Kind::Up;
    if (videoKind == kDownVideo)
        return Kind::Down;
    return Kind::None;
}

void VideoTileController::setVideoArea(QWidget* area) {
    m_videoArea = area;
    if (_video && area)
        _video->setParent(area);
}

VideoSurface* VideoTileController::surface() const {
    return _video.data();
}

// ---- session reads ----

quint32 VideoTileController::ownUin() const {
    return _chatInstance.myInfo()._Uin.get();
}

// Read from the session on each call, nothing is cached. Methods that need the holder more than
// once therefore take it into a local first.
VideoTileController::Slot VideoTileController::slot() const {
    const VideoInfo& v = _chatInstance.videoInfo();
    switch (m_kind) {
    case Kind::Main:
        return {v._mainVideoInfo._uin, v._mainVideoInfo._nick};
    case Kind::Up:
        return {v._upVideoInfo._uin, v._upVideoInfo._nick};
    case Kind::Down:
        return {v._downVideoInfo._uin, v._downVideoInfo._nick};
    case Kind::None:
        break;
    }
    return {};
}

quint32 VideoTileController::holder() const {
    return slot().uin;
}

QString VideoTileController::holderNick() const {
    return slot().nick;
}

quint32 VideoTileController::channel() const {
    const RoomInfo& r = _chatInstance.roomInfo();
    switch (m_kind) {
    case Kind::Main:
        return r._mainChannel.get();
    case Kind::Up:
        return r._mng1Channel.get();
    case Kind::Down:
        return r._mng2Channel.get();
    case Kind::None:
        break;
    }
    return 0;
}

int VideoTileController::micIndex() const {
    return m_kind == Kind::Down ? 2 : 1;
}

// ---- life ----

void VideoTileController::start() {
    if (m_started)
        return;
    m_started = true;
    VideoUpdateEvent::videoUpdateDispatcher().listen<VideoUpdateEvent>(
        VideoUpdateEvent::VIDEOUPDATE_EVENT, this,
        [this](VideoUpdateEvent& e) { videoUpdateHandle(e); });
    OffLineEvent::dispatcher().addEventListener(OffLineEvent::OFFLINE_EVENT, this,
                                                [this](Event&) { offlineHandle(); });
    VideoWindowsEvent::videoWindowsDispatcher().listen<VideoWindowsEvent>(
        VideoWindowsEvent::VIDEOWINDOWS_EVENT, this,
        [this](VideoWindowsEvent& e) { videoWindowsHandle(e); });
    m_statusShown = true;
    // Without the media scheduler's address yet, the reconnection timer tries again later.
    if (!startConnectRtmpServer() && m_kind != Kind::None)
        armReconnectTimer();
    emit changed();
}

void VideoTileController::release() {
    // Timers and session listeners go before the media, so none of them can start a stream again
    // while the tile is being taken down.
    stopReconnectTimer();
    closeOverlay();
    VideoUpdateEvent::videoUpdateDispatcher().removeOwner(this);
    OffLineEvent::dispatcher().removeOwner(this);
    VideoWindowsEvent::videoWindowsDispatcher().removeOwner(this);
    dropMedia();
    // A released tile never starts again.
    m_started = true;
    m_released = true;
}

// ---- connection ----

bool VideoTileController::startConnectRtmpServer() {
    if (m_kind == Kind::None) {
        qWarning() << "video tile: no valid kind, no media connection";
        return false;
    }
    const std::optional<SvrInfoEntry>& entry = _chatInstance.serverAddrInfo()._roomServerObject;
    if (!entry)
        return false;
    TileMediaArgs args;
    args.scheduleAddresses = QStringList{entry->addr + u':' + QString::number(entry->port)};
    args.app = LIVEAPP;
    args.stream = QString::number(channel());
    args.schedulingLimitMs = kSchedulingLimitMs;
    args.unused1 = 300;
    args.unused2 = 1000;
    _mediaObj = m_factory(args);
    if (!_mediaObj)
        return false;
    TileMedia* media = _mediaObj.get();
    // The listeners are in place before iniRtmpMediaManager(), so a report sent during that call
    // is heard too.
    media->addEventListener(RtmpMediaEvent::RtmpMediaInfo, this,
                            [this](RtmpMediaEvent& e) { mediaInfo(e); });
    media->addEventListener(RtmpMediaEvent::RtmpMediaReset, this,
                            [this](RtmpMediaEvent&) { mediaReset(); });
    // Errors and statistics are heard and left alone: nothing of them is shown.
    media->addEventListener(RtmpMediaEvent::RtmpMediaError, this, [](RtmpMediaEvent&) {});
    media->addEventListener(RtmpMediaEvent::RtmpMediaNetStreamInfo, this, [](RtmpMediaEvent&) {});
    media->iniRtmpMediaManager();
    return true;
}

void VideoTileController::mediaInfo(const RtmpMediaEvent& e) {
    if (inert())
        return;
    const QString info = e.param.value(QStringLiteral("info")).toString();
    if (info == netstatus::kConnectSuccess) {
        m_statusShown = false;
        stopReconnectTimer();
        m_connectedAtMs = Time::source().monotonicMs();
        // This does nothing when the user holds the mic, so at most one of the two directions
        // starts here.
        startPlayVideo();
        // A user who still holds the mic after a reconnection is sent again at once.
        if (holder() != 0 && holder() == ownUin())
            startPublishVideo();
        emit changed();
    } else if (info == netstatus::kConnectClosed) {
        stopReconnectTimer();
        // A connection that lasted is retried at once; one that is closed soon after it was
        // made (or never made) waits for the timer, so a server that accepts and closes is not
        // hammered by every tile of every client.
        const bool lasted = m_connectedAtMs &&
                            Time::source().monotonicMs() - *m_connectedAtMs >= RECONNECT_TIMER_SPAN;
        reconnectStep(lasted);
        emit changed();
    }
}

void VideoTileController::mediaReset() {
    if (inert())
        return;
    // Stopping first closes the stream and drops the surface, so playing starts again on a new
    // one.
    stop();
    startPlayVideo();
    emit changed();
}

// The timer is armed even when a connection is tried at once. If no success report stops it within
// the span, it fires and the step runs again, so retries go on until one succeeds.
void VideoTileController::reconnectStep(bool connectNow) {
    m_statusShown = true;
    m_connectedAtMs.reset();
    dropMedia();
    if (connectNow)
        startConnectRtmpServer();
    armReconnectTimer();
}

void VideoTileController::dropMedia() {
    // The order matters. Listening ends first, so closing sends no report back into this object;
    // stop() then still has the media to close its stream on, and the connection itself closes
    // last.
    if (_mediaObj)
        _mediaObj->removeOwner(this);
    stop();
    if (_mediaObj) {
        _mediaObj->closeRtmpMediaServer();
        // May be inside one of the media's own reports.
        _mediaObj.release()->deleteLater();
    }
}

void VideoTileController::armReconnectTimer() {
    stopReconnectTimer();
    _ConnectTimer = Time::source().createTimer(this);
    _ConnectTimer->setSingleShot(true);
    connect(_ConnectTimer.get(), &Timer::timeout, this, [this]() {
        // Clears _ConnectTimer while its own signal runs, which works because dropTimer() defers
        // the deletion. The step below then arms a fresh timer.
        stopReconnectTimer();
        reconnectStep(true);
        emit changed();
    });
    _ConnectTimer->start(RECONNECT_TIMER_SPAN);
}

void VideoTileController::stopReconnectTimer() {
    dropTimer(_ConnectTimer);
}

// ---- signals ----

void VideoTileController::videoUpdateHandle(const VideoUpdateEvent& e) {
    if (inert())
        return;
    // Both small mics share one event kind, so a small tile also hears updates meant for the
    // other.
    if (e._kind != (isMain() ? VideoUpdateEvent::MAINVIDEO : VideoUpdateEvent::SMALLVIDEOSTATUC))
        return;
    const quint32 h = holder();
    if (isMain()) {
        // Every main-mic update runs, the same holder again included.
        closeOverlay();
        if (h != 0) {
            showHolder(h);
        } else {
            _nickString.clear();
            stop();
        }
    } else if (h != 0) {
        closeOverlay();
        // A tile already showing this holder is left alone. If the upper tile plays 7 and the
        // lower mic changes hands, the upper tile hears the event too, finds 7 again and its
        // stream runs on.
        if (h != _videouin)
            showHolder(h);
    } else if (_videouin != 0) {
        _nickString.clear();
        stop();
    }
    emit changed();
}

void VideoTileController::showHolder(quint32 h) {
    // The stream opened for another holder (or in the other direction) ends first.
    if (_videouin != 0 && _videouin != h)
        stop();
    _nickString = holderNick();
    if (h == ownUin())
        _nickString += OWN_SUFFIX;
    m_backgroundShown = true;
    if (h == ownUin())
        startPublishVideo();
    else
        startPlayVideo();
}

// Acts on the first offline event and ignores repeats. No changed() is needed at the end, since
// stop() sends it.
void VideoTileController::offlineHandle() {
    if (m_offline)
        return;
    m_offline = true;
    stopReconnectTimer();
    _nickString.clear();
    closeOverlay();
    stop();
}

void VideoTileController::videoWindowsHandle(const VideoWindowsEvent& e) {
    if (e._windowsOP == VideoWindowsEvent::WINDOWS_CLOSE) {
        closeOverlay();
        // Closing the window while holding the mic also gives the mic up. The request is sent for
        // the holder read before the stream stops.
        const quint32 h = holder();
        if (h != 0 && h == ownUin()) {
            if (isMain())
                _chatInstance.SendDownMainMic(h);
            else
                _chatInstance.SendMicDown(micIndex(), h);
        }
        stop();
        // From here startPlayVideo() returns early until a window event other than close sets the
        // flag again. Publishing does not look at it.
        _canPlay = false;
        emit changed();
        return;
    }
    if (inert())
        return;
    _canPlay = true;
    startPlayVideo();
    emit changed();
}

// ---- streams ----

void VideoTileController::startPlayVideo() {
    const quint32 h = holder();
    // The user's own stream is never played back; the tile shows the camera preview from
    // startPublishVideo() instead.
    if (inert() || !_canPlay || h == 0 || h == ownUin())
        return;
    _nickString = holderNick();
    _videouin = h;
    m_backgroundShown = true;
    ensureSurface();
    m_videoAreaShown = true;
    // Without media the holder and surface are still set up, and the connect success report calls
    // this method again to open the stream.
    if (_mediaObj) {
        TileMedia* media = _mediaObj.get();
        media->SetBufferTime(0);
        media->PlayStream(_video);
    }
}

void VideoTileController::startPublishVideo() {
    if (inert())
        return;
    const QString camId = QString::number(_chatInstance.deviceInfo()._camID.get());
    std::shared_ptr<Camera> camera = CaptureDevices::instance().camera(camId);
    _videouin = ownUin();
    // There are three cases: no surface yet, so one is made with the preview on it; a different
    // camera, so the preview moves; the same or a missing camera, so the preview stays as it is.
    if (!_video) {
        ensureSurface();
        _video->setSmoothing(true);
        m_videoAreaShown = true;
        showPreview(camera);
    } else if (camera && camera != _camera) {
        // The publication moves to the chosen camera below; the preview goes with it. A
        // camera the device lacks moves nothing: the publication keeps its camera.
        showPreview(camera);
    }
    if (_mediaObj) {
        _mediaObj->SetCamera(camId);
        // Checked again because a report sent during SetCamera() may have led to the media being
        // dropped.
        if (_mediaObj)
            _mediaObj->PublishStream();
    }
    // Set even without media, so that stop() takes the publishing path and lets the camera go.
    _bPublish = true;
}

// _bPublish picks the path, so it must still tell the running direction when this is called.
// changed() is sent even if nothing was running.
void VideoTileController::stop() {
    m_backgroundShown = false;
    if (_bPublish)
        stopPublish();
    else
        stopPlay();
    emit changed();
}

void VideoTileController::stopPlay() {
    if (_mediaObj)
        _mediaObj->CloseStream();
    dropSurface();
    _videouin = 0;
}

void VideoTileController::stopPublish() {
    _bPublish = false;
    _videouin = 0;
    if (_mediaObj)
        _mediaObj->CloseStream();
    if (_video) {
        // The surface lets go of the camera before the lease and the shared pointer do, as it was
        // given just a raw pointer.
        _video->setSource(nullptr);
        dropSurface();
        m_videoAreaShown = false;
    }
    m_previewLease.reset();
    _camera.reset();
}

void VideoTileController::ensureSurface() {
    if (_video)
        return;
    // Without a video area the surface has no parent and is not shown; setVideoArea() can give it
    // one later.
    auto* surface = new VideoSurface(m_videoArea);
    if (m_videoArea) {
        surface->setGeometry(m_videoArea->rect());
        surface->show();
    }
    _video = surface;
}

void VideoTileController::dropSurface() {
    // Not inside any of the surface's own signals: it goes at once.
    std::unique_ptr<VideoSurface> surface(_video.data());
    _video = nullptr;
}

void VideoTileController::showPreview(std::shared_ptr<Camera> camera) {
    // The new lease comes first, so a camera kept across the switch never stops.
    std::unique_ptr<CaptureLease> lease = camera ? camera->acquire() : nullptr;
    // The surface moves to the new camera while _camera still keeps the old one alive. A null
    // camera clears the source and leaves no lease.
    if (_video)
        _video->setSource(camera.get());
    m_previewLease = std::move(lease);
    _camera = std::move(camera);
}

// ---- overlay ----

void VideoTileController::videoClick() {
    if (!m_started || inert())
        return;
    if (m_overlayShown) {
        closeOverlay();
        emit changed();
        return;
    }
    const quint32 h = holder();
    const bool own = h != 0 && h == ownUin();
    m_overlayShown = true;
    // On a free main mic just the up button shows. On a small mic held by another user just the
    // down button shows. On the main mic held by the user, with two cameras, all three show.
    m_downMicShown = h > 0;
    m_camGroupShown = own && CaptureDevices::instance().cameraNames().size() > 1;
    m_upMicShown = isMain() || h == 0;
    _functionTimer = Time::source().createTimer(this);
    _functionTimer->setSingleShot(true);
    connect(_functionTimer.get(), &Timer::timeout, this, [this]() {
        closeOverlay();
        emit changed();
    });
    _functionTimer->start(FUNCTION_TIMER_SPAN);
    emit changed();
    // The selection event goes out last, when the overlay's state is complete and the view has
    // been told. A free mic selects nobody.
    if (h > 0) {
        UserSelectEvent e(UserSelectEvent::USERSELECT_EVENT, h);
        UserSelectEvent::userSelectDispatcher().dispatchEvent(e);
    }
}

// Sends no changed() itself; callers do that once their other state is settled too. The button
// flags keep their values until the next click sets them.
void VideoTileController::closeOverlay() {
    dropTimer(_functionTimer);
    m_overlayShown = false;
}

void VideoTileController::upMicHandle() {
    if (isMain()) {
        closeOverlay();
        // This is just a request: the tile's streams change when a video update names the new
        // holder.
        _chatInstance.SendReqMainMic(ownUin());
    } else {
        // A small mic is asked for only while it is free.
        if (holder() == 0)
            _chatInstance.SendReqMic(micIndex(), ownUin());
        closeOverlay();
    }
    emit changed();
}

void VideoTileController::downMicHandle() {
    // The request names whoever holds the mic, which need not be this user. With no holder nothing
    // is sent.
    const quint32 h = holder();
    if (isMain()) {
        closeOverlay();
        if (h > 0)
            _chatInstance.SendDownMainMic(h);
    } else {
        if (h > 0)
            _chatInstance.SendMicDown(micIndex(), h);
        closeOverlay();
    }
    emit changed();
}

void VideoTileController::camClick() {
    closeOverlay();
    // Unless the tile is publishing, a click changes no camera. The choice is stored in the
    // session's device info, where the next startPublishVideo() reads it.
    if (_bPublish) {
        DeviceInfo& device = _chatInstance.deviceInfo();
        // Switches between 0 and 1: 0 becomes 1, and any higher number becomes 0.
        device._camID = device._camID.get() > 0 ? 0u : 1u;
        const QString camId = QString::number(device._camID.get());
        // As in the publish routine, a camera the device lacks leaves the publication, and so
        // the preview, on the camera it has.
        if (std::shared_ptr<Camera> camera = CaptureDevices::instance().camera(camId))
            showPreview(std::move(camera));
        if (_mediaObj)
            _mediaObj->SetCamera(camId);
    }
    emit changed();
}
