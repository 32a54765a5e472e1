#pragma once

#include "platform/av/SoundOut.h"

#include <QAudioDevice>
#include <QByteArray>

#include <memory>

class QAudioSink;
class QIODevice;
class Timer;

// Sound out through the machine's audio device (QAudioSink in push mode). Samples the sink has
// no room for wait in a queue capped at maxQueueMs, the oldest dropped first, and are pushed as
// the sink drains.
class SystemSoundOut final : public SoundOut {
    Q_OBJECT
public:
    // nullptr when the device doesn't take 16-bit samples at this rate and channel count.
    [[nodiscard]] static std::unique_ptr<SystemSoundOut>
    open(const QAudioDevice& device, int sampleRate, int channels, QObject* parent);
    ~SystemSoundOut() override;

    [[nodiscard]] bool isNull() const override { return false; }
    void write(const qint16* interleaved, qint64 frames) override;
    void setVolume(double volume) override;
    [[nodiscard]] qint64 bufferedMs() const override;
    void clear() override;

private:
    SystemSoundOut(int sampleRate, int channels, QObject* parent);
    void push();

    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_io = nullptr; // owned by the sink
    std::unique_ptr<Timer> m_timer;
    QByteArray m_pending;
};
