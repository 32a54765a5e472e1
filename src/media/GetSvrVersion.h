#pragma once

#include "media/MediaHttp.h"
#include "media/RtmpMediaEvent.h"

#include <QObject>

// Asks one media server for its RTMP server version. Reports exactly one GetSvrVersionInfo
// or one GetSvrVersionErr, on a later event-loop turn, after the request has been closed.
// Dropping the object ends the request silently.
class GetSvrVersion : public QObject, public RtmpMediaEventSource {
    Q_OBJECT
public:
    // A media server that has not answered by then is given up.
    static constexpr int kTimeoutMs = 10'000;

    explicit GetSvrVersion(QObject* parent = nullptr);
    ~GetSvrVersion() override;

    // address: the server's IP and HTTP port joined by ":".
    void start(const QString& address);

    [[nodiscard]] QUrl requestUrl() const { return m_url; }

private:
    void onAnswer(const MediaHttpRequest::Answer& answer);
    void fail(const QString& reason);

    MediaHttpRequest m_http;
    QUrl m_url;
};
