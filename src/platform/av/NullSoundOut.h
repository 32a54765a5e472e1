#pragma once

#include "platform/av/SoundOut.h"

// The sound output of a machine without an audio device: it plays nothing but takes samples
// at the real rate of the injectable clock, so the queue fills, drains and overflows as a
// device's would.
class NullSoundOut final : public SoundOut {
    Q_OBJECT
public:
    NullSoundOut(int sampleRate, int channels, QObject* parent = nullptr);

    [[nodiscard]] bool isNull() const override { return true; }
    void write(const qint16* interleaved, qint64 frames) override;
    [[nodiscard]] qint64 bufferedMs() const override;
    void clear() override;

private:
    // Frames queued at m_atMs; they drain at the sample rate from then on.
    [[nodiscard]] double queuedNow() const;

    double m_queued = 0;
    qint64 m_atMs = 0;
};
