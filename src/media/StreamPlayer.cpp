#include "media/StreamPlayer.h"

#include "platform/av/SoundOut.h"
#include "platform/av/VideoSurface.h"

namespace {
std::unique_ptr<SoundOut> orDefault(std::unique_ptr<SoundOut> sound) {
    return sound ? std::move(sound) : SoundOut::create();
}
} // namespace

StreamPlayer::StreamPlayer(RtmpStream* stream, std::unique_ptr<SoundOut> sound, QObject* parent)
    : QObject(parent)
    , m_stream(stream)
    , m_sound(orDefault(std::move(sound)))
    , m_video(std::make_unique<VideoDecoder>())
    , m_audio(m_sound->sampleRate(), m_sound->channels()) {
    if (m_stream)
        m_stream->setSink(this);
}

StreamPlayer::~StreamPlayer() {
    if (m_stream)
        m_stream->setSink(nullptr);
    if (m_surface && m_surface->source() == m_video.get())
        m_surface->setSource(nullptr);
}

void StreamPlayer::show(VideoSurface* surface) {
    if (m_surface && m_surface != surface && m_surface->source() == m_video.get())
        m_surface->setSource(nullptr);
    m_surface = surface;
    if (!surface)
        return;
    surface->setSmoothing(true);
    surface->setSource(m_video.get());
}

void StreamPlayer::onMediaPacket(const RtmpMediaPacket& packet) {
    if (packet.kind == RtmpMediaPacket::Video) {
        const auto r = m_video->decode(packet.body, packet.timestamp);
        // The sound of a stream whose pictures are refused goes on.
        if (r == VideoDecoder::Result::Error || r == VideoDecoder::Result::Unsupported ||
            r == VideoDecoder::Result::TooLarge)
            ++m_undecodable;
    } else if (packet.kind == RtmpMediaPacket::Audio) {
        const auto r = m_audio.decode(packet.body, packet.timestamp);
        if (r == AudioDecoder::Result::Error || r == AudioDecoder::Result::Unsupported) {
            ++m_undecodable;
            return;
        }
        if (r != AudioDecoder::Result::Samples)
            return;
        const std::vector<qint16> samples = m_audio.takeSamples();
        if (m_stream)
            m_sound->setVolume(m_stream->soundVolume());
        m_sound->write(samples.data(),
                       static_cast<qint64>(samples.size()) / m_audio.outputChannels());
    }
}
