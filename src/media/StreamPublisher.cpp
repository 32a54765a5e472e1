/*
 * Turns the pictures and samples signalled by the attached devices into timed tags on one stream.
 * Each signal enters through onFrame or onSamples, which first ask ready() whether the stream is
 * publishing; the first pass that succeeds also sends the metadata, ahead of the media. Both media
 * count time from one shared start, and a last timestamp kept for each stops it from running
 * backwards.
 */
#include "media/StreamPublisher.h"

#include "platform/av/Camera.h"
#include "platform/av/Microphone.h"
#include "platform/core/Time.h"
#include "platform/rtmp/Amf0.h"
#include "platform/rtmp/RtmpStream.h"

#include <algorithm>

StreamPublisher::StreamPublisher(RtmpStream* stream, QObject* parent)
    : QObject(parent)
    , m_stream(stream)
    , m_startMs(Time::source().monotonicMs()) {}

StreamPublisher::~StreamPublisher() {
    // Detaching through the normal path cuts the signals and ends the leases while the other
    // members still exist.
    attachCamera(nullptr);
    attachMicrophone(nullptr);
}

void StreamPublisher::attachCamera(std::shared_ptr<Camera> camera) {
    // Attaching the same camera again keeps its lease, its connections and the encoder's state.
    if (camera == m_camera)
        return;
    // The old camera may live on with other owners, so its signals must be cut or it would go on
    // feeding this publisher.
    disconnect(m_cameraFrames);
    disconnect(m_cameraSettings);
    disconnect(m_cameraFailed);
    // The new device is taken before the old one is let go, so a device shared with a preview
    // is never stopped and started again in between.
    std::unique_ptr<CaptureLease> lease = camera ? camera->acquire() : nullptr;
    // The old lease ends here, while m_camera still holds the old device; the reverse order could
    // destroy a camera before its lease.
    m_cameraLease = std::move(lease);
    m_camera = std::move(camera);
    if (!m_camera)
        return;
    Camera* c = m_camera.get();
    m_cameraFrames = connect(c, &Camera::frameCaptured, this, &StreamPublisher::onFrame);
    m_cameraSettings = connect(c, &Camera::settingsChanged, this, [this] { takeCameraSettings(); });
    m_cameraFailed = connect(c, &Camera::failed, this, [this] { attachCamera(nullptr); });
    takeCameraSettings();
    // Another device's pictures start with a key frame.
    m_video.requestKeyFrame();
}

void StreamPublisher::attachMicrophone(std::shared_ptr<Microphone> microphone) {
    if (microphone == m_mic)
        return;
    disconnect(m_micSamples);
    disconnect(m_micFailed);
    std::unique_ptr<CaptureLease> lease = microphone ? microphone->acquire() : nullptr;
    m_micLease = std::move(lease);
    m_mic = std::move(microphone);
    if (!m_mic)
        return;
    Microphone* m = m_mic.get();
    m_micSamples = connect(m, &Microphone::samplesCaptured, this, &StreamPublisher::onSamples);
    m_micFailed = connect(m, &Microphone::failed, this, [this] { attachMicrophone(nullptr); });
}

void StreamPublisher::takeCameraSettings() {
    if (!m_camera)
        return;
    VideoEncoderSettings s;
    s.width = m_camera->width();
    s.height = m_camera->height();
    s.fps = m_camera->fps();
    s.bytesPerSecond = m_camera->bandwidth();
    s.quality = m_camera->quality();
    s.keyFrameInterval = m_camera->keyFrameInterval();
    m_video.setSettings(s);
}

// `captureMs` must be on the clock of m_startMs. With a start of 5000, a capture at 5040 gives 40
// and one at 4990 gives 0; clamping before the cast keeps a large difference from wrapping.
quint32 StreamPublisher::timestampOf(qint64 captureMs) const {
    return static_cast<quint32>(std::clamp<qint64>(captureMs - m_startMs, 0, 0xFFFFFFFFll));
}

bool StreamPublisher::ready() {
    if (!m_stream || !m_stream->isPublishing())
        return false;
    if (!m_metaDataSent) {
        // Nothing resets this, so the metadata describes the devices attached at the first
        // successful pass.
        m_metaDataSent = true;
        std::vector<Amf0Value::Property> meta;
        if (m_camera) {
            const VideoEncoderSettings& s = m_video.settings();
            meta.emplace_back(QStringLiteral("width"), Amf0Value::number(s.width));
            meta.emplace_back(QStringLiteral("height"), Amf0Value::number(s.height));
            meta.emplace_back(QStringLiteral("framerate"), Amf0Value::number(s.fps));
            meta.emplace_back(QStringLiteral("videocodecid"),
                              Amf0Value::number(VideoEncoder::codecId()));
            // In kilobits per second: 16000 bytes per second gives 128.
            meta.emplace_back(QStringLiteral("videodatarate"),
                              Amf0Value::number(s.bytesPerSecond * 8 / 1000.0));
        }
        if (m_mic) {
            // The header byte below is read from the encoder, which may not exist before the first
            // samples.
            openAudioEncoder(m_mic->sampleRateHz());
            // The upper four bits of an FLV audio header hold the sound format.
            meta.emplace_back(QStringLiteral("audiocodecid"),
                              Amf0Value::number(m_audio->headerByte() >> 4));
            meta.emplace_back(QStringLiteral("audiosamplerate"),
                              Amf0Value::number(m_mic->sampleRateHz()));
            meta.emplace_back(QStringLiteral("audiosamplesize"), Amf0Value::number(16));
            meta.emplace_back(QStringLiteral("stereo"), Amf0Value::boolean(false));
        }
        m_stream->sendMetaData(Amf0Value::ecmaArray(std::move(meta)));
    }
    return true;
}

void StreamPublisher::onFrame(const CameraFrame& frame) {
    if (!ready())
        return;
    // A capture time behind the last tag reuses that tag's time: after 120, a computed 115 goes
    // out as 120.
    const quint32 ts = std::max(m_lastVideoTs, timestampOf(frame.captureMs));
    const std::optional<EncodedTag> tag = m_video.encode(frame.image, ts);
    // The encoder may give no tag, and the stream pointer is tested again after encoding.
    if (!tag || !m_stream)
        return;
    m_lastVideoTs = ts;
    if (m_stream->sendVideo(tag->timestampMs, tag->payload))
        ++m_videoSent;
}

void StreamPublisher::openAudioEncoder(int inputRate) {
    if (m_audio && inputRate == m_audioInputRate)
        return;
    m_audioInputRate = inputRate;
    m_audio = std::make_unique<AudioEncoder>(AudioEncoder::Codec::Nellymoser, inputRate);
}

void StreamPublisher::onSamples(const AudioChunk& chunk) {
    if (!ready())
        return;
    openAudioEncoder(chunk.sampleRate);
    const quint32 ts = timestampOf(chunk.captureMs);
    // One chunk can yield several tags; this pointer turns null if the stream is destroyed between
    // sends, which ends the loop.
    const QPointer<RtmpStream> stream = m_stream;
    for (const EncodedTag& tag : m_audio->encode(chunk.samples, chunk.count, ts)) {
        if (!stream)
            return;
        const quint32 at = std::max(m_lastAudioTs, tag.timestampMs);
        m_lastAudioTs = at;
        if (stream->sendAudio(at, tag.payload))
            ++m_audioSent;
    }
}
