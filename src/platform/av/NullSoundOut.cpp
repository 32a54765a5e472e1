/*
 * Plays nothing but keeps the timing of a real output: the queue is a frame count that drains with
 * the monotonic clock, worked out on demand from the last update.
 */
#include "platform/av/NullSoundOut.h"

#include "platform/core/Time.h"

#include <algorithm>

NullSoundOut::NullSoundOut(int sampleRate, int channels, QObject* parent)
    : SoundOut(sampleRate, channels, parent)
    , m_atMs(Time::source().monotonicMs()) {}

double NullSoundOut::queuedNow() const {
    const qint64 elapsed = Time::source().monotonicMs() - m_atMs;
    return std::max(0.0, m_queued - double(elapsed) * m_rate / 1000.0);
}

void NullSoundOut::write(const qint16*, qint64 frames) {
    if (frames <= 0)
        return;
    // Must come before m_atMs moves, since queuedNow measures the drain from the old time.
    m_queued = queuedNow() + double(frames);
    m_atMs = Time::source().monotonicMs();
    m_framesWritten += quint64(frames);
    const double cap = double(m_maxQueueMs) * m_rate / 1000.0;
    if (m_queued > cap) {
        m_framesDropped += quint64(m_queued - cap);
        m_queued = cap;
    }
}

qint64 NullSoundOut::bufferedMs() const {
    return qint64(queuedNow() * 1000.0 / m_rate);
}

void NullSoundOut::clear() {
    m_queued = 0;
    m_atMs = Time::source().monotonicMs();
}
