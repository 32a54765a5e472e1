/*
 * Turns camera pictures and microphone samples into FLV tag bodies through FFmpeg. The video half
 * opens its codec at the next picture, scales that picture into one reused YUV frame and gives at
 * most one tag for it; dropping the codec context is how new settings take hold. The audio half
 * opens in its constructor, resamples into a byte queue, cuts the queue into whole codec frames
 * and may give no tag or several per call. Sample positions at the codec's rate tie the queue, the
 * codec's pts and the capture times together, so they must advance in step.
 */
#include "platform/av/MediaEncoder.h"

#include "platform/av/FfmpegPtr.h"
#include "platform/rtmp/FlvTag.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <deque>

// ---- video ----

struct VideoEncoder::Impl {
    // Null means closed: encode opens it at the next picture, both the first time and after
    // setSettings.
    ffmpeg::CodecContextPtr ctx;
    ffmpeg::FramePtr frame = ffmpeg::makeFrame();
    ffmpeg::PacketPtr packet = ffmpeg::makePacket();
    ffmpeg::SwsPtr sws;
    bool forceKey = true;
    // Counts pictures, one time base unit each; the tag's own time comes from encode's caller.
    int64_t pts = 0;

    bool open(const VideoEncoderSettings& s) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLV1);
        ctx = ffmpeg::makeContext(codec);
        if (!ctx)
            return false;
        // H.263 needs even sizes.
        ctx->width = std::max(16, s.width & ~1);
        // Clearing the lowest bit rounds down to even, with 16 as the floor: 241 becomes 240 and 9
        // becomes 16.
        ctx->height = std::max(16, s.height & ~1);
        ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        // Rate control spreads the bit rate over frames by the time base, so it is the frame
        // rate, not milliseconds.
        const int fps = std::clamp(int(std::lround(s.fps)), 1, 120);
        ctx->time_base = AVRational{1, fps};
        ctx->framerate = AVRational{fps, 1};
        // Widened before the multiplication so a large setting can't overflow int; 32000 bytes
        // give 256000 bits a second.
        ctx->bit_rate = int64_t(std::max(1000, s.bytesPerSecond)) * 8;
        ctx->gop_size = std::max(1, s.keyFrameInterval);
        // B-frames would make the codec hold pictures back, while encode expects a packet straight
        // after each picture it sends.
        ctx->max_b_frames = 0;
        // Quality 100 lets the quantiser go down to the finest step; 0 leaves the whole range to
        // the bit rate.
        const int quality = std::clamp(s.quality, 0, 100);
        ctx->qmin = 2;
        // In whole numbers, quality 0 gives 31, 80 gives 31 - 21 = 10, and 100 gives 4.
        ctx->qmax = std::clamp(31 - quality * 27 / 100, 2, 31);
        if (avcodec_open2(ctx.get(), codec, nullptr) < 0) {
            ctx.reset();
            return false;
        }
        // A reopen may change the size, so the old buffers go first; av_frame_get_buffer then
        // allocates from the format and size set here.
        av_frame_unref(frame.get());
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = ctx->width;
        frame->height = ctx->height;
        if (av_frame_get_buffer(frame.get(), 0) < 0) {
            ctx.reset();
            return false;
        }
        pts = 0;
        forceKey = true;
        return true;
    }
};

VideoEncoder::VideoEncoder(VideoEncoderSettings settings)
    : d(std::make_unique<Impl>())
    , m_settings(settings) {}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::setSettings(const VideoEncoderSettings& settings) {
    if (settings == m_settings)
        return;
    m_settings = settings;
    // Only the context is dropped. The next encode calls open, which also sets forceKey, because a
    // new codec has no earlier picture to predict from.
    d->ctx.reset();
}

void VideoEncoder::requestKeyFrame() {
    d->forceKey = true;
}

