/*
 * Generates a tone whose sample count follows the clock, not the number of timeouts. Each tick()
 * works out how many samples should exist since m_startMs, makes the ones not yet sent and stamps
 * the block with the time of its first sample. m_startMs and m_samplesSent form one clock and must
 * be reset together.
 */
#include "platform/av/SyntheticMicrophone.h"

#include "platform/core/Time.h"

#include <cmath>
#include <numbers>

SyntheticMicrophone::SyntheticMicrophone(QString name, double toneHz, QObject* parent)
    : Microphone(std::move(name), parent)
    , m_toneHz(toneHz) {}

SyntheticMicrophone::~SyntheticMicrophone() = default;

void SyntheticMicrophone::startCapture() {
    if (!m_timer) {
        m_timer = Time::source().createTimer(this);
        connect(m_timer.get(), &Timer::timeout, this, &SyntheticMicrophone::tick);
    }
    m_startMs = Time::source().monotonicMs();
    m_samplesSent = 0;
    m_timer->setSingleShot(false);
    m_timer->start(kBlockMs);
}

void SyntheticMicrophone::stopCapture() {
    if (m_timer)
        m_timer->stop();
}

void SyntheticMicrophone::applyRate() {
    // A new rate restarts the sample clock.
    m_startMs = Time::source().monotonicMs();
    // Counting the whole elapsed time at the new rate would otherwise misjudge what is owed: after
    // 10 s at 8000, a change to 16000 would call for 80000 extra samples.
    m_samplesSent = 0;
}

void SyntheticMicrophone::tick() {
    const int rate = sampleRateHz();
    const qint64 now = Time::source().monotonicMs();
    // Computed from the start, so rounding doesn't add up: at 11025 Hz, 20 ms give 220 samples and
    // 40 ms give 441, making the second block 221.
    const qint64 due = (now - m_startMs) * rate / 1000;
    qint64 count = due - m_samplesSent;
    if (count <= 0)
        return;
    // A stalled loop must not make one huge block.
    if (count > rate) {
        // Older samples are skipped but still counted, so the time stamp stays right: 3 s late at
        // 8000 Hz, 16000 are skipped and the block starts at 2000 ms.
        m_samplesSent = due - rate;
        count = rate;
    }
    m_block.resize(size_t(count));
    const double step = 2 * std::numbers::pi * m_toneHz / rate;
    for (qint64 i = 0; i < count; ++i) {
        m_block[size_t(i)] = m_silent ? 0 : qint16(std::lround(std::sin(m_phase) * 16000));
        // The phase carries over between blocks, so the tone has no jump at their seams.
        m_phase = std::fmod(m_phase + step, 2 * std::numbers::pi);
    }
    const qint64 captureMs = m_startMs + m_samplesSent * 1000 / rate;
    m_samplesSent += count;
    deliverSamples(m_block.data(), int(count), captureMs);
}
