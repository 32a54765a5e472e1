#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <memory>

// Owning pointers for the FFmpeg objects the codecs keep, so every exit path frees them.
namespace ffmpeg {

struct CodecContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrDeleter {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;

[[nodiscard]] inline FramePtr makeFrame() {
    return FramePtr(av_frame_alloc());
}
[[nodiscard]] inline PacketPtr makePacket() {
    return PacketPtr(av_packet_alloc());
}

// FFmpeg's own messages go to stderr unredacted and at length for every damaged packet a
// server sends; only its fatal ones are kept.
inline void quietLogging() {
    static const bool once = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)once;
}

// A context for `codec` with one thread: decoding and encoding stay on the calling thread.
[[nodiscard]] inline CodecContextPtr makeContext(const AVCodec* codec) {
    quietLogging();
    CodecContextPtr c(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (c)
        c->thread_count = 1;
    return c;
}

// Copies bytes into a codec's extradata (with the padding FFmpeg requires); false when out of
// memory.
[[nodiscard]] inline bool setExtradata(AVCodecContext* c, const void* data, int size) {
    av_freep(&c->extradata);
    c->extradata_size = 0;
    if (size <= 0)
        return true;
    c->extradata = static_cast<uint8_t*>(av_mallocz(size_t(size) + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!c->extradata)
        return false;
    memcpy(c->extradata, data, size_t(size));
    c->extradata_size = size;
    return true;
}

} // namespace ffmpeg
