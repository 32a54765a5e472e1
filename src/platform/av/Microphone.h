#pragma once

#include "platform/av/CaptureLease.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// A block of captured sound: signed 16-bit mono samples, gain applied.
struct AudioChunk {
    const qint16* samples = nullptr;
    int count = 0;
    int sampleRate = 44100;
    qint64 captureMs = 0; // monotonic time of the first sample
};

// A microphone, shared by every user of the same device; the capture runs while a lease is
// held and stops when the last lease is gone. Its own defaults: Nellymoser at 44 kHz mono.
// The codec name is only a name (stored and compared); the rate in whole kHz picks the capture
// rate (44 → 44100, 22 → 22050, 11 → 11025, 8 → 8000, 16 → 16000, 5 → 5512, others the nearest
// of these). Echo suppression is accepted and stored, nothing more: the platform has no echo
// canceller. Silence level 0 sends everything; above 0, sound quieter than the level for longer
// than the time-out is held back.
class Microphone : public QObject {
    Q_OBJECT
public:
    explicit Microphone(QString name, QObject* parent = nullptr);
    ~Microphone() override;

    [[nodiscard]] const QString& name() const { return m_name; }

    // 0..100, linear, unity at 100; samples are clipped to 16 bits.
    void setGain(double gain);
    [[nodiscard]] double gain() const { return m_gain; }
    void setRate(int kHz);
    [[nodiscard]] int rate() const { return m_rateKHz; }
    [[nodiscard]] int sampleRateHz() const;
    void setEncodeQuality(int quality);
    [[nodiscard]] int encodeQuality() const { return m_encodeQuality; }
    void setCodecName(const QString& name) { m_codecName = name; }
    [[nodiscard]] const QString& codecName() const { return m_codecName; }
    void setUseEchoSuppression(bool on) { m_echoSuppression = on; }
    [[nodiscard]] bool useEchoSuppression() const { return m_echoSuppression; }
    void setSilenceLevel(double level, int timeoutMs);
    [[nodiscard]] double silenceLevel() const { return m_silenceLevel; }
    [[nodiscard]] int silenceTimeout() const { return m_silenceTimeoutMs; }
    // Peak of the last block, 0..100.
    [[nodiscard]] double activityLevel() const { return m_activity; }

    [[nodiscard]] std::unique_ptr<CaptureLease> acquire();
    [[nodiscard]] bool isCapturing() const { return m_users > 0; }
    [[nodiscard]] int users() const { return m_users; }
    [[nodiscard]] bool hasFailed() const { return m_failed; }

    [[nodiscard]] static int rateHzForKHz(int kHz);

Q_SIGNALS:
    void samplesCaptured(const AudioChunk& chunk);
    void failed(const QString& reason);

protected:
    virtual void startCapture() = 0;
    virtual void stopCapture() = 0;
    // The capture rate changed while capturing.
    virtual void applyRate() {}

    // Hands out raw device samples (mono, sampleRateHz()): gain, activity and silence gating.
    void deliverSamples(const qint16* samples, int count, qint64 captureMs);
    // Ends the capture for every user at once and reports it once, on a later event-loop turn.
    void reportFailure(const QString& reason);

private:
    void release();

    QString m_name;
    double m_gain = 50;
    int m_rateKHz = 44;
    int m_encodeQuality = 6;
    QString m_codecName = QStringLiteral("NellyMoser");
    bool m_echoSuppression = false;
    double m_silenceLevel = 10;
    int m_silenceTimeoutMs = 2000;
    double m_activity = 0;
    qint64 m_quietSinceMs = -1;
    int m_users = 0;
    bool m_failed = false;
    std::vector<qint16> m_scratch;
};