std::optional<EncodedTag> VideoEncoder::encode(const QImage& picture, quint32 timestampMs) {
    if (picture.isNull())
        return std::nullopt;
    // A failed open leaves the context null, so the next picture tries again.
    if (!d->ctx && !d->open(m_settings))
        return std::nullopt;
    // Both formats share the 32-bit pixel layout that AV_PIX_FMT_RGB32 names, so they go to the
    // scaler without a conversion.
    const QImage rgb =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);
    // FFmpeg either returns the context it was given or frees it and makes another, for example
    // when the picture size changes. Ownership is therefore released first; keeping it would free
    // the old one twice.
    d->sws.reset(sws_getCachedContext(d->sws.release(), rgb.width(), rgb.height(), AV_PIX_FMT_RGB32,
                                      d->ctx->width, d->ctx->height, AV_PIX_FMT_YUV420P,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr));
    // The codec may still hold a reference to the last picture's buffers; this gives the frame its
    // own before sws_scale overwrites them.
    if (!d->sws || av_frame_make_writable(d->frame.get()) < 0)
        return std::nullopt;
    const uint8_t* src[4] = {rgb.constBits(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {int(rgb.bytesPerLine()), 0, 0, 0};
    sws_scale(d->sws.get(), src, srcStride, 0, rgb.height(), d->frame->data, d->frame->linesize);
    d->frame->pts = d->pts++;
    // With NONE the codec picks the type itself and follows gop_size.
    d->frame->pict_type = d->forceKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    d->forceKey = false;
    if (avcodec_send_frame(d->ctx.get(), d->frame.get()) < 0)
        return std::nullopt;
    AVPacket* pkt = d->packet.get();
    if (avcodec_receive_packet(d->ctx.get(), pkt) < 0)
        return std::nullopt;
    EncodedTag tag;
    // Read from the packet, not from forceKey, since the codec also makes key frames on its own
    // interval.
    tag.keyFrame = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
    tag.timestampMs = timestampMs;
    tag.payload = flv::buildVideoTag(tag.keyFrame ? flv::kFrameKey : flv::kFrameInter,
                                     flv::kVideoSorenson, QByteArrayView(pkt->data, pkt->size));
    // The view given to buildVideoTag points into this packet, so it is released only after the
    // payload is built.
    av_packet_unref(pkt);
    ++m_framesEncoded;
    return tag;
}

// ---- audio ----

namespace {
struct NellyRate {
    int hz;
    std::uint8_t format;
    std::uint8_t rateBits;
};
// The rates the Nellymoser encoder takes and how FLV writes them.
constexpr NellyRate kNellyRates[] = {
    {44100, flv::kSoundNellymoser, 3},      {22050, flv::kSoundNellymoser, 2},
    {11025, flv::kSoundNellymoser, 1},      {16000, flv::kSoundNellymoser16kMono, 0},
    {8000, flv::kSoundNellymoser8kMono, 0},
};
constexpr int kSpeexRate = 16000;

// Ties a sample position of the codec's input to the capture time of that sample.
struct Anchor {
    // Counted in samples at the codec's rate, not the microphone's.
    int64_t position;
    quint32 timestampMs;
};
} // namespace

struct AudioEncoder::Impl {
    ffmpeg::CodecContextPtr ctx;
    ffmpeg::SwrPtr swr;
    ffmpeg::FramePtr frame = ffmpeg::makeFrame();
    ffmpeg::PacketPtr packet = ffmpeg::makePacket();
    // Resampled input waiting for a whole codec frame, in the codec's sample format.
    std::vector<uint8_t> pending;
    int bytesPerSample = 2;
    // After each encode call, inputPosition minus encodedPosition is the number of samples left in
    // pending.
    int64_t inputPosition = 0;   // samples given to pending so far
    int64_t encodedPosition = 0; // samples handed to the codec so far
    std::deque<Anchor> anchors;
    bool needsReopen = false;

    // Starts from the last anchor at or before the position and adds the samples since then as
    // milliseconds. At 16000 Hz, an anchor at 3200 stamped 200 ms puts position 3520 at 200 + 320
    // * 1000 / 16000 = 220 ms. A position before the first anchor gets that anchor's time.
    quint32 timestampAt(int64_t position) const {
        if (anchors.empty())
            return 0;
        const Anchor* best = &anchors.front();
        for (const Anchor& a : anchors) {
            if (a.position <= position)
                best = &a;
        }
        const int64_t delta = std::max<int64_t>(0, position - best->position);
        return best->timestampMs + quint32(delta * 1000 / std::max(1, ctx->sample_rate));
    }
};

AudioEncoder::AudioEncoder(Codec codec, int inputRate)
    : d(std::make_unique<Impl>())
    , m_codec(codec)
    , m_inputRate(std::clamp(inputRate, 4000, 192000)) {
    const AVCodec* av = nullptr;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_S16;
    if (codec == Codec::Nellymoser) {
        // Only an exact match changes the choice, so an input of 48000 Hz falls back to the first
        // entry and is resampled to 44100.
        const NellyRate* chosen = &kNellyRates[0];
        for (const NellyRate& r : kNellyRates) {
            if (r.hz == m_inputRate)
                chosen = &r;
        }
        m_codecRate = chosen->hz;
        m_headerByte = flv::audioHeaderByte(chosen->format, chosen->rateBits, 1, 0);
        av = avcodec_find_encoder(AV_CODEC_ID_NELLYMOSER);
        sampleFormat = AV_SAMPLE_FMT_FLT;
    } else {
        m_codecRate = kSpeexRate;
        // FLV writes Speex with the 11 kHz rate bits whatever the real rate is.
        m_headerByte = flv::audioHeaderByte(flv::kSoundSpeex, 1, 1, 0);
        av = avcodec_find_encoder(AV_CODEC_ID_SPEEX);
    }
    d->ctx = ffmpeg::makeContext(av);
    // Returning early leaves the object closed: isOpen is false and encode gives an empty list.
    if (!d->ctx)
        return;
    d->ctx->sample_rate = m_codecRate;
    d->ctx->sample_fmt = sampleFormat;
    av_channel_layout_default(&d->ctx->ch_layout, 1);
    // One unit is one sample, which lets encodedPosition serve directly as the pts.
    d->ctx->time_base = AVRational{1, m_codecRate};
    if (codec == Codec::Speex)
        av_opt_set_int(d->ctx->priv_data, "cbr_quality", m_speexQuality, 0);
    if (avcodec_open2(d->ctx.get(), av, nullptr) < 0) {
        d->ctx.reset();
        return;
    }
    d->bytesPerSample = av_get_bytes_per_sample(sampleFormat);
    AVChannelLayout mono{};
    av_channel_layout_default(&mono, 1);
    SwrContext* s = nullptr;
    // Needed even when both rates are equal, because Nellymoser takes float samples and the input
    // is 16-bit.
    const int ok = swr_alloc_set_opts2(&s, &mono, sampleFormat, m_codecRate, &mono,
                                       AV_SAMPLE_FMT_S16, m_inputRate, 0, nullptr);
    // Owned before the result is checked, so the failure path below frees it too.
    d->swr.reset(s);
    if (ok < 0 || !d->swr || swr_init(d->swr.get()) < 0) {
        d->swr.reset();
        d->ctx.reset();
    }
}

AudioEncoder::~AudioEncoder() = default;

bool AudioEncoder::isOpen() const {
    return d->ctx && d->swr;
}

void AudioEncoder::setSpeexQuality(int quality) {
    quality = std::clamp(quality, 0, 10);
    if (quality == m_speexQuality)
        return;
    m_speexQuality = quality;
    // Nellymoser has no such option, so there the value is only stored.
    if (m_codec == Codec::Speex)
        d->needsReopen = true;
}

std::vector<EncodedTag> AudioEncoder::encode(const qint16* samples, int count,
                                             quint32 timestampMs) {
    std::vector<EncodedTag> tags;
    if (!isOpen() || !samples || count <= 0)
        return tags;
    if (d->needsReopen) {
        // The quality is an encoder option fixed at open; samples already waiting stay queued.
        d->needsReopen = false;
        const AVCodec* av = d->ctx->codec;
        ffmpeg::CodecContextPtr fresh = ffmpeg::makeContext(av);
        if (fresh) {
            fresh->sample_rate = m_codecRate;
            fresh->sample_fmt = d->ctx->sample_fmt;
            av_channel_layout_default(&fresh->ch_layout, 1);
            fresh->time_base = d->ctx->time_base;
            av_opt_set_int(fresh->priv_data, "cbr_quality", m_speexQuality, 0);
            // The old context is replaced only once the new one is open; if opening fails,
            // encoding goes on with the old quality.
            if (avcodec_open2(fresh.get(), av, nullptr) >= 0)
                d->ctx = std::move(fresh);
        }
    }

    const int maxOut = swr_get_out_samples(d->swr.get(), count);
    if (maxOut <= 0)
        return tags;
    // The resampler still holds samples from earlier calls, and they come out first. This block's
    // first sample therefore lands that many places after inputPosition. This must run before
    // swr_convert changes the delay.
    d->anchors.push_back(
        {d->inputPosition + swr_get_delay(d->swr.get(), m_codecRate), timestampMs});
    const size_t start = d->pending.size();
    // Grown to the upper bound maxOut, then cut back below to what swr_convert really wrote.
    d->pending.resize(start + size_t(maxOut) * size_t(d->bytesPerSample));
    uint8_t* dst[1] = {d->pending.data() + start};
    const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(samples)};
    const int got = swr_convert(d->swr.get(), dst, maxOut, src, count);
    d->pending.resize(start + size_t(std::max(0, got)) * size_t(d->bytesPerSample));
    d->inputPosition += std::max(0, got);

    const int frameSize = d->ctx->frame_size > 0 ? d->ctx->frame_size : 256;
    const size_t frameBytes = size_t(frameSize) * size_t(d->bytesPerSample);
    size_t used = 0;
    // A partial frame waits for the next call. With 256 float samples a frame takes 1024 bytes, so
    // 2500 pending bytes give two frames and leave 452.
    while (d->pending.size() - used >= frameBytes) {
        AVFrame* f = d->frame.get();
        av_frame_unref(f);
        f->nb_samples = frameSize;
        f->format = d->ctx->sample_fmt;
        f->sample_rate = m_codecRate;
        av_channel_layout_default(&f->ch_layout, 1);
        if (av_frame_get_buffer(f, 0) < 0)
            break;
        memcpy(f->data[0], d->pending.data() + used, frameBytes);
        // Both counters move before the send, so a frame the codec refuses is skipped without
        // shifting the times of later ones.
        used += frameBytes;
        f->pts = d->encodedPosition;
        d->encodedPosition += frameSize;
        if (avcodec_send_frame(d->ctx.get(), f) < 0)
            break;
        AVPacket* pkt = d->packet.get();
        while (avcodec_receive_packet(d->ctx.get(), pkt) >= 0) {
            EncodedTag tag;
            tag.payload = flv::buildAudioTag(m_headerByte, QByteArrayView(pkt->data, pkt->size));
            // Encoder delay can make the first pts negative; it is raised to 0, the position of
            // the first sample.
            const int64_t position =
                pkt->pts == AV_NOPTS_VALUE ? 0 : std::max<int64_t>(0, pkt->pts);
            tag.timestampMs = d->timestampAt(position);
            tag.keyFrame = true;
            tags.push_back(std::move(tag));
            av_packet_unref(pkt);
        }
    }
    d->pending.erase(d->pending.begin(), d->pending.begin() + std::ptrdiff_t(used));
    // Anchors wholly behind what was encoded are no longer needed (keep the newest of them).
    while (d->anchors.size() > 1 && d->anchors[1].position <= d->encodedPosition)
        d->anchors.pop_front();
    return tags;
}
