#pragma once

#include "platform/av/AudioDecoder.h"
#include "platform/av/SoundOut.h"
#include "platform/av/VideoDecoder.h"
#include "platform/rtmp/RtmpStream.h"

#include <QObject>
#include <QPointer>

#include <memory>

class VideoSurface;

// The play path of one played stream. It takes the media the stream hands on when due and
// decodes it as it comes: video into the newest picture, which the surface shows (converted
// once, at the surface's size, when it paints), and sound into the sound output at the
// stream's volume. It detaches itself from the stream and the surface when destroyed.
class StreamPlayer final : public QObject, public RtmpMediaSink {
    Q_OBJECT
public:
    // `sound` defaults to the machine's audio output (the null output without a device).
    explicit StreamPlayer(RtmpStream* stream, std::unique_ptr<SoundOut> sound = {},
                          QObject* parent = nullptr);
    ~StreamPlayer() override;

    // Shows the played video on `surface` (not owned), with smoothing.
    void show(VideoSurface* surface);

    [[nodiscard]] VideoDecoder& video() { return *m_video; }
    [[nodiscard]] const AudioDecoder& audio() const { return m_audio; }
    [[nodiscard]] SoundOut& sound() { return *m_sound; }
    // Tags the decoders could not use (bad bytes or a codec without a decoder).
    [[nodiscard]] quint64 undecodable() const { return m_undecodable; }

    void onMediaPacket(const RtmpMediaPacket& packet) override;

private:
    QPointer<RtmpStream> m_stream;
    QPointer<VideoSurface> m_surface;
    std::unique_ptr<SoundOut> m_sound;
    std::unique_ptr<VideoDecoder> m_video;
    AudioDecoder m_audio;
    quint64 m_undecodable = 0;
};
