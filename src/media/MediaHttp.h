#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

#include <QNetworkReply>

// One POST with an empty body to a media web endpoint (scheduler or media server), with its
// answer capped in size. The callback runs at most once, on a later event-loop turn, after
// the request has been closed; never after abort() or destruction.
class MediaHttpRequest : public QObject {
    Q_OBJECT
public:
    struct Answer {
        bool ok = false;       // transport succeeded with a 2xx status
        bool tooLarge = false; // the answer passed kMaxAnswerBytes and was cut off
        QByteArray body;
        QString errorText; // the HTTP client's error text when !ok
    };
    using Callback = std::function<void(const Answer&)>;

    static constexpr qint64 kMaxAnswerBytes = 1 << 20;

    explicit MediaHttpRequest(QObject* parent = nullptr);
    ~MediaHttpRequest() override;

    // transferTimeoutMs 0 keeps the platform's default (none).
    void start(const QUrl& url, int transferTimeoutMs, Callback done);
    void abort();
    [[nodiscard]] bool isRunning() const { return m_reply != nullptr; }

private:
    void finish();

    QPointer<QNetworkReply> m_reply;
    Callback m_done;
    bool m_tooLarge = false;
};
