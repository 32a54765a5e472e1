/*
 * Decodes the video tags of an FLV stream with FFmpeg and turns the newest picture into an image
 * on request. decode() parses the tag, checks announced picture sizes, opens or reopens the
 * decoder as the codec or its configuration changes, then sends one packet and collects the
 * pictures that come out. renderFrame() converts only when asked, so pictures replaced before
 * painting cost no conversion. Both work on the shared Impl, where the decoder and the last
 * picture have separate lifetimes.
 */
#include "platform/av/VideoDecoder.h"

#include "platform/av/FfmpegPtr.h"
#include "platform/av/VideoDecoderPictureSize.h"
#include "platform/core/Log.h"
#include "platform/rtmp/FlvTag.h"

#include <QByteArray>

namespace {
// AV_CODEC_ID_NONE makes decode() answer Unsupported before any state but the stored codec id is
// touched.
AVCodecID codecFor(int flvCodecId) {
    switch (flvCodecId) {
    case flv::kVideoSorenson:
        return AV_CODEC_ID_FLV1;
    case flv::kVideoScreen:
        return AV_CODEC_ID_FLASHSV;
    case flv::kVideoVp6:
        return AV_CODEC_ID_VP6F;
    case flv::kVideoVp6Alpha:
        return AV_CODEC_ID_VP6A;
    case flv::kVideoScreen2:
        return AV_CODEC_ID_FLASHSV2;
    case flv::kVideoAvc:
        return AV_CODEC_ID_H264;
    default:
        return AV_CODEC_ID_NONE;
    }
}

// The decoder's own check, behind ours of the headers: pictures of more pixels are refused
// instead of allocated.
constexpr int64_t kMaxPixels = int64_t(picturesize::kMax.width()) * picturesize::kMax.height();
} // namespace

// The FFmpeg state of one stream. ctx and openCodecId are set and cleared together, so an id of 0
// means that no decoder is open. The picture in latest is reference-counted and outlives the
// context that made it.
struct VideoDecoder::Impl {
    ffmpeg::CodecContextPtr ctx;
    int openCodecId = 0;
    // Codec configuration that lives outside the frames: the AVC sequence header, or VP6's
    // size-adjustment byte. A change reopens the decoder.
    QByteArray extradata;
    int avcLengthSize = 4;
    // The size of pictures being refused, while the stream's headers announce them.
    std::optional<QSize> refused;
    ffmpeg::PacketPtr packet = ffmpeg::makePacket();
    ffmpeg::FramePtr scratch = ffmpeg::makeFrame();
    ffmpeg::FramePtr latest = ffmpeg::makeFrame();
    bool haveLatest = false;
    ffmpeg::SwsPtr sws;
    QImage converted;
    quint64 convertedSerial = 0;
    QSize convertedSize;
    bool convertedSmoothing = false;

    // Leaves the last picture alone, so a reopened decoder doesn't blank the view until its first
    // picture arrives.
    void close() {
        ctx.reset();
        openCodecId = 0;
    }

    void dropPicture() {
        av_frame_unref(latest.get());
        haveLatest = false;
        converted = QImage();
        convertedSerial = 0;
    }

    // Opens with whatever extradata holds, so callers store the new configuration first. On
    // failure openCodecId stays 0, and the next tag of a codec other than AVC tries again.
    bool open(int flvCodecId) {
        close();
        const AVCodec* codec = avcodec_find_decoder(codecFor(flvCodecId));
        ctx = ffmpeg::makeContext(codec);
        if (!ctx)
            return false;
        // Limits and extradata must be in place before avcodec_open2(), which may already parse
        // the configuration.
        ctx->max_pixels = kMaxPixels;
        if (!ffmpeg::setExtradata(ctx.get(), extradata.constData(), int(extradata.size())) ||
            avcodec_open2(ctx.get(), codec, nullptr) < 0) {
            ctx.reset();
            return false;
        }
        openCodecId = flvCodecId;
        return true;
    }
};

VideoDecoder::VideoDecoder(QObject* parent)
    : VideoFrameSource(parent)
    , d(std::make_unique<Impl>()) {}

VideoDecoder::~VideoDecoder() = default;

