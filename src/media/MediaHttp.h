#pragma once

#include "platform/net/HttpRequest.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// One POST with an empty body to a media web endpoint (scheduler or media server), with its
// answer capped in size and its transfer bounded in time. The callback runs exactly once, on a
// later event-loop turn, after the request has been closed; never after abort() or destruction.
class MediaHttpRequest : public QObject {
    Q_OBJECT
public:
    struct Answer {
        bool ok = false;       // a whole 2xx answer within the cap and the time-out
        bool tooLarge = false; // the answer passed kMaxAnswerBytes and was cut off
        QByteArray body;
        QString errorText; // why it failed when !ok
    };
    using Callback = std::function<void(const Answer&)>;

    static constexpr qint64 kMaxAnswerBytes = 1 << 20;

    explicit MediaHttpRequest(QObject* parent = nullptr);
    ~MediaHttpRequest() override;

    void start(const QUrl& url, int timeoutMs, Callback done);
    void abort();
    [[nodiscard]] bool isRunning() const { return m_http.isRunning(); }

private:
    HttpRequest m_http;
};
