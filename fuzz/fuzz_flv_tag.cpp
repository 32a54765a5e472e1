// Arbitrary bytes as FLV audio and video tag bodies: the header parsers, the picture-size
// readers, a build/parse round trip, and the decoders fed a sequence of tags (so a sequence
// header can precede the data).
// Input: one selector byte, then tags each prefixed by a 2-byte big-endian length.
#include "platform/av/AudioDecoder.h"
#include "platform/av/VideoDecoder.h"
#include "platform/av/VideoDecoderPictureSize.h"
#include "platform/rtmp/FlvTag.h"

#include <cstddef>
#include <cstdint>

namespace {
// The picture-size readers on the raw bytes too, not only behind a well-formed tag header.
void checkPictureSize(QByteArrayView body) {
    for (const auto size : {picturesize::ofAvcSps(body), picturesize::ofSorenson(body),
                            picturesize::ofAvcNalUnits(body, 1 + int(body.size() % 4))})
        if (size && (size->width() < 0 || size->height() < 0))
            __builtin_trap();
    if (const auto config = picturesize::ofAvcConfig(body);
        config && (config->lengthSize < 1 || config->lengthSize > 4))
        __builtin_trap();
}

void checkVideo(QByteArrayView body) {
    checkPictureSize(body);
    const auto h = flv::parseVideoTag(body);
    if (!h)
        return;
    if (h->headerSize < 1 || h->headerSize > body.size())
        __builtin_trap();
    const QByteArray rebuilt = flv::buildVideoTag(
        h->frameType, h->codecId, body.sliced(h->headerSize), h->avcPacketType, h->compositionTime);
    const auto again = flv::parseVideoTag(rebuilt);
    if (!again || again->frameType != h->frameType || again->codecId != h->codecId ||
        again->avcPacketType != h->avcPacketType || again->compositionTime != h->compositionTime ||
        rebuilt.mid(again->headerSize) != body.sliced(h->headerSize))
        __builtin_trap();
}

void checkAudio(QByteArrayView body) {
    const auto h = flv::parseAudioTag(body);
    if (!h)
        return;
    if (h->headerSize < 1 || h->headerSize > body.size() || h->sampleRateHz() <= 0)
        __builtin_trap();
    const QByteArray rebuilt =
        flv::buildAudioTag(quint8(body[0]), body.sliced(h->headerSize), h->aacPacketType);
    if (rebuilt != body.first(body.size()))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool video = data[0] & 1;
    const bool render = data[0] & 2;
    VideoDecoder videoDecoder;
    AudioDecoder audioDecoder;
    size_t pos = 1;
    quint32 ts = 0;
    int tags = 0;
    while (pos + 2 <= size && tags++ < 32) {
        size_t len = (size_t(data[pos]) << 8) | data[pos + 1];
        pos += 2;
        len = std::min(len, size - pos);
        const QByteArrayView body(reinterpret_cast<const char*>(data + pos), qsizetype(len));
        pos += len;
        ts += 40;
        if (video) {
            checkVideo(body);
            (void)videoDecoder.decode(body, ts);
            if (render)
                (void)videoDecoder.renderFrame(QSize(64, 48), true);
        } else {
            checkAudio(body);
            (void)audioDecoder.decode(body, ts);
            (void)audioDecoder.takeSamples();
        }
    }
    return 0;
}
