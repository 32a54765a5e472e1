#include "utils/Shake.h"

#include "event/ShakeEvent.h"
#include "platform/sensors/AccelerometerSource.h"

#include <cmath>

Shake::Shake(double threshold)
    : _THRESHOLD(threshold)
    , _accelerometer(accelerometer::open()) {}

Shake::~Shake() {
    dispose();
}

bool Shake::isShake(const AccelerometerReading& r, double threshold) {
    // 1.2 x threshold is the double nearest the true product for the usual thresholds, so a
    // reading of exactly 1.44 g is no shake.
    if (std::abs(r.x) > 1.2 * threshold)
        return true;
    // 0.8 |y| + 0.2 |z| > T, scaled by 5: whole-number factors keep both sides exact where the
    // fractions would round (0.2 x 6 and 0.8 x 1.5 both give 1.2000000000000002).
    return 4 * std::abs(r.y) + std::abs(r.z) > 5 * threshold;
}

void Shake::start() {
    if (!_accelerometer || m_listening)
        return;
    _accelerometer->setReadingHandler([this](const AccelerometerReading& r) { onUpdate(r); });
    m_listening = true;
    if (!_accelerometer->start()) {
        // A sensor that cannot start counts as none.
        stopListening();
        _accelerometer.reset();
    }
}

void Shake::dispose() {
    stopListening();
    _accelerometer.reset();
}

void Shake::stopListening() {
    if (!m_listening)
        return;
    m_listening = false;
    // The handler stays: this may run inside it. Readings after the stop are ignored.
    if (_accelerometer)
        _accelerometer->stop();
}

void Shake::onUpdate(const AccelerometerReading& reading) {
    if (_isMeasuring || !m_listening)
        return;
    _isMeasuring = true;
    _isShaking = isShake(reading, _THRESHOLD);
    const bool fire = _isShaking;
    if (fire) {
        stopListening();
        _isShaking = false;
    }
    _isMeasuring = false;
    // Last: a listener may dispose of this detector.
    if (fire) {
        ShakeEvent e(ShakeEvent::SHAKE, ShakeEvent::OPTSHAKE);
        ShakeEvent::shakeDispatcher().dispatchEvent(e);
    }
}
