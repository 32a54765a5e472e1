/*
 * Passes a tile's media calls straight to the RtmpMediaManager it owns and sends that manager's
 * four kinds of report on to the tile's own listeners, with type and param as they came.
 */
#include "component/TileMedia.h"

#include "media/RtmpMediaManager.h"
#include "platform/av/VideoSurface.h"
#include "platform/rtmp/RtmpStream.h"

RtmpTileMedia::RtmpTileMedia(const TileMediaArgs& args, QObject* parent)
    : TileMedia(parent)
    , m_manager(std::make_unique<RtmpMediaManager>(args.scheduleAddresses, args.app, args.stream,
                                                   args.area, args.schedulingLimitMs, args.unused1,
                                                   args.unused2)) {
    // Each listener captures a copy of its type string, since the loop variable is gone by the
    // time a report arrives.
    for (const QString* type :
         {&RtmpMediaEvent::RtmpMediaInfo, &RtmpMediaEvent::RtmpMediaError,
          &RtmpMediaEvent::RtmpMediaNetStreamInfo, &RtmpMediaEvent::RtmpMediaReset}) {
        m_manager->addEventListener(
            *type, this, [this, type = *type](RtmpMediaEvent& e) { send(type, e.param); });
    }
}

// Defined here, where RtmpMediaManager is a complete type; the header only declares it, and
// unique_ptr could not delete it there.
RtmpTileMedia::~RtmpTileMedia() = default;

TileMediaFactory RtmpTileMedia::factory() {
    return [](const TileMediaArgs& args) { return std::make_unique<RtmpTileMedia>(args); };
}

void RtmpTileMedia::iniRtmpMediaManager() {
    m_manager->iniRtmpMediaManager();
}

void RtmpTileMedia::SetBufferTime(double seconds) {
    m_manager->SetBufferTime(seconds);
}

void RtmpTileMedia::PlayStream(VideoSurface* surface) {
    m_manager->PlayStream(surface);
}

void RtmpTileMedia::SetCamera(const QString& index) {
    m_manager->SetCamera(index);
}

void RtmpTileMedia::PublishStream() {
    m_manager->PublishStream();
}

void RtmpTileMedia::CloseStream() {
    m_manager->CloseStream();
}

void RtmpTileMedia::closeRtmpMediaServer() {
    m_manager->closeRtmpMediaServer();
}
