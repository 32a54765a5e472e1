#pragma once

#include <memory>

class AccelerometerSource;
struct AccelerometerReading;

// The shake detector of the dice: armed by start(), it watches the device's accelerometer and,
// on the first reading that is a shake, publishes ShakeEvent (OPTSHAKE) and stops watching. So
// it fires once per arming. A reading is a shake when the acceleration across the device (x)
// is above 1.2 x the threshold, or when 0.8 |y| + 0.2 |z| is above the threshold; the
// boundaries are exact: a reading right on one is no shake.
// Without an accelerometer (or when it fails to start) the detector never fires.
class Shake {
public:
    static constexpr double DEFAULT_THRESHOLD = 1.2; // g

    // Takes the device's accelerometer, when it has one.
    explicit Shake(double threshold = DEFAULT_THRESHOLD);
    ~Shake();
    Shake(const Shake&) = delete;
    Shake& operator=(const Shake&) = delete;

    // Arms the detector; arming one that is already armed changes nothing.
    void start();
    // Disarms it and drops the accelerometer for good.
    void dispose();

    [[nodiscard]] bool isListening() const { return m_listening; }
    [[nodiscard]] bool hasAccelerometer() const { return _accelerometer != nullptr; }
    [[nodiscard]] double threshold() const { return _THRESHOLD; }

    // The shake rule alone.
    [[nodiscard]] static bool isShake(const AccelerometerReading& reading, double threshold);

private:
    void onUpdate(const AccelerometerReading& reading);
    void stopListening();

    double _THRESHOLD;
    std::unique_ptr<AccelerometerSource> _accelerometer;
    bool _isMeasuring = false;
    bool _isShaking = false;
    bool m_listening = false;
};
