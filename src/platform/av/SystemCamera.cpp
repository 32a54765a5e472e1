/*
 * Feeds frames from a Qt camera into the base class. The first start builds the camera, session
 * and sink and connects them; later starts reuse them, so no signal is connected twice. Frames
 * then arrive in onFrame(), which thins them out, converts the rest and delivers them.
 */
#include "platform/av/SystemCamera.h"

#include "platform/core/Time.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QVideoFrame>
#include <QVideoSink>

#include <cmath>
#include <limits>

SystemCamera::SystemCamera(const QCameraDevice& device, QObject* parent)
    : Camera(device.description(), parent)
    , m_device(device) {}

SystemCamera::~SystemCamera() {
    if (m_camera)
        m_camera->stop();
}

void SystemCamera::startCapture() {
    if (!m_camera) {
        m_camera = std::make_unique<QCamera>(m_device);
        m_session = std::make_unique<QMediaCaptureSession>();
        m_sink = std::make_unique<QVideoSink>();
        m_session->setCamera(m_camera.get());
        m_session->setVideoSink(m_sink.get());
        connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, &SystemCamera::onFrame);
        connect(m_camera.get(), &QCamera::errorOccurred, this,
                [this](QCamera::Error error, const QString& text) {
                    if (error != QCamera::NoError)
                        reportFailure(text);
                });
    }
    // The mode may have changed while there was no camera to apply it to, so the format is chosen
    // again before each start.
    applyMode();
    m_camera->start();
}

void SystemCamera::stopCapture() {
    if (m_camera)
        m_camera->stop();
}

// Picks the format with the lowest score, the sum of the differences in width and height. For 640
// by 480 at 30, a 1280 by 720 format at 30 scores 880 and beats an exact size at 15, which scores
// 10000. The penalty doesn't exclude slow formats: one is still used when nothing better exists.
// On a tie the first listed wins.
void SystemCamera::applyMode() {
    if (!m_camera)
        return;
    QCameraFormat best;
    double bestScore = std::numeric_limits<double>::max();
    for (const QCameraFormat& f : m_device.videoFormats()) {
        const QSize s = f.resolution();
        // The 0.5 allowed below lets a device rate of 29.97 count as 30.
        double score = std::abs(s.width() - width()) + std::abs(s.height() - height());
        // A device slower than the wanted rate would starve the publication.
        if (f.maxFrameRate() + 0.5 < fps())
            score += 10000;
        if (score < bestScore) {
            bestScore = score;
            best = f;
        }
    }
    // A device that lists no formats keeps the camera's own default.
    if (!best.isNull())
        m_camera->setCameraFormat(best);
}

void SystemCamera::onFrame(const QVideoFrame& frame) {
    // The arrival time serves both the rate decision and the delivered frame's time stamp.
    const qint64 now = Time::source().monotonicMs();
    // Decimated before the picture is mapped and converted: that is where the cost is.
    if (!frame.isValid() || !frameDue(now))
        return;
    QImage image = frame.toImage();
    if (image.isNull())
        return;
    deliverFrame(std::move(image), now);
}
