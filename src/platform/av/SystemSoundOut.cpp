/*
 * Plays samples through a Qt audio sink, with a queue of its own in front. write() appends to
 * m_pending and push() moves into the sink whatever it has room for; a repeating timer calls
 * push() as well, so the queue drains between writes. Bytes move in whole frames, since a cut
 * frame would swap or garble the channels.
 */
#include "platform/av/SystemSoundOut.h"

#include "platform/core/Time.h"

#include <QAudioFormat>
#include <QAudioSink>

#include <algorithm>

namespace {
constexpr int kPushIntervalMs = 20;
}

SystemSoundOut::SystemSoundOut(int sampleRate, int channels, QObject* parent)
    : SoundOut(sampleRate, channels, parent) {}

SystemSoundOut::~SystemSoundOut() {
    if (m_sink)
        m_sink->stop();
}

std::unique_ptr<SystemSoundOut> SystemSoundOut::open(const QAudioDevice& device, int sampleRate,
                                                     int channels, QObject* parent) {
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format))
        return nullptr;
    // From here on a failure just returns nullptr and the half-built object cleans itself up;
    // SoundOut::create() then takes the null output.
    std::unique_ptr<SystemSoundOut> out(new SystemSoundOut(sampleRate, channels, parent));
    out->m_sink = std::make_unique<QAudioSink>(device, format);
    out->m_io = out->m_sink->start();
    if (!out->m_io)
        return nullptr;
    out->m_timer = Time::source().createTimer(out.get());
    connect(out->m_timer.get(), &Timer::timeout, out.get(), &SystemSoundOut::push);
    out->m_timer->setSingleShot(false);
    out->m_timer->start(kPushIntervalMs);
    return out;
}

void SystemSoundOut::write(const qint16* interleaved, qint64 frames) {
    if (!interleaved || frames <= 0)
        return;
    const qint64 bytesPerFrame = qint64(sizeof(qint16)) * m_channels;
    // The samples are copied, so the caller may reuse its buffer at once.
    m_pending.append(reinterpret_cast<const char*>(interleaved), frames * bytesPerFrame);
    m_framesWritten += quint64(frames);
    // Pushed before the cap is checked, so only samples the sink can't take count against it.
    push();
    // 500 ms of stereo at 44100 Hz are 22050 frames or 88200 bytes. With 90000 bytes waiting, 1800
    // are cut from the front and 450 frames count as dropped.
    const qint64 cap = qint64(m_maxQueueMs) * m_rate / 1000 * bytesPerFrame;
    if (m_pending.size() > cap) {
        const qint64 excess = (m_pending.size() - cap) / bytesPerFrame * bytesPerFrame;
        m_pending.remove(0, excess);
        m_framesDropped += quint64(excess / bytesPerFrame);
    }
}

void SystemSoundOut::push() {
    if (!m_io || m_pending.isEmpty())
        return;
    const qint64 bytesPerFrame = qint64(sizeof(qint16)) * m_channels;
    // Rounded down to whole frames: 1030 free bytes in stereo give 1028.
    const qint64 room = m_sink->bytesFree() / bytesPerFrame * bytesPerFrame;
    if (room <= 0)
        return;
    const qint64 written =
        m_io->write(m_pending.constData(), std::min<qint64>(room, m_pending.size()));
    if (written > 0)
        m_pending.remove(0, written);
}

void SystemSoundOut::setVolume(double volume) {
    // The base class stores the clamped value, which is then handed to the sink; samples in
    // m_pending stay unscaled.
    SoundOut::setVolume(std::clamp(volume, 0.0, 1.0));
    if (m_sink)
        m_sink->setVolume(m_volume);
}

// Adds the sink's own buffer to the queue, so the result can exceed maxQueueMs. In stereo at 44100
// Hz, 8820 bytes in each make 4410 frames, or 100 ms.
qint64 SystemSoundOut::bufferedMs() const {
    const qint64 bytesPerFrame = qint64(sizeof(qint16)) * m_channels;
    const qint64 inSink = m_sink ? m_sink->bufferSize() - m_sink->bytesFree() : 0;
    return (m_pending.size() + std::max<qint64>(0, inSink)) / bytesPerFrame * 1000 / m_rate;
}

void SystemSoundOut::clear() {
    m_pending.clear();
    // The reset empties the sink's buffer, and starting again gives a new device to write to. If
    // that fails m_io is null, push() does nothing and the queue is held to its cap by write().
    if (m_sink)
        m_sink->reset();
    m_io = m_sink ? m_sink->start() : nullptr;
}