// Returns Frame when the tag yielded a picture, and NoFrame when it was valid but gave none, such
// as a configuration tag or a picture the decoder still holds back. AVC is opened by its sequence
// header alone, the other codecs by their first picture tag.
VideoDecoder::Result VideoDecoder::decode(QByteArrayView tagPayload, quint32 timestampMs) {
    const auto header = flv::parseVideoTag(tagPayload);
    if (!header)
        return Result::Error;
    m_codecId = header->codecId;
    if (codecFor(header->codecId) == AV_CODEC_ID_NONE)
        return Result::Unsupported;
    // Command frames (seek markers, client commands) carry no picture.
    if (header->frameType == flv::kFrameCommand)
        return Result::NoFrame;

    QByteArrayView data = tagPayload.sliced(header->headerSize);
    QByteArray config;
    if (header->codecId == flv::kVideoAvc) {
        if (header->avcPacketType == flv::kAvcSequenceHeader) {
            if (data.isEmpty())
                return Result::Error;
            const auto announced = picturesize::ofAvcConfig(data);
            if (announced && !picturesize::fits(announced->largest)) {
                // Without extradata no later picture can be decoded against the old header;
                // refused then answers for them until a new sequence header comes.
                d->extradata.clear();
                return refuse(announced->largest);
            }
            d->refused.reset();
            // If the header can't be parsed for a size, it still goes to the decoder, and 4-byte
            // lengths are assumed for the in-band check.
            d->avcLengthSize = announced ? announced->lengthSize : 4;
            d->extradata = data.toByteArray();
            return d->open(header->codecId) ? Result::NoFrame : Result::Error;
        }
        if (header->avcPacketType == flv::kAvcEndOfSequence)
            return Result::NoFrame;
        // Pictures after a refused header end here, without another log line or signal.
        if (d->refused)
            return Result::TooLarge;
        // NAL units are length-prefixed as the sequence header says; without it they can't be
        // split, so wait for one.
        if (d->extradata.isEmpty() || d->openCodecId != flv::kVideoAvc)
            return Result::NoFrame;
        // Parameter sets may also come in-band, with the pictures.
        if (const auto inBand = picturesize::ofAvcNalUnits(data, d->avcLengthSize);
            inBand && !picturesize::fits(*inBand)) {
            d->extradata.clear();
            return refuse(*inBand);
        }
    } else if (header->codecId == flv::kVideoSorenson) {
        if (const auto size = picturesize::ofSorenson(data)) {
            if (!picturesize::fits(*size))
                return refuse(*size);
            d->refused.reset();
        }
    } else if (header->codecId == flv::kVideoVp6 || header->codecId == flv::kVideoVp6Alpha) {
        if (data.isEmpty())
            return Result::Error;
        // VP6 puts its adjustment byte in front of each picture. It is split off as configuration,
        // and the decoder gets only the rest.
        config = data.first(1).toByteArray();
        data = data.sliced(1);
    }
    // Sorenson and screen video have an empty config, so only a change of codec reopens them; VP6
    // also reopens when its byte differs from the stored one.
    if (header->codecId != flv::kVideoAvc &&
        (d->openCodecId != header->codecId || (!config.isEmpty() && config != d->extradata))) {
        d->extradata = config;
        if (!d->open(header->codecId))
            return Result::Error;
    }
    if (!d->ctx)
        return Result::Error;
    if (data.isEmpty())
        return Result::NoFrame;

    AVPacket* pkt = d->packet.get();
    av_packet_unref(pkt);
    // The data is copied because FFmpeg needs padding after the packet's end, which
    // av_new_packet() allocates and the tag's bytes don't promise.
    if (av_new_packet(pkt, int(data.size())) < 0)
        return Result::Error;
    memcpy(pkt->data, data.data(), size_t(data.size()));
    // Tags come in decoding order; the composition time moves a picture to its display time. A tag
    // at 1000 ms with an offset of 80 is shown at 1080.
    pkt->pts = int64_t(timestampMs) + header->compositionTime;
    pkt->dts = timestampMs;
    if (header->isKeyFrame())
        pkt->flags |= AV_PKT_FLAG_KEY;

    const int sent = avcodec_send_packet(d->ctx.get(), pkt);
    av_packet_unref(pkt);
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return Result::Error;

    bool gotFrame = false;
    // One packet can yield no picture, one or several, so the decoder is drained until it asks for
    // more input.
    for (;;) {
        // Received into scratch because the call clears its target first, even when it has no
        // picture to give; latest would be lost.
        const int r = avcodec_receive_frame(d->ctx.get(), d->scratch.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            break;
        if (r < 0)
            return gotFrame ? Result::Frame : Result::Error;
        // Only the newest picture is kept; an older one nobody painted is dropped unconverted.
        av_frame_unref(d->latest.get());
        av_frame_move_ref(d->latest.get(), d->scratch.get());
        d->haveLatest = true;
        // Three pictures decoded without a conversion in between count two as skipped; the third
        // is still waiting.
        if (m_pendingUnshown)
            ++m_framesSkipped;
        m_pendingUnshown = true;
        ++m_framesDecoded;
        // FFmpeg's own estimate comes first, then the picture's pts, and last the time of the tag
        // just sent.
        const int64_t pts = d->latest->best_effort_timestamp != AV_NOPTS_VALUE
                                ? d->latest->best_effort_timestamp
                                : d->latest->pts;
        m_frameTimestamp = pts == AV_NOPTS_VALUE ? timestampMs : quint32(pts);
        gotFrame = true;
    }
    // Signalled once for the call, however many pictures came out, since only the newest can be
    // painted.
    if (gotFrame)
        Q_EMIT frameAvailable();
    return gotFrame ? Result::Frame : Result::NoFrame;
}

// Closes the decoder and drops the picture, so the view doesn't keep showing an old one. Closing
// also sets openCodecId to 0, which makes the next Sorenson picture of a fitting size reopen it.
VideoDecoder::Result VideoDecoder::refuse(QSize size) {
    // A stream may announce the same size with each picture, so it is logged only when it changes.
    if (d->refused != size)
        qCInfo(logMedia).noquote()
            << "video of" << size.width() << "x" << size.height() << "is larger than"
            << picturesize::kMax.width() << "x" << picturesize::kMax.height() << "and is not shown";
    d->refused = size;
    d->close();
    const bool hadPicture = d->haveLatest;
    d->dropPicture();
    m_pendingUnshown = false;
    // Sent after all state is updated, because a receiver may ask for the picture right away;
    // repeated refusals have no picture to drop and stay quiet.
    if (hadPicture)
        Q_EMIT frameAvailable();
    return Result::TooLarge;
}

// Returns to the state before the first tag, except for the frame counters, which run on. The
// signal goes out even if there was no picture.
void VideoDecoder::reset() {
    d->close();
    d->extradata.clear();
    d->refused.reset();
    d->dropPicture();
    m_codecId = 0;
    m_pendingUnshown = false;
    Q_EMIT frameAvailable();
}

std::optional<QSize> VideoDecoder::refusedSize() const {
    return d->refused;
}

QSize VideoDecoder::frameSize() const {
    if (!d->haveLatest)
        return {};
    return {d->latest->width, d->latest->height};
}

// Scales and converts in one step to the asked size. The result is kept with the decoded count,
// size and smoothing it was made for, so repainting an unchanged picture returns the same image.
QImage VideoDecoder::renderFrame(QSize size, bool smoothing) {
    if (!d->haveLatest || size.isEmpty())
        return {};
    if (!d->converted.isNull() && d->convertedSerial == m_framesDecoded &&
        d->convertedSize == size && d->convertedSmoothing == smoothing)
        return d->converted;
    const AVFrame* f = d->latest.get();
    // sws_getCachedContext() either returns the old context or frees it, so ownership must be
    // released first or it would be freed twice.
    d->sws.reset(sws_getCachedContext(d->sws.release(), f->width, f->height,
                                      AVPixelFormat(f->format), size.width(), size.height(),
                                      AV_PIX_FMT_RGB32, smoothing ? SWS_BICUBIC : SWS_POINT,
                                      nullptr, nullptr, nullptr));
    if (!d->sws)
        return {};
    // A fresh image each time: the previous one may still be shared with a painter.
    QImage out(size, QImage::Format_RGB32);
    // RGB32 is packed into one plane, so only the first of the four entries is used; the stride
    // comes from the image, whose lines may be padded.
    uint8_t* dst[4] = {out.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(out.bytesPerLine()), 0, 0, 0};
    if (sws_scale(d->sws.get(), f->data, f->linesize, 0, f->height, dst, dstStride) <= 0)
        return {};
    // Stored only after a successful conversion, so a failed one leaves the earlier image and its
    // key matched.
    d->converted = std::move(out);
    d->convertedSerial = m_framesDecoded;
    d->convertedSize = size;
    d->convertedSmoothing = smoothing;
    ++m_framesConverted;
    m_pendingUnshown = false;
    return d->converted;
}
