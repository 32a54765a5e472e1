/*
 * Builds the output for a stream: the default audio device is tried first, and a missing device or
 * a failed open falls through to the null output, so create() doesn't return nullptr.
 */
#include "platform/av/SoundOut.h"

#include "platform/av/NullSoundOut.h"
#include "platform/av/SystemSoundOut.h"

#include <QMediaDevices>

#include <algorithm>

// The clamps keep both values above zero, so that SystemSoundOut can divide by them; 6 channels,
// for instance, become 2.
SoundOut::SoundOut(int sampleRate, int channels, QObject* parent)
    : QObject(parent)
    , m_rate(std::clamp(sampleRate, 8000, 192000))
    , m_channels(std::clamp(channels, 1, 2)) {}

SoundOut::~SoundOut() = default;

std::unique_ptr<SoundOut> SoundOut::create(int sampleRate, int channels, QObject* parent) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isNull()) {
        auto out = SystemSoundOut::open(device, sampleRate, channels, parent);
        if (out)
            return out;
    }
    return createNull(sampleRate, channels, parent);
}

std::unique_ptr<SoundOut> SoundOut::createNull(int sampleRate, int channels, QObject* parent) {
    return std::make_unique<NullSoundOut>(sampleRate, channels, parent);
}
