/*
 * Turns FLV audio tag bodies into interleaved 16-bit samples with FFmpeg. decode() parses the tag
 * header, opens or reuses a decoder, sends one packet, then drains the resulting frames through
 * the resampler into a buffer that takeSamples() empties. The decoder, resampler and buffer live
 * on between calls, so tags must arrive in stream order. AAC opens only on its sequence header,
 * while the other formats open on the first tag or when the header byte changes.
 */
#include "platform/av/AudioDecoder.h"

#include "platform/av/FfmpegPtr.h"
#include "platform/rtmp/FlvTag.h"

#include <QByteArray>

#include <algorithm>

namespace {
// AV_CODEC_ID_NONE makes decode() return Unsupported before it opens anything.
AVCodecID codecFor(const flv::AudioTagHeader& h) {
    switch (h.soundFormat) {
    case flv::kSoundPcmPlatform:
    case flv::kSoundPcmLittleEndian:
        // Every platform this client runs on is little-endian.
        return h.soundSize ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_PCM_U8;
    case flv::kSoundAdpcm:
        return AV_CODEC_ID_ADPCM_SWF;
    case flv::kSoundMp3:
    case flv::kSoundMp38k:
        return AV_CODEC_ID_MP3;
    case flv::kSoundNellymoser16kMono:
    case flv::kSoundNellymoser8kMono:
    case flv::kSoundNellymoser:
        return AV_CODEC_ID_NELLYMOSER;
    case flv::kSoundAac:
        return AV_CODEC_ID_AAC;
    case flv::kSoundSpeex:
        return AV_CODEC_ID_SPEEX;
    default:
        return AV_CODEC_ID_NONE;
    }
}

// These formats are opened as mono whatever channel count the tag header gives.
bool isMonoOnly(int format) {
    return format == flv::kSoundNellymoser16kMono || format == flv::kSoundNellymoser8kMono ||
           format == flv::kSoundSpeex;
}

// Decoded sound nobody takes is dropped beyond this, so a stalled reader can't grow memory.
constexpr int kMaxHeldSeconds = 10;
} // namespace

struct AudioDecoder::Impl {
    ffmpeg::CodecContextPtr ctx;
    // What the open decoder was made for: the header byte, and AAC's AudioSpecificConfig.
    int openHeaderByte = -1;
    QByteArray aacConfig;
    ffmpeg::PacketPtr packet = ffmpeg::makePacket();
    ffmpeg::FramePtr frame = ffmpeg::makeFrame();
    ffmpeg::SwrPtr swr;
    // The input the resampler was set up for.
    int swrFormat = -1;
    int swrRate = 0;
    AVChannelLayout swrLayout{};
    // Samples waiting for takeSamples(). The size stays a multiple of the output channel count.
    std::vector<qint16> out;

    // The layout is a plain C struct that may own memory, so no smart pointer frees it.
    ~Impl() { av_channel_layout_uninit(&swrLayout); }

    // Replaces the current decoder. openHeaderByte stays -1 unless the open succeeds, so after a
    // failure a non-AAC stream tries again at its next tag.
    bool open(const flv::AudioTagHeader& h, int headerByte) {
        ctx.reset();
        openHeaderByte = -1;
        const AVCodec* codec = avcodec_find_decoder(codecFor(h));
        ctx = ffmpeg::makeContext(codec);
        if (!ctx)
            return false;
        const int channels = isMonoOnly(h.soundFormat) ? 1 : h.channels();
        av_channel_layout_default(&ctx->ch_layout, channels);
        ctx->sample_rate = h.sampleRateHz();
        // The AAC configuration must be in the context before avcodec_open2 reads it.
        if (h.soundFormat == flv::kSoundAac &&
            !ffmpeg::setExtradata(ctx.get(), aacConfig.constData(), int(aacConfig.size()))) {
            ctx.reset();
            return false;
        }
        if (avcodec_open2(ctx.get(), codec, nullptr) < 0) {
            ctx.reset();
            return false;
        }
        openHeaderByte = headerByte;
        return true;
    }
};

AudioDecoder::AudioDecoder(int outputRate, int outputChannels)
    : d(std::make_unique<Impl>())
    , m_outputRate(std::clamp(outputRate, 8000, 192000))
    , m_outputChannels(std::clamp(outputChannels, 1, 2)) {}

AudioDecoder::~AudioDecoder() = default;

