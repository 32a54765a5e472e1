#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

// Headers of FLV audio and video tag bodies, as carried by RTMP audio (8) and video (9) messages.
// The parsers take bytes from the network: they never read past the view and reject what they
// cannot describe instead of guessing.
namespace flv {

// Video codec ids (low nibble of the first body byte).
enum VideoCodecId : std::uint8_t {
    kVideoJpeg = 1,
    kVideoSorenson = 2,
    kVideoScreen = 3,
    kVideoVp6 = 4,
    kVideoVp6Alpha = 5,
    kVideoScreen2 = 6,
    kVideoAvc = 7,
};

// Video frame types (high nibble of the first body byte).
enum VideoFrameType : std::uint8_t {
    kFrameKey = 1,
    kFrameInter = 2,
    kFrameDisposableInter = 3,
    kFrameGeneratedKey = 4,
    kFrameCommand = 5,
};

enum AvcPacketType : std::uint8_t {
    kAvcSequenceHeader = 0,
    kAvcNalu = 1,
    kAvcEndOfSequence = 2,
};

// Sound formats (high nibble of the first audio body byte).
enum SoundFormat : std::uint8_t {
    kSoundPcmPlatform = 0,
    kSoundAdpcm = 1,
    kSoundMp3 = 2,
    kSoundPcmLittleEndian = 3,
    kSoundNellymoser16kMono = 4,
    kSoundNellymoser8kMono = 5,
    kSoundNellymoser = 6,
    kSoundG711ALaw = 7,
    kSoundG711MuLaw = 8,
    kSoundAac = 10,
    kSoundSpeex = 11,
    kSoundMp38k = 14,
    kSoundDeviceSpecific = 15,
};

enum AacPacketType : std::uint8_t {
    kAacSequenceHeader = 0,
    kAacRaw = 1,
};

struct VideoTagHeader {
    std::uint8_t frameType = 0;       // VideoFrameType
    std::uint8_t codecId = 0;         // VideoCodecId
    int avcPacketType = -1;           // AvcPacketType for AVC, -1 otherwise
    std::int32_t compositionTime = 0; // AVC only, signed milliseconds
    int headerSize = 0;               // bytes before the codec data
    // The codec data: payload.mid(headerSize). VP6 keeps its size-adjustment byte here.
    [[nodiscard]] bool isKeyFrame() const { return frameType == kFrameKey; }
};

struct AudioTagHeader {
    std::uint8_t soundFormat = 0; // SoundFormat
    std::uint8_t soundRate = 0;   // 0: 5.5 kHz, 1: 11 kHz, 2: 22 kHz, 3: 44 kHz
    std::uint8_t soundSize = 0;   // 0: 8-bit, 1: 16-bit
    std::uint8_t soundType = 0;   // 0: mono, 1: stereo
    int aacPacketType = -1;       // AacPacketType for AAC, -1 otherwise
    int headerSize = 0;
    // The rate the header announces in Hz (5512, 11025, 22050, 44100; 16000 and 8000 for the
    // fixed-rate formats 4, 5, 14 and Speex' 16000).
    [[nodiscard]] int sampleRateHz() const;
    [[nodiscard]] int channels() const { return soundType ? 2 : 1; }
};

// nullopt for an empty view, a reserved codec id or frame type, or a truncated AVC header.
[[nodiscard]] std::optional<VideoTagHeader> parseVideoTag(QByteArrayView payload);
// nullopt for an empty view, a reserved sound format or a truncated AAC header.
[[nodiscard]] std::optional<AudioTagHeader> parseAudioTag(QByteArrayView payload);

// First byte of a video tag body.
[[nodiscard]] constexpr std::uint8_t videoHeaderByte(std::uint8_t frameType, std::uint8_t codecId) {
    return static_cast<std::uint8_t>((frameType << 4) | (codecId & 0x0F));
}
// First byte of an audio tag body.
[[nodiscard]] constexpr std::uint8_t audioHeaderByte(std::uint8_t format, std::uint8_t rate,
                                                     std::uint8_t size, std::uint8_t type) {
    return static_cast<std::uint8_t>((format << 4) | ((rate & 3) << 2) | ((size & 1) << 1) |
                                     (type & 1));
}

// A whole video tag body: header byte (plus AVC packet type and composition time) and data.
[[nodiscard]] QByteArray buildVideoTag(std::uint8_t frameType, std::uint8_t codecId,
                                       QByteArrayView data, int avcPacketType = -1,
                                       std::int32_t compositionTime = 0);
// A whole audio tag body: header byte (plus AAC packet type) and data.
[[nodiscard]] QByteArray buildAudioTag(std::uint8_t headerByte, QByteArrayView data,
                                       int aacPacketType = -1);

} // namespace flv
