#pragma once

#include "media/RtmpMediaEvent.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class RtmpMediaManager;
class VideoSurface;

// The media connection of one mic video tile, as the tile uses it: the calls it makes and the
// reports it hears ("RtmpMedia.Info", "RtmpMedia.Error", "RtmpMedia.NetStreamInfo",
// "RtmpMedia.Reset"). The app runs RtmpTileMedia, the media manager itself; tests run a
// recording stand-in. A tile may drop its media inside one of its reports, with deleteLater.
class TileMedia : public QObject, public RtmpMediaEventSource {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void iniRtmpMediaManager() = 0;
    virtual void SetBufferTime(double seconds) = 0;
    virtual void PlayStream(VideoSurface* surface) = 0;
    virtual void SetCamera(const QString& index) = 0;
    virtual void PublishStream() = 0;
    virtual void CloseStream() = 0;
    virtual void closeRtmpMediaServer() = 0;
};

// What a tile builds its media connection with.
struct TileMediaArgs {
    QStringList scheduleAddresses;
    QString app;
    QString stream;
    QString area;
    quint32 schedulingLimitMs = 0;
    quint32 unused1 = 0;
    quint32 unused2 = 0;
};

using TileMediaFactory = std::function<std::unique_ptr<TileMedia>(const TileMediaArgs&)>;

// The media manager behind the tile's interface: every call goes through unchanged and every
// report comes back unchanged.
class RtmpTileMedia final : public TileMedia {
    Q_OBJECT
public:
    explicit RtmpTileMedia(const TileMediaArgs& args, QObject* parent = nullptr);
    ~RtmpTileMedia() override;

    // Builds RtmpTileMedia; what tiles use unless a test gives them another factory.
    [[nodiscard]] static TileMediaFactory factory();

    [[nodiscard]] RtmpMediaManager& manager() { return *m_manager; }

    void iniRtmpMediaManager() override;
    void SetBufferTime(double seconds) override;
    void PlayStream(VideoSurface* surface) override;
    void SetCamera(const QString& index) override;
    void PublishStream() override;
    void CloseStream() override;
    void closeRtmpMediaServer() override;

private:
    std::unique_ptr<RtmpMediaManager> m_manager;
};
