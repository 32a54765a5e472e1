#pragma once

#include "platform/av/VideoFrameSource.h"

#include <QByteArrayView>

#include <memory>
#include <optional>

// Decodes the video tag bodies of one played stream as they arrive (Sorenson H.263, screen video
// 1 and 2, VP6, VP6 with alpha, H.264 from its sequence header and NAL units) and keeps only the
// newest decoded picture. It is the surface's frame source: the picture is converted to RGB at
// the surface's size when the surface paints, once per frame. A codec change in the stream
// reopens the decoder. Untrusted input: bad bytes give Error, never a crash.
//
// Pictures larger than picturesize::kMax in either direction are refused before the decoder
// allocates for them: every H.264 sequence header and in-band parameter set and every Sorenson
// picture header is checked. While refused, the picture is dropped, video tags give TooLarge and
// one log line says why; a header announcing an acceptable size again resumes decoding.
class VideoDecoder : public VideoFrameSource {
    Q_OBJECT
public:
    enum class Result {
        Frame,       // a new picture is ready
        NoFrame,     // accepted (sequence header, decoder delay, command frame), no picture yet
        Unsupported, // a codec id without a decoder
        TooLarge,    // the stream's pictures are larger than the cap; none is decoded
        Error,       // the tag could not be parsed or decoded
    };

    explicit VideoDecoder(QObject* parent = nullptr);
    ~VideoDecoder() override;

    // One video tag body (first byte: frame type and codec id) with its message timestamp.
    Result decode(QByteArrayView tagPayload, quint32 timestampMs);

    // The codec id of the last tag (0 before the first).
    [[nodiscard]] int codecId() const { return m_codecId; }
    // Timestamp of the newest picture (presentation time for H.264).
    [[nodiscard]] quint32 frameTimestamp() const { return m_frameTimestamp; }
    [[nodiscard]] quint64 framesDecoded() const { return m_framesDecoded; }
    // Pictures replaced by a newer one before anyone asked for them.
    [[nodiscard]] quint64 framesSkipped() const { return m_framesSkipped; }
    // Conversions made by renderFrame.
    [[nodiscard]] quint64 framesConverted() const { return m_framesConverted; }

    // The size of the pictures being refused, while they are.
    [[nodiscard]] std::optional<QSize> refusedSize() const;

    // Drops the decoder state and the picture (a new play).
    void reset();

    [[nodiscard]] quint64 frameSerial() const override { return m_framesDecoded; }
    [[nodiscard]] QSize frameSize() const override;
    [[nodiscard]] QImage renderFrame(QSize size, bool smoothing) override;

private:
    Result refuse(QSize size);

    struct Impl;
    std::unique_ptr<Impl> d;
    int m_codecId = 0;
    quint32 m_frameTimestamp = 0;
    quint64 m_framesDecoded = 0;
    quint64 m_framesSkipped = 0;
    quint64 m_framesConverted = 0;
    bool m_pendingUnshown = false;
};
