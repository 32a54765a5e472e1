#pragma once

#include "platform/av/Microphone.h"

#include <memory>

class Timer;

// A microphone without hardware: a sine tone in 20 ms blocks at the microphone's rate, driven
// by the injectable time source. It can be made silent (zero samples, still delivered).
class SyntheticMicrophone : public Microphone {
    Q_OBJECT
public:
    explicit SyntheticMicrophone(QString name = QStringLiteral("Synthetic microphone"),
                                 double toneHz = 440, QObject* parent = nullptr);
    ~SyntheticMicrophone() override;

    void setSilent(bool silent) { m_silent = silent; }
    [[nodiscard]] bool isSilent() const { return m_silent; }
    void simulateUnplug() { reportFailure(QStringLiteral("device removed")); }

    static constexpr int kBlockMs = 20;

protected:
    void startCapture() override;
    void stopCapture() override;
    void applyRate() override;

private:
    void tick();

    std::unique_ptr<Timer> m_timer;
    double m_toneHz;
    double m_phase = 0;
    bool m_silent = false;
    qint64 m_startMs = 0;
    qint64 m_samplesSent = 0;
    std::vector<qint16> m_block;
};
