#pragma once

#include <QObject>

#include <algorithm>
#include <memory>

// Sound output of one played stream: interleaved signed 16-bit samples written in batches. The
// queue is capped (the oldest samples are dropped) so latency can't creep up. On a machine
// without an audio device the null output plays nothing and consumes samples in real time, so
// buffering and counts behave as with a device.
class SoundOut : public QObject {
    Q_OBJECT
public:
    // A sink on the default audio output, or the null output when there is none.
    [[nodiscard]] static std::unique_ptr<SoundOut> create(int sampleRate = 44100, int channels = 2,
                                                          QObject* parent = nullptr);
    [[nodiscard]] static std::unique_ptr<SoundOut>
    createNull(int sampleRate = 44100, int channels = 2, QObject* parent = nullptr);

    SoundOut(int sampleRate, int channels, QObject* parent);
    ~SoundOut() override;

    [[nodiscard]] int sampleRate() const { return m_rate; }
    [[nodiscard]] int channels() const { return m_channels; }
    [[nodiscard]] virtual bool isNull() const = 0;

    // `frames` frames of `channels` samples each.
    virtual void write(const qint16* interleaved, qint64 frames) = 0;
    // 0..1.
    virtual void setVolume(double volume) { m_volume = std::clamp(volume, 0.0, 1.0); }
    [[nodiscard]] double volume() const { return m_volume; }
    // Queued, not yet played.
    [[nodiscard]] virtual qint64 bufferedMs() const = 0;
    // Drops what is queued.
    virtual void clear() = 0;

    [[nodiscard]] quint64 framesWritten() const { return m_framesWritten; }
    [[nodiscard]] quint64 framesDropped() const { return m_framesDropped; }
    void setMaxQueueMs(int ms) { m_maxQueueMs = ms; }
    [[nodiscard]] int maxQueueMs() const { return m_maxQueueMs; }

protected:
    int m_rate;
    int m_channels;
    double m_volume = 1;
    int m_maxQueueMs = 500;
    quint64 m_framesWritten = 0;
    quint64 m_framesDropped = 0;
};
