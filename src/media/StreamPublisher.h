#pragma once

#include "platform/av/MediaEncoder.h"

#include <QObject>
#include <QPointer>

#include <memory>

class Camera;
class CaptureLease;
class Microphone;
class RtmpStream;
struct AudioChunk;
struct CameraFrame;

// The publish path of one published stream: the attached camera's pictures are encoded as
// Sorenson H.263 at the camera's own capture settings (size, rate, bytes per second, quality,
// key-frame interval, followed when they change) and the attached microphone's sound as
// Nellymoser at its rate; both go out with millisecond timestamps counted on the monotonic
// clock from the creation of the publisher. Nothing is encoded before the stream publishes, so
// the first picture sent is a key frame, preceded by the stream's metadata.
//
// Holding a device keeps its capture running; letting it go (attaching another one or none,
// or destroying the publisher) stops the hardware unless someone else still holds it. A device
// that fails is let go and the other one goes on.
class StreamPublisher final : public QObject {
    Q_OBJECT
public:
    explicit StreamPublisher(RtmpStream* stream, QObject* parent = nullptr);
    ~StreamPublisher() override;

    // In place of the one attached before; nullptr detaches.
    void attachCamera(std::shared_ptr<Camera> camera);
    void attachMicrophone(std::shared_ptr<Microphone> microphone);
    [[nodiscard]] Camera* camera() const { return m_camera.get(); }
    [[nodiscard]] Microphone* microphone() const { return m_mic.get(); }

    [[nodiscard]] quint64 videoTagsSent() const { return m_videoSent; }
    [[nodiscard]] quint64 audioTagsSent() const { return m_audioSent; }
    [[nodiscard]] const VideoEncoderSettings& videoSettings() const { return m_video.settings(); }

private:
    void onFrame(const CameraFrame& frame);
    void onSamples(const AudioChunk& chunk);
    void takeCameraSettings();
    // A new encoder when the microphone's rate changed.
    void openAudioEncoder(int inputRate);
    [[nodiscard]] bool ready();
    [[nodiscard]] quint32 timestampOf(qint64 captureMs) const;

    QPointer<RtmpStream> m_stream;
    qint64 m_startMs = 0;
    bool m_metaDataSent = false;

    std::shared_ptr<Camera> m_camera;
    std::unique_ptr<CaptureLease> m_cameraLease;
    QMetaObject::Connection m_cameraFrames, m_cameraSettings, m_cameraFailed;
    VideoEncoder m_video;
    quint32 m_lastVideoTs = 0;
    quint64 m_videoSent = 0;

    std::shared_ptr<Microphone> m_mic;
    std::unique_ptr<CaptureLease> m_micLease;
    QMetaObject::Connection m_micSamples, m_micFailed;
    std::unique_ptr<AudioEncoder> m_audio;
    int m_audioInputRate = 0;
    quint32 m_lastAudioTs = 0;
    quint64 m_audioSent = 0;
};
