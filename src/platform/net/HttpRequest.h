#pragma once

#include "platform/core/Time.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP transfer. Every web call, picture, media request and catalogue fetch of the app goes
// through this class, so the rules below hold for all of them.
//
// Promises:
// - all transfers share one QNetworkAccessManager on the UI thread;
// - only addresses the URL policy allows are fetched; anything else fails without any I/O;
// - a transfer that has not ended within its time-out (always set, counted from start() on the
//   injectable timers) fails with Timeout, whatever trickles in meanwhile;
// - a body, or an announced length, above the cap fails with TooLarge and is cut off at once;
// - a final status outside 2xx is a failure (HttpStatus);
// - exactly one outcome reaches the callback, on a later event-loop turn than start(); the
//   callback may delete the object;
// - cancel() (and destruction) stops listening at once and aborts the transfer: nothing reaches
//   either callback afterwards;
// - one log line names each failure, with the address but never its query.
class HttpRequest final : public QObject {
    Q_OBJECT
public:
    enum class Method { Get, Post };
    enum class Failure { None, BadAddress, Transport, Security, Timeout, HttpStatus, TooLarge };

    struct Options {
        Method method = Method::Get; // a POST goes with an empty application/octet-stream body
        int timeoutMs = 30'000;      // values below 1 ms count as 1 ms: there is no "none"
        qint64 maxBytes = 4 * 1024 * 1024;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    struct Result {
        Failure failure = Failure::Transport;
        int httpStatus = 0; // 0 when no answer arrived
        QByteArray body;    // the whole body when ok, else empty
        QString errorText;  // why it failed, in the network layer's words when it has some

        [[nodiscard]] bool ok() const { return failure == Failure::None; }
    };
    using Callback = std::function<void(const Result&)>;
    // At most once, when a 2xx answer's headers arrive: the announced length, or -1.
    using HeadersCallback = std::function<void(qint64 announcedLength)>;

    explicit HttpRequest(QObject* parent = nullptr);
    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Cancels any transfer still under way on this object first.
    void start(const QUrl& url, const Options& options, Callback done,
               HeadersCallback headers = {});
    void cancel();
    [[nodiscard]] bool isRunning() const { return m_done != nullptr; }

    [[nodiscard]] static const char* failureName(Failure failure);

    // The manager every transfer uses. It lives to the end of the process: torn down at exit it
    // would close its TLS connections after Qt has unloaded the TLS backend.
    [[nodiscard]] static QNetworkAccessManager& network();

private:
    void onMetaData();
    void onFinished();
    void failLater(Failure failure, const QString& why);
    void settle(Result result);
    void release();

    QPointer<QNetworkReply> m_reply;
    QPointer<Timer> m_timer;
    Callback m_done;
    HeadersCallback m_headers;
    QString m_label; // method and address without query, for the log
    qint64 m_maxBytes = 0;
    int m_timeoutMs = 0;
    quint64 m_generation = 0;
    bool m_headersSeen = false;
    bool m_sslRefused = false;
};
