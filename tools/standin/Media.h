#pragma once

#include "fixtures/NginxRtmp.h"

#include <QObject>
#include <QProcess>
#include <QString>

#include <map>
#include <memory>

namespace standin {

// The media scheduler and media server: nginx with the RTMP module (NginxRtmp), whose HTTP port
// answers the scheduling and version queries, and one ffmpeg test-pattern publisher per mic
// channel under the application "live" (each in a colour of its own), each started again when
// it ends. Everything it started is stopped by process id when it stops or is destroyed.
class Media : public QObject {
    Q_OBJECT
public:
    static constexpr int kPublishSeconds = 3600;
    static constexpr int kRestartDelayMs = 1000;
    static constexpr int kFramesPerSecond = 10; // of NginxRtmp's test pattern
    static constexpr int kKeyFrameIntervalMs = 1000;

    explicit Media(QObject* parent = nullptr);
    ~Media() override;

    // Starts nginx and a publisher for each stream name; false when nginx doesn't come up
    // (error() says why).
    bool start(const QStringList& streams);
    void stop();
    [[nodiscard]] const QString& error() const { return m_error; }

    // The scheduler's address: nginx's HTTP port on 127.0.0.1.
    [[nodiscard]] quint16 schedulerPort() const { return m_nginx ? m_nginx->httpPort() : 0; }
    [[nodiscard]] QString streamUrl(const QString& name) const;
    // Publishers running now.
    [[nodiscard]] int publishing() const;

private:
    void publish(const QString& name);

    std::unique_ptr<NginxRtmp> m_nginx;
    QStringList m_streams;
    std::map<QString, std::unique_ptr<QProcess>> m_publishers;
    bool m_stopping = false;
    QString m_error;
};

} // namespace standin
