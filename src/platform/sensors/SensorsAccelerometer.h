#pragma once

#include "platform/sensors/AccelerometerSource.h"

#include <memory>

class QAccelerometer;

// The device's accelerometer through the platform's sensor framework, with gravity included,
// along the device's own axes (not turned with the screen) and at the device's default rate.
// Built into the app only, so nothing else links the sensor framework.
class SensorsAccelerometer final : public AccelerometerSource {
public:
    // Null when no sensor backend connects: the device then counts as having no accelerometer.
    [[nodiscard]] static std::unique_ptr<AccelerometerSource> open();

    ~SensorsAccelerometer() override;

    bool start() override;
    void stop() override;

    static constexpr double STANDARD_GRAVITY = 9.80665; // m/s² in one g

private:
    explicit SensorsAccelerometer(std::unique_ptr<QAccelerometer> sensor);

    std::unique_ptr<QAccelerometer> m_sensor;
    bool m_failed = false;
};
