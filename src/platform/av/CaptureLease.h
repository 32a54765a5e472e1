#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// One user's hold on a capture device. A device captures while at least one lease on it lives
// and stops the hardware when the last one is destroyed. A lease outliving its device does
// nothing.
class CaptureLease {
public:
    CaptureLease(QObject* device, std::function<void()> release)
        : m_device(device)
        , m_release(std::move(release)) {}
    ~CaptureLease() {
        if (m_device && m_release)
            m_release();
    }
    CaptureLease(const CaptureLease&) = delete;
    CaptureLease& operator=(const CaptureLease&) = delete;

private:
    QPointer<QObject> m_device;
    std::function<void()> m_release;
};
