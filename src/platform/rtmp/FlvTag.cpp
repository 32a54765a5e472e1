/*
 * Decodes and builds the short headers that precede FLV audio and video data. Both parsers check
 * the length before they read further, reject reserved values and report in headerSize where the
 * codec data starts; the builders write the same layout back. Nothing is kept between calls, so
 * parsing and building are independent of each other.
 */
#include "platform/rtmp/FlvTag.h"

namespace flv {

int AudioTagHeader::sampleRateHz() const {
    switch (soundFormat) {
    case kSoundNellymoser16kMono:
    case kSoundSpeex:
        return 16000;
    case kSoundNellymoser8kMono:
    case kSoundMp38k:
    case kSoundG711ALaw:
    case kSoundG711MuLaw:
        return 8000;
    default:
        break;
    }
    // The remaining formats take their rate from the two header bits, so 3 gives 44100; the mask
    // keeps the index inside the table for any soundRate.
    static constexpr int kRates[4] = {5512, 11025, 22050, 44100};
    return kRates[soundRate & 3];
}

std::optional<VideoTagHeader> parseVideoTag(QByteArrayView payload) {
    if (payload.isEmpty())
        return std::nullopt;
    const auto* p = reinterpret_cast<const std::uint8_t*>(payload.data());
    VideoTagHeader h;
    h.frameType = p[0] >> 4;
    h.codecId = p[0] & 0x0F;
    if (h.frameType < kFrameKey || h.frameType > kFrameCommand)
        return std::nullopt;
    if (h.codecId < kVideoJpeg || h.codecId > kVideoAvc)
        return std::nullopt;
    h.headerSize = 1;
    // A command frame has no AVC fields even with the AVC codec id, so it keeps the one-byte
    // header and an avcPacketType of -1.
    if (h.codecId == kVideoAvc && h.frameType != kFrameCommand) {
        if (payload.size() < 5)
            return std::nullopt;
        h.avcPacketType = p[1];
        if (h.avcPacketType > kAvcEndOfSequence)
            return std::nullopt;
        // 24-bit two's complement.
        std::uint32_t ct = (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 8) | p[4];
        // Bit 23 is the sign: bytes FF FF D8 give 0xFFFFD8, which is widened to 0xFFFFFFD8, or -40
        // ms.
        if (ct & 0x800000)
            ct |= 0xFF000000u;
        h.compositionTime = static_cast<std::int32_t>(ct);
        h.headerSize = 5;
    }
    return h;
}

std::optional<AudioTagHeader> parseAudioTag(QByteArrayView payload) {
    if (payload.isEmpty())
        return std::nullopt;
    const auto* p = reinterpret_cast<const std::uint8_t*>(payload.data());
    AudioTagHeader h;
    // For example, 0xAF splits into format 10 (AAC), rate 3, size 1 and type 1.
    h.soundFormat = p[0] >> 4;
    h.soundRate = (p[0] >> 2) & 3;
    h.soundSize = (p[0] >> 1) & 1;
    h.soundType = p[0] & 1;
    if (h.soundFormat == 9 || h.soundFormat == 12 || h.soundFormat == 13)
        return std::nullopt; // reserved
    h.headerSize = 1;
    if (h.soundFormat == kSoundAac) {
        if (payload.size() < 2)
            return std::nullopt;
        h.aacPacketType = p[1];
        if (h.aacPacketType > kAacRaw)
            return std::nullopt;
        h.headerSize = 2;
    }
    return h;
}

QByteArray buildVideoTag(std::uint8_t frameType, std::uint8_t codecId, QByteArrayView data,
                         int avcPacketType, std::int32_t compositionTime) {
    QByteArray out;
    const bool avc = codecId == kVideoAvc && avcPacketType >= 0;
    out.reserve(data.size() + (avc ? 5 : 1));
    out.append(char(videoHeaderByte(frameType, codecId)));
    if (avc) {
        // The value has to fit in signed 24 bits, as only its low three bytes are written; -40
        // becomes FF FF D8.
        const auto ct = static_cast<std::uint32_t>(compositionTime);
        out.append(char(avcPacketType));
        out.append(char((ct >> 16) & 0xFF));
        out.append(char((ct >> 8) & 0xFF));
        out.append(char(ct & 0xFF));
    }
    out.append(data);
    return out;
}

QByteArray buildAudioTag(std::uint8_t headerByte, QByteArrayView data, int aacPacketType) {
    QByteArray out;
    out.reserve(data.size() + 2);
    out.append(char(headerByte));
    if ((headerByte >> 4) == kSoundAac && aacPacketType >= 0)
        out.append(char(aacPacketType));
    out.append(data);
    return out;
}

} // namespace flv
