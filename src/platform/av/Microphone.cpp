/*
 * Shares one capture among many users and turns raw device blocks into chunks for listeners.
 * Leases from acquire drive a user count whose first and last changes start and stop the hardware
 * through the subclass. The subclass feeds deliverSamples, which applies gain, measures the peak
 * and holds back long silence before emitting. A failure is final: it stops the capture, and later
 * leases are counted but start nothing.
 */
#include "platform/av/Microphone.h"

#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

Microphone::Microphone(QString name, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name)) {}

Microphone::~Microphone() = default;

void Microphone::setGain(double gain) {
    // NaN or an infinity keeps the previous gain.
    m_gain = std::isfinite(gain) ? std::clamp(gain, 0.0, 100.0) : m_gain;
}

int Microphone::rateHzForKHz(int kHz) {
    struct Rate {
        int kHz;
        int hz;
    };
    static constexpr Rate kRates[] = {{5, 5512},   {8, 8000},   {11, 11025},
                                      {16, 16000}, {22, 22050}, {44, 44100}};
    const Rate* best = &kRates[0];
    for (const Rate& r : kRates) {
        // The strict comparison keeps the lower rate on a tie: 19 is as near to 16 as to 22 and
        // gives 16000.
        if (std::abs(r.kHz - kHz) < std::abs(best->kHz - kHz))
            best = &r;
    }
    return best->hz;
}

void Microphone::setRate(int kHz) {
    // Stored as given (it is what the owner reads back); the capture takes the nearest rate.
    m_rateKHz = kHz;
    if (isCapturing())
        applyRate();
}

int Microphone::sampleRateHz() const {
    return rateHzForKHz(m_rateKHz);
}

void Microphone::setEncodeQuality(int quality) {
    m_encodeQuality = std::clamp(quality, 0, 10);
}

void Microphone::setSilenceLevel(double level, int timeoutMs) {
    m_silenceLevel = std::isfinite(level) ? std::clamp(level, 0.0, 100.0) : m_silenceLevel;
    m_silenceTimeoutMs = std::max(0, timeoutMs);
    // A new level or time-out starts the quiet period afresh.
    m_quietSinceMs = -1;
}

std::unique_ptr<CaptureLease> Microphone::acquire() {
    // Counted before startCapture, because deliverSamples drops blocks and reportFailure skips
    // stopCapture while the count is 0.
    ++m_users;
    if (m_users == 1 && !m_failed) {
        m_quietSinceMs = -1;
        startCapture();
    }
    return std::make_unique<CaptureLease>(this, [this] { release(); });
}

void Microphone::release() {
    if (m_users <= 0)
        return;
    --m_users;
    // After a failure, reportFailure has already stopped the capture.
    if (m_users == 0 && !m_failed)
        stopCapture();
}

void Microphone::deliverSamples(const qint16* samples, int count, qint64 captureMs) {
    if (m_users == 0 || m_failed || count <= 0)
        return;
    m_scratch.resize(size_t(count));
    const double factor = m_gain / 100.0;
    int peak = 0;
    for (int i = 0; i < count; ++i) {
        const long v = std::lround(samples[i] * factor);
        const auto clipped = static_cast<qint16>(std::clamp<long>(v, -32768, 32767));
        m_scratch[size_t(i)] = clipped;
        peak = std::max(peak, std::abs(int(clipped)));
    }
    // Updated even for blocks held back below; a peak of 16384 reads as 50.
    m_activity = peak * 100.0 / 32768.0;
    if (m_silenceLevel > 0) {
        if (m_activity < m_silenceLevel) {
            if (m_quietSinceMs < 0)
                m_quietSinceMs = captureMs;
            // With a time-out of 2000, quiet that began at 5000 still passes at 6999 and is held
            // back from 7000.
            if (captureMs - m_quietSinceMs >= m_silenceTimeoutMs)
                return;
        } else {
            m_quietSinceMs = -1;
        }
    }
    AudioChunk chunk;
    // Points into m_scratch, which the next block overwrites, so a listener that keeps the samples
    // must copy them.
    chunk.samples = m_scratch.data();
    chunk.count = count;
    chunk.sampleRate = sampleRateHz();
    chunk.captureMs = captureMs;
    Q_EMIT samplesCaptured(chunk);
}

void Microphone::reportFailure(const QString& reason) {
    if (m_failed)
        return;
    const bool wasCapturing = m_users > 0;
    // Set before stopCapture, so samples or a second failure arriving while it runs are ignored.
    m_failed = true;
    if (wasCapturing)
        stopCapture();
    // Heard on a later turn of the event loop: a failure while starting comes from inside
    // acquire(), before its caller could listen.
    QMetaObject::invokeMethod(
        this, [this, reason] { Q_EMIT failed(reason); }, Qt::QueuedConnection);
}
