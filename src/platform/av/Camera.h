#pragma once

#include "platform/av/CaptureLease.h"
#include "platform/av/VideoFrameSource.h"

#include <QImage>
#include <QString>

#include <memory>

// One captured picture, after decimation to the camera's frame rate.
struct CameraFrame {
    QImage image;         // the device's picture, at the device's size
    qint64 captureMs = 0; // monotonic time of capture (Time::source())
    quint64 serial = 0;   // counts the frames this camera delivered, from 1
};

// A camera, shared by every user of the same device (a tile's preview and the publication):
// the capture settings belong to the device, and the capture runs while a lease is held
// (acquire) and stops when the last lease is gone. It is also a frame source for a preview
// surface. Settings are stored and given to the encoder by the publisher; they never start a
// capture.
class Camera : public VideoFrameSource {
    Q_OBJECT
public:
    explicit Camera(QString name, QObject* parent = nullptr);
    ~Camera() override;

    [[nodiscard]] const QString& name() const { return m_name; }

    // Capture size and rate. The frame rate also decimates what the device delivers.
    void setMode(int width, int height, double fps);
    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    [[nodiscard]] double fps() const { return m_fps; }
    // Bytes per second for the encoded video and picture quality 0..100.
    void setQuality(int bytesPerSecond, int quality);
    [[nodiscard]] int bandwidth() const { return m_bandwidth; }
    [[nodiscard]] int quality() const { return m_quality; }
    void setKeyFrameInterval(int frames);
    [[nodiscard]] int keyFrameInterval() const { return m_keyFrameInterval; }

    // Starts the capture when it is the first lease.
    [[nodiscard]] std::unique_ptr<CaptureLease> acquire();
    [[nodiscard]] bool isCapturing() const { return m_users > 0; }
    [[nodiscard]] int users() const { return m_users; }
    // The device stopped delivering (unplugged, refused); the capture is over for every user.
    [[nodiscard]] bool hasFailed() const { return m_failed; }

    [[nodiscard]] quint64 frameSerial() const override { return m_latest.serial; }
    [[nodiscard]] QSize frameSize() const override { return m_latest.image.size(); }
    [[nodiscard]] QImage renderFrame(QSize size, bool smoothing) override;
    [[nodiscard]] const CameraFrame& latestFrame() const { return m_latest; }

Q_SIGNALS:
    void frameCaptured(const CameraFrame& frame);
    void settingsChanged();
    void failed(const QString& reason);

protected:
    virtual void startCapture() = 0;
    virtual void stopCapture() = 0;
    // Called by the device when its capture settings changed (start() already applied them).
    virtual void applyMode() {}

    // True when a frame captured at captureMs is due at the camera's frame rate; a device calls
    // it before converting its picture.
    [[nodiscard]] bool frameDue(qint64 captureMs);
    // Hands out a frame that frameDue accepted.
    void deliverFrame(QImage image, qint64 captureMs);
    // Ends the capture for every user at once and reports it once, on a later event-loop turn.
    void reportFailure(const QString& reason);

private:
    void release();

    QString m_name;
    int m_width = 160;
    int m_height = 120;
    double m_fps = 15;
    int m_bandwidth = 16384;
    int m_quality = 0;
    int m_keyFrameInterval = 15;
    int m_users = 0;
    bool m_failed = false;
    qint64 m_nextDueMs = 0;
    bool m_haveDue = false;
    CameraFrame m_latest;
    QImage m_scaled;
    quint64 m_scaledSerial = 0;
    QSize m_scaledSize;
};
