#pragma once

#include "platform/av/Camera.h"

#include <QCameraDevice>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

// A camera of the machine through Qt Multimedia. It picks the device format nearest to the
// camera's mode, drops frames above the camera's rate before converting them, and reports a
// device error (unplugged, refused) as the camera's failure.
class SystemCamera final : public Camera {
    Q_OBJECT
public:
    explicit SystemCamera(const QCameraDevice& device, QObject* parent = nullptr);
    ~SystemCamera() override;

    [[nodiscard]] const QCameraDevice& device() const { return m_device; }

protected:
    void startCapture() override;
    void stopCapture() override;
    void applyMode() override;

private:
    void onFrame(const QVideoFrame& frame);

    QCameraDevice m_device;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QCamera> m_camera;
};
