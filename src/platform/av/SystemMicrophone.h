#pragma once

#include "platform/av/Microphone.h"

#include <QAudioDevice>

#include <memory>

class QAudioSource;
class QIODevice;

// A microphone of the machine through Qt Multimedia (QAudioSource in push mode, 16-bit mono at
// the microphone's rate). A device that refuses the format or stops with an error fails the
// microphone.
class SystemMicrophone final : public Microphone {
    Q_OBJECT
public:
    explicit SystemMicrophone(const QAudioDevice& device, QObject* parent = nullptr);
    ~SystemMicrophone() override;

    [[nodiscard]] const QAudioDevice& device() const { return m_device; }

protected:
    void startCapture() override;
    void stopCapture() override;
    void applyRate() override;

private:
    void onReadyRead();

    QAudioDevice m_device;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_io = nullptr; // owned by the source
    QByteArray m_carry;
};
