#pragma once

#include <functional>
#include <memory>

// One reading of the device's accelerometer: the acceleration along the device's own three
// axes, in g, gravity included.
struct AccelerometerReading {
    double x = 0;
    double y = 0;
    double z = 0;
};

// The device's accelerometer. Readings arrive on the UI thread, at the device's own rate,
// between start() and stop(). The app's adapter sits on the platform's sensor framework; tests
// install scripted sources.
class AccelerometerSource {
public:
    using ReadingHandler = std::function<void(const AccelerometerReading&)>;

    virtual ~AccelerometerSource() = default;

    // Starts the readings; false when the sensor could not start (it then delivers nothing).
    virtual bool start() = 0;
    virtual void stop() = 0;

    // The one receiver of readings; replaced by each call.
    void setReadingHandler(ReadingHandler handler) { m_handler = std::move(handler); }

protected:
    void deliver(const AccelerometerReading& reading) {
        if (m_handler)
            m_handler(reading);
    }

private:
    ReadingHandler m_handler;
};

namespace accelerometer {

// Opens the device's accelerometer; null when the device has none ("none": no shake is ever
// seen, and nothing else changes).
using Factory = std::function<std::unique_ptr<AccelerometerSource>()>;

[[nodiscard]] std::unique_ptr<AccelerometerSource> open();
// The app installs its sensor adapter at start-up; tests install fakes. An empty factory
// means a device without an accelerometer, which is also the default.
void setFactory(Factory factory);

} // namespace accelerometer