AudioDecoder::Result AudioDecoder::decode(QByteArrayView tagPayload, quint32 timestampMs) {
    const auto header = flv::parseAudioTag(tagPayload);
    if (!header)
        return Result::Error;
    // Stored before the support check, so soundFormat() also reports a format that then gives
    // Unsupported.
    m_soundFormat = header->soundFormat;
    if (codecFor(*header) == AV_CODEC_ID_NONE)
        return Result::Unsupported;
    const QByteArrayView data = tagPayload.sliced(header->headerSize);
    const int headerByte = quint8(tagPayload[0]);

    if (header->soundFormat == flv::kSoundAac) {
        if (header->aacPacketType == flv::kAacSequenceHeader) {
            if (data.isEmpty())
                return Result::Error;
            // Each sequence header reopens the decoder, even when its bytes are unchanged. If that
            // fails, raw frames give NoSamples until another sequence header opens it.
            d->aacConfig = data.toByteArray();
            return d->open(*header, headerByte) ? Result::NoSamples : Result::Error;
        }
        // Raw AAC frames mean nothing without their configuration.
        if (d->aacConfig.isEmpty() || !d->ctx || d->openHeaderByte >> 4 != flv::kSoundAac)
            return Result::NoSamples;
    } else if (!d->ctx || d->openHeaderByte != headerByte) {
        // Here the whole header byte must match, so a new rate, sample size or channel bit also
        // reopens the decoder. The AAC check above compares only the format in the top four bits.
        if (!d->open(*header, headerByte))
            return Result::Error;
    }
    if (data.isEmpty())
        return Result::NoSamples;

    AVPacket* pkt = d->packet.get();
    av_packet_unref(pkt);
    // The payload is copied because av_new_packet adds the zeroed padding that decoders may read
    // past the end of the data.
    if (av_new_packet(pkt, int(data.size())) < 0)
        return Result::Error;
    memcpy(pkt->data, data.data(), size_t(data.size()));
    pkt->pts = timestampMs;
    const int sent = avcodec_send_packet(d->ctx.get(), pkt);
    av_packet_unref(pkt);
    // EAGAIN only means that frames must be taken out first, which the loop below does.
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return Result::Error;

    bool produced = false;
    // One packet may give no frame, one or several. If an error follows good frames, the result is
    // still Samples, so the caller knows to collect them.
    for (;;) {
        AVFrame* f = d->frame.get();
        const int r = avcodec_receive_frame(d->ctx.get(), f);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            break;
        if (r < 0)
            return produced ? Result::Samples : Result::Error;
        if (f->nb_samples <= 0 || f->sample_rate <= 0 || f->ch_layout.nb_channels <= 0) {
            av_frame_unref(f);
            continue;
        }
        // The resampler is rebuilt only when the decoded format, rate or layout changes, since a
        // rebuild loses the samples held in its filter. The stream's rate and channels are
        // recorded here too.
        if (!d->swr || d->swrFormat != f->format || d->swrRate != f->sample_rate ||
            av_channel_layout_compare(&d->swrLayout, &f->ch_layout) != 0) {
            AVChannelLayout outLayout{};
            av_channel_layout_default(&outLayout, m_outputChannels);
            SwrContext* s = nullptr;
            const int ok =
                swr_alloc_set_opts2(&s, &outLayout, AV_SAMPLE_FMT_S16, m_outputRate, &f->ch_layout,
                                    AVSampleFormat(f->format), f->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&outLayout);
            d->swr.reset(s);
            // A half-made resampler is dropped, so the next frame starts over with a new one.
            if (ok < 0 || !d->swr || swr_init(d->swr.get()) < 0) {
                d->swr.reset();
                av_frame_unref(f);
                return Result::Error;
            }
            d->swrFormat = f->format;
            d->swrRate = f->sample_rate;
            av_channel_layout_uninit(&d->swrLayout);
            av_channel_layout_copy(&d->swrLayout, &f->ch_layout);
            m_streamRate = f->sample_rate;
            m_streamChannels = f->ch_layout.nb_channels;
        }
        // This is an upper bound that includes samples held back from earlier calls. The buffer
        // grows to it and is then cut to the real count: with a bound of 2080 stereo frames and
        // 2048 written, it grows by 4160 values and keeps 4096.
        const int maxOut = swr_get_out_samples(d->swr.get(), f->nb_samples);
        if (maxOut <= 0) {
            av_frame_unref(f);
            continue;
        }
        const size_t start = d->out.size();
        d->out.resize(start + size_t(maxOut) * size_t(m_outputChannels));
        // Interleaved output has a single plane, so one pointer is enough for both channels.
        uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(d->out.data() + start)};
        const int got = swr_convert(d->swr.get(), dst, maxOut,
                                    const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        av_frame_unref(f);
        if (got < 0) {
            d->out.resize(start);
            return produced ? Result::Samples : Result::Error;
        }
        d->out.resize(start + size_t(got) * size_t(m_outputChannels));
        if (got > 0) {
            m_framesDecoded += quint64(got);
            m_lastTimestamp = timestampMs;
            produced = true;
        }
    }
    // At 44100 Hz stereo the cap is 44100 * 2 * 10 = 882000 values. The oldest are dropped, and
    // always whole frames, so left and right don't swap.
    const size_t cap = size_t(m_outputRate) * size_t(m_outputChannels) * kMaxHeldSeconds;
    if (d->out.size() > cap)
        d->out.erase(d->out.begin(), d->out.begin() + std::ptrdiff_t(d->out.size() - cap));
    return produced ? Result::Samples : Result::NoSamples;
}

std::vector<qint16> AudioDecoder::takeSamples() {
    std::vector<qint16> taken;
    taken.swap(d->out);
    return taken;
}

// Goes back to waiting for a first tag: unread samples are discarded and AAC needs its sequence
// header again. The frame count and last timestamp carry on.
void AudioDecoder::reset() {
    d->ctx.reset();
    d->openHeaderByte = -1;
    d->aacConfig.clear();
    d->swr.reset();
    d->swrFormat = -1;
    d->out.clear();
    m_soundFormat = 0;
    m_streamRate = 0;
    m_streamChannels = 0;
}
