#include "platform/sensors/SensorsAccelerometer.h"

#include <QAccelerometer>
#include <QObject>

std::unique_ptr<AccelerometerSource> SensorsAccelerometer::open() {
    auto sensor = std::make_unique<QAccelerometer>();
    sensor->setAccelerationMode(QAccelerometer::Combined);
    // Readings stay on the device's axes whatever the screen's rotation.
    sensor->setAxesOrientationMode(QSensor::FixedOrientation);
    if (!sensor->connectToBackend()) {
        qInfo() << "no accelerometer: shaking the device does nothing";
        return nullptr;
    }
    return std::unique_ptr<AccelerometerSource>(new SensorsAccelerometer(std::move(sensor)));
}

SensorsAccelerometer::SensorsAccelerometer(std::unique_ptr<QAccelerometer> sensor)
    : m_sensor(std::move(sensor)) {
    QObject::connect(m_sensor.get(), &QSensor::readingChanged, m_sensor.get(), [this] {
        const QAccelerometerReading* r = m_sensor->reading();
        if (!r)
            return;
        deliver({r->x() / STANDARD_GRAVITY, r->y() / STANDARD_GRAVITY, r->z() / STANDARD_GRAVITY});
    });
    QObject::connect(m_sensor.get(), &QSensor::sensorError, m_sensor.get(), [this](int error) {
        qWarning() << "accelerometer failed, error" << error;
        m_failed = true;
        m_sensor->stop();
    });
}

SensorsAccelerometer::~SensorsAccelerometer() {
    if (m_sensor)
        m_sensor->stop();
}

bool SensorsAccelerometer::start() {
    if (m_failed)
        return false;
    if (m_sensor->isActive())
        return true;
    if (!m_sensor->start()) {
        qInfo() << "accelerometer did not start: shaking the device does nothing";
        m_failed = true;
        return false;
    }
    return true;
}

void SensorsAccelerometer::stop() {
    m_sensor->stop();
}
