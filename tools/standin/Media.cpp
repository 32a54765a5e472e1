#include "standin/Media.h"

#include <QTimer>

namespace standin {

Media::Media(QObject* parent)
    : QObject(parent) {}

Media::~Media() {
    stop();
}

bool Media::start(const QStringList& streams) {
    if (!NginxRtmp::available()) {
        m_error = QStringLiteral("nginx with its RTMP module, or ffmpeg, is not installed");
        return false;
    }
    m_stopping = false;
    m_nginx = std::make_unique<NginxRtmp>();
    if (!m_nginx->start()) {
        m_error = QStringLiteral("nginx did not start: ") + m_nginx->log();
        m_nginx.reset();
        return false;
    }
    m_streams = streams;
    for (const QString& name : streams)
        publish(name);
    return true;
}

void Media::publish(const QString& name) {
    if (m_stopping || !m_nginx)
        return;
    // A client that starts playing shows nothing before the next key frame: one a second
    // keeps the wait short.
    QStringList video = NginxRtmp::defaultVideo();
    video[video.indexOf(QStringLiteral("-g")) + 1] =
        QString::number(kKeyFrameIntervalMs * kFramesPerSecond / 1000);
    // Each stream in a colour of its own, so that the mics can be told apart.
    video += {QStringLiteral("-vf"),
              QStringLiteral("hue=h=%1").arg(360 * m_streams.indexOf(name) / m_streams.size())};
    std::unique_ptr<QProcess> p = m_nginx->publish(name, kPublishSeconds, video);
    QProcess* raw = p.get();
    connect(raw, &QProcess::finished, this, [this, name, raw] {
        // The publisher ended (its time ran out, or nginx dropped it): start another.
        const auto it = m_publishers.find(name);
        if (it == m_publishers.end() || it->second.get() != raw)
            return;
        it->second.release()->deleteLater();
        m_publishers.erase(it);
        QTimer::singleShot(kRestartDelayMs, this, [this, name] { publish(name); });
    });
    m_publishers[name] = std::move(p);
}

void Media::stop() {
    m_stopping = true;
    for (auto& [name, p] : m_publishers) {
        p->disconnect(this);
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
    m_publishers.clear();
    if (m_nginx)
        m_nginx->stop();
    m_nginx.reset();
}

QString Media::streamUrl(const QString& name) const {
    return m_nginx ? m_nginx->streamUrl(name) : QString();
}

int Media::publishing() const {
    int n = 0;
    for (const auto& [name, p] : m_publishers)
        n += p->state() == QProcess::Running ? 1 : 0;
    return n;
}

} // namespace standin
