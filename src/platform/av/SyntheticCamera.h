#pragma once

#include "platform/av/Camera.h"

#include <QImage>

#include <memory>
#include <optional>

class Timer;

// A camera without hardware: a moving test pattern at the camera's mode and rate, driven by
// the injectable time source. Each picture carries its frame number (the frame's serial) as a
// black-and-white block code across its top, readable back after lossy coding.
class SyntheticCamera : public Camera {
    Q_OBJECT
public:
    explicit SyntheticCamera(QString name = QStringLiteral("Synthetic camera"),
                             QObject* parent = nullptr);
    ~SyntheticCamera() override;

    // Makes the camera fail as an unplugged one does.
    void simulateUnplug() { reportFailure(QStringLiteral("device removed")); }

    // The pattern of frame `number` at `size`.
    [[nodiscard]] static QImage pattern(QSize size, quint32 number);

protected:
    void startCapture() override;
    void stopCapture() override;
    void applyMode() override;

private:
    void tick();

    std::unique_ptr<Timer> m_timer;
    quint32 m_number = 0;
};

// The block code: 32 blocks in two rows of 16 across the top of the picture, each square block
// one sixteenth of the width; 24 bits of number then 8 check bits, most significant first.
namespace blockcode {
void draw(QImage& image, quint32 number);
// nullopt when the check bits don't match (no code, or one damaged beyond reading).
[[nodiscard]] std::optional<quint32> read(const QImage& image);
constexpr quint32 kMaxNumber = 0xFFFFFF;
} // namespace blockcode
