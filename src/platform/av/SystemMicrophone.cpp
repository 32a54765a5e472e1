/*
 * Captures 16-bit mono sound from a Qt audio source and passes it on in whole samples. Each start
 * builds a new source for the current rate, and m_io, which the source owns, signals when bytes
 * are ready. Stopping detaches the source first and deletes it later, so m_io must be nulled at
 * the same time.
 */
#include "platform/av/SystemMicrophone.h"

#include "platform/core/Time.h"

#include <QAudioFormat>
#include <QAudioSource>

SystemMicrophone::SystemMicrophone(const QAudioDevice& device, QObject* parent)
    : Microphone(device.description(), parent)
    , m_device(device) {}

SystemMicrophone::~SystemMicrophone() {
    if (m_source)
        m_source->stop();
}

void SystemMicrophone::startCapture() {
    QAudioFormat format;
    format.setSampleRate(sampleRateHz());
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!m_device.isFormatSupported(format)) {
        reportFailure(QStringLiteral("format not supported"));
        return;
    }
    m_source = std::make_unique<QAudioSource>(m_device, format);
    // Connected before start(), so that an error while starting is heard too. A stop without an
    // error is an ordinary one and isn't reported.
    connect(m_source.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
            reportFailure(QStringLiteral("device stopped"));
    });
    // Half a sample left from an earlier run would shift every sample after it by one byte.
    m_carry.clear();
    m_io = m_source->start();
    if (!m_io) {
        reportFailure(QStringLiteral("device did not start"));
        return;
    }
    connect(m_io, &QIODevice::readyRead, this, &SystemMicrophone::onReadyRead);
}

void SystemMicrophone::stopCapture() {
    if (m_source) {
        // Disconnected first, so the state change caused by stop() doesn't come back here as a
        // failure.
        m_source->disconnect(this);
        m_source->stop();
    }
    m_io = nullptr;
    // The source is dropped later: stop may come from one of its own signals.
    if (m_source)
        m_source.release()->deleteLater();
}

// A source keeps the format it was built with, so a new rate needs a new source.
void SystemMicrophone::applyRate() {
    stopCapture();
    startCapture();
}

void SystemMicrophone::onReadyRead() {
    // A late signal from a stopped source's device ends here.
    if (!m_io)
        return;
    m_carry.append(m_io->readAll());
    // A read may end in the middle of a sample: 1921 bytes give 960 samples, and the odd byte
    // waits for the next read.
    const qsizetype whole = m_carry.size() / qsizetype(sizeof(qint16));
    if (whole == 0)
        return;
    const qint64 now = Time::source().monotonicMs();
    // The last sample is taken to be captured now, so 960 samples at 48000 Hz start 20 ms ago.
    const qint64 firstMs = now - qint64(whole) * 1000 / sampleRateHz();
    deliverSamples(reinterpret_cast<const qint16*>(m_carry.constData()), int(whole), firstMs);
    // Removed only after delivery, which reads straight from this buffer.
    m_carry.remove(0, whole * qsizetype(sizeof(qint16)));
}
