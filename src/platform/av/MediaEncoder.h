#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One encoded FLV tag body, ready to be sent as an RTMP audio (8) or video (9) message: the
// first byte is the FLV codec header.
struct EncodedTag {
    QByteArray payload;
    quint32 timestampMs = 0;
    bool keyFrame = false;
};

// The capture settings a published video is encoded with.
struct VideoEncoderSettings {
    int width = 320;
    int height = 240;
    double fps = 10;
    int bytesPerSecond = 32000; // × 8 is the bit rate
    int quality = 80;           // 0..100, mapped onto the quantiser range
    int keyFrameInterval = 30;  // frames from one key frame to the next
    bool operator==(const VideoEncoderSettings&) const = default;
};

// Encodes camera pictures as Sorenson H.263 (FLV codec id 2): each picture is scaled to the
// settings' size as YUV420P and becomes one tag, a key frame every keyFrameInterval frames.
class VideoEncoder {
public:
    explicit VideoEncoder(VideoEncoderSettings settings = {});
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // New settings take effect at the next picture, which is then a key frame.
    void setSettings(const VideoEncoderSettings& settings);
    [[nodiscard]] const VideoEncoderSettings& settings() const { return m_settings; }
    // The next picture is encoded as a key frame.
    void requestKeyFrame();

    // One picture (any QImage format) captured at timestampMs (from the start of publishing).
    // nullopt when the encoder can't be opened or the picture is null.
    [[nodiscard]] std::optional<EncodedTag> encode(const QImage& picture, quint32 timestampMs);
    [[nodiscard]] quint64 framesEncoded() const { return m_framesEncoded; }
    [[nodiscard]] static constexpr int codecId() { return 2; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    VideoEncoderSettings m_settings;
    quint64 m_framesEncoded = 0;
};

// Encodes microphone samples (signed 16-bit mono at the microphone's rate) as Nellymoser or
// Speex tags. Nellymoser keeps the rate when the codec takes it (44100, 22050, 11025 with FLV
// format 6; 16000 and 8000 with formats 4 and 5) and resamples otherwise; Speex runs at 16 kHz
// (FLV format 11). Silence is encoded like any other sound, so tags keep flowing.
class AudioEncoder {
public:
    enum class Codec { Nellymoser, Speex };

    AudioEncoder(Codec codec, int inputRate);
    ~AudioEncoder();
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

    // False when the codec could not be opened; encode then gives nothing.
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] Codec codec() const { return m_codec; }
    [[nodiscard]] int codecRate() const { return m_codecRate; }
    // First byte of every tag this encoder makes (0x6E for Nellymoser at 44.1 kHz mono).
    [[nodiscard]] quint8 headerByte() const { return m_headerByte; }

    // Speex encode quality 0..10 (taken at the next packet).
    void setSpeexQuality(int quality);
    [[nodiscard]] int speexQuality() const { return m_speexQuality; }

    // Samples whose first one was captured at timestampMs (from the start of publishing). Each
    // tag's timestamp is that of its first sample.
    [[nodiscard]] std::vector<EncodedTag> encode(const qint16* samples, int count,
                                                 quint32 timestampMs);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    Codec m_codec;
    int m_inputRate;
    int m_codecRate = 0;
    quint8 m_headerByte = 0;
    int m_speexQuality = 6;
};
