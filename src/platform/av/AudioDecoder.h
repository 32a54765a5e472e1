#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <memory>
#include <vector>

// Decodes the audio tag bodies of one played stream (PCM, ADPCM, MP3, Nellymoser at every rate,
// AAC from its AudioSpecificConfig, Speex) and resamples them to one output format: interleaved
// signed 16-bit samples at the rate and channel count of the sound output. A format change in the
// stream reopens the decoder. Untrusted input: bad bytes give Error, never a crash.
class AudioDecoder {
public:
    enum class Result {
        Samples,     // samples were added to the output
        NoSamples,   // accepted (sequence header, decoder delay), nothing to play yet
        Unsupported, // a sound format without a decoder
        Error,
    };

    AudioDecoder(int outputRate = 44100, int outputChannels = 2);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // One audio tag body (first byte: format, rate, size, type) with its message timestamp.
    Result decode(QByteArrayView tagPayload, quint32 timestampMs);

    // Samples decoded since the last take, interleaved at the output format.
    [[nodiscard]] std::vector<qint16> takeSamples();
    [[nodiscard]] int outputRate() const { return m_outputRate; }
    [[nodiscard]] int outputChannels() const { return m_outputChannels; }

    // The sound format of the last tag (0 before the first, as for PCM).
    [[nodiscard]] int soundFormat() const { return m_soundFormat; }
    // The decoded stream's own rate and channels (0 before the first samples).
    [[nodiscard]] int streamRate() const { return m_streamRate; }
    [[nodiscard]] int streamChannels() const { return m_streamChannels; }
    // Output frames (samples per channel) produced so far.
    [[nodiscard]] quint64 framesDecoded() const { return m_framesDecoded; }
    // Timestamp of the last tag that produced samples.
    [[nodiscard]] quint32 lastTimestamp() const { return m_lastTimestamp; }

    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    int m_outputRate;
    int m_outputChannels;
    int m_soundFormat = 0;
    int m_streamRate = 0;
    int m_streamChannels = 0;
    quint64 m_framesDecoded = 0;
    quint32 m_lastTimestamp = 0;
};
