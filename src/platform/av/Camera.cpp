/*
 * Counts the leases on one device and runs its capture from the first to the last. A device
 * subclass asks frameDue() about each picture and passes the accepted ones to deliverFrame(),
 * which stores the newest and signals it. A failure is final for the object: later leases are
 * still counted but start nothing.
 */
#include "platform/av/Camera.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

Camera::Camera(QString name, QObject* parent)
    : VideoFrameSource(parent)
    , m_name(std::move(name)) {}

Camera::~Camera() = default;

void Camera::setMode(int width, int height, double fps) {
    m_width = std::clamp(width, 16, 4096);
    m_height = std::clamp(height, 16, 4096);
    // NaN or infinity keeps the old rate. The lower limit of 1 keeps the period in frameDue()
    // finite.
    m_fps = std::isfinite(fps) ? std::clamp(fps, 1.0, 120.0) : m_fps;
    m_haveDue = false;
    if (isCapturing())
        applyMode();
    Q_EMIT settingsChanged();
}

void Camera::setQuality(int bytesPerSecond, int quality) {
    m_bandwidth = std::max(0, bytesPerSecond);
    m_quality = std::clamp(quality, 0, 100);
    Q_EMIT settingsChanged();
}

void Camera::setKeyFrameInterval(int frames) {
    m_keyFrameInterval = std::clamp(frames, 1, 300);
    Q_EMIT settingsChanged();
}

std::unique_ptr<CaptureLease> Camera::acquire() {
    // Counted before the start, because frameDue() refuses frames and reportFailure() skips
    // stopCapture() while there are no users.
    ++m_users;
    if (m_users == 1 && !m_failed) {
        m_haveDue = false;
        startCapture();
    }
    return std::make_unique<CaptureLease>(this, [this] { release(); });
}

void Camera::release() {
    if (m_users <= 0)
        return;
    --m_users;
    if (m_users == 0 && !m_failed)
        stopCapture();
}

bool Camera::frameDue(qint64 captureMs) {
    if (m_users == 0 || m_failed)
        return false;
    const double period = 1000.0 / m_fps;
    if (!m_haveDue) {
        m_haveDue = true;
        m_nextDueMs = captureMs;
    }
    // Half a period of slack keeps a device running at exactly the rate from dropping frames
    // through jitter.
    if (double(captureMs) + period / 2 < double(m_nextDueMs))
        return false;
    // Stepping from the due time, not the capture time, keeps jitter from adding up. At 15 fps the
    // step is 67 ms: after a frame due at 1000, one at 1034 passes and one at 1033 does not. After
    // a long gap the schedule restarts from the current frame, so no burst follows.
    m_nextDueMs += qint64(std::llround(period));
    if (m_nextDueMs < captureMs)
        m_nextDueMs = captureMs + qint64(std::llround(period));
    return true;
}

void Camera::deliverFrame(QImage image, qint64 captureMs) {
    m_latest.image = std::move(image);
    m_latest.captureMs = captureMs;
    ++m_latest.serial;
    Q_EMIT frameCaptured(m_latest);
    Q_EMIT frameAvailable();
}

void Camera::reportFailure(const QString& reason) {
    if (m_failed)
        return;
    const bool wasCapturing = m_users > 0;
    // Set before stopCapture(), so leases released from now on don't stop the device a second
    // time.
    m_failed = true;
    if (wasCapturing)
        stopCapture();
    // Heard on a later turn of the event loop: a failure while starting comes from inside
    // acquire(), before its caller could listen.
    QMetaObject::invokeMethod(
        this, [this, reason] { Q_EMIT failed(reason); }, Qt::QueuedConnection);
}

QImage Camera::renderFrame(QSize size, bool smoothing) {
    if (m_latest.image.isNull() || size.isEmpty())
        return {};
    // Repeated paints of the same frame at the same size reuse the scaled picture.
    if (m_scaledSerial == m_latest.serial && m_scaledSize == size && !m_scaled.isNull())
        return m_scaled;
    m_scaled = m_latest.image
                   .scaled(size, Qt::IgnoreAspectRatio,
                           smoothing ? Qt::SmoothTransformation : Qt::FastTransformation)
                   .convertToFormat(QImage::Format_RGB32);
    m_scaledSerial = m_latest.serial;
    m_scaledSize = size;
    return m_scaled;
}
