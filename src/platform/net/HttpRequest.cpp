/*
 * Runs a transfer from start() to a single settle(). start() checks the address, sends the request
 * and arms a deadline; the reply's signals, the timer or a queued refusal then compete to end it.
 * Whichever comes first goes through settle(), which takes the callback, lets release() drop the
 * reply and timer, and only then reports. m_done doubles as the running flag, and m_generation
 * tells a queued refusal whether its request is still current.
 */
#include "platform/net/HttpRequest.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessWide.h"
#include "platform/core/Time.h"
#include "platform/net/UrlPolicy.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

HttpRequest::HttpRequest(QObject* parent)
    : QObject(parent) {}

HttpRequest::~HttpRequest() {
    cancel();
}

QNetworkAccessManager& HttpRequest::network() {
    // Process-lifetime (see the header). It keeps no cache and no cookies beyond the run; the
    // addresses it sees carry credentials.
    return processWide([] { return new QNetworkAccessManager(); });
}

void HttpRequest::start(const QUrl& url, const Options& options, Callback done,
                        HeadersCallback headers) {
    cancel();
    // A missing callback becomes a no-op, since an empty m_done means nothing is running and
    // settle() would return early.
    m_done = done ? std::move(done) : Callback([](const Result&) {});
    m_headers = std::move(headers);
    m_maxBytes = options.maxBytes;
    m_timeoutMs = std::max(options.timeoutMs, 1);
    m_headersSeen = false;
    m_sslRefused = false;
    const bool post = options.method == Method::Post;
    m_label = QLatin1String(post ? "POST " : "GET ") + urlpolicy::withoutQuery(url);
    if (!urlpolicy::isAllowed(url)) {
        failLater(Failure::BadAddress, QStringLiteral("address not allowed"));
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const auto& [name, value] : options.headers)
        request.setRawHeader(name, value);
    QNetworkReply* reply = nullptr;
    if (post) {
        // Set after the caller's headers, so it replaces a Content-Type given there.
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/octet-stream"));
        reply = network().post(request, QByteArray());
    } else {
        reply = network().get(request);
    }
    m_reply = reply;

    // A fresh timer per transfer, from the time source in force now; it goes with the transfer.
    m_timer = Time::source().createTimer(this).release();
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, [this] {
        settle({Failure::Timeout,
                0,
                {},
                QStringLiteral("no complete answer within %1 ms").arg(m_timeoutMs)});
    });
    // The errors are not ignored, so Qt refuses the connection; the flag lets onFinished() call
    // that Security whatever error code follows.
    connect(reply, &QNetworkReply::sslErrors, this, [this] { m_sslRefused = true; });
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpRequest::onMetaData);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // An unknown total is -1 and never trips the second test; the received count then enforces
        // the cap.
        if (received > m_maxBytes || total > m_maxBytes)
            settle({Failure::TooLarge, 0, {}, QStringLiteral("answer too large")});
    });
    // Qt reports an error and then finishes: finished alone decides, once.
    connect(reply, &QNetworkReply::finished, this, &HttpRequest::onFinished);
    m_timer->start(m_timeoutMs);
}

void HttpRequest::onMetaData() {
    QNetworkReply* reply = m_reply;
    if (!reply || m_headersSeen)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400)
        return; // a redirect being followed; the final answer's headers come later
    m_headersSeen = true;
    if (status < 200 || status >= 300)
        return; // a failure once it ends, which Qt reports with its own error text
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 announced = length.isValid() ? length.toLongLong() : -1;
    if (announced > m_maxBytes) {
        settle({Failure::TooLarge, status, {}, QStringLiteral("answer too large")});
        return;
    }
    if (m_headers) {
        // The listener may cancel or restart the request; a copy keeps it alive for the call.
        const HeadersCallback headers = m_headers;
        headers(announced);
    }
}

void HttpRequest::onFinished() {
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    Result r;
    r.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // The order matters. Qt reports a 404 as an error too, so the status is tested before the
    // general error and gives HttpStatus, not Transport. A 200 whose connection breaks midway
    // passes the status test and ends as Transport, with 200 kept in httpStatus.
    if (m_sslRefused || error == QNetworkReply::SslHandshakeFailedError) {
        r.failure = Failure::Security;
        r.errorText = reply->errorString();
    } else if (r.httpStatus != 0 && (r.httpStatus < 200 || r.httpStatus >= 300)) {
        r.failure = Failure::HttpStatus;
        r.errorText = reply->errorString();
    } else if (error != QNetworkReply::NoError || r.httpStatus == 0) {
        r.failure = Failure::Transport;
        r.errorText = reply->errorString();
    } else {
        // One byte beyond the cap is enough to tell a full body from an oversized one: with a cap
        // of 10, getting 11 bytes means too large.
        r.body = reply->read(m_maxBytes + 1);
        if (r.body.size() > m_maxBytes) {
            r.body.clear();
            r.failure = Failure::TooLarge;
            r.errorText = QStringLiteral("answer too large");
        } else {
            r.failure = Failure::None;
        }
    }
    settle(std::move(r));
}

// Queued so that the callback does not run inside start(). The captured generation goes stale as
// soon as release() runs, and Qt drops the call if this object is destroyed first.
void HttpRequest::failLater(Failure failure, const QString& why) {
    QMetaObject::invokeMethod(
        this,
        [this, failure, why, generation = m_generation] {
            // Only if this is still the request under way: not cancelled, not replaced.
            if (generation == m_generation)
                settle({failure, 0, {}, why});
        },
        Qt::QueuedConnection);
}

// Returns the object to idle and is harmless when already idle. Members are cleared and signals
// disconnected before abort(), which emits finished() at once and would otherwise lead back into
// onFinished().
void HttpRequest::release() {
    ++m_generation;
    m_done = nullptr;
    m_headers = nullptr;
    if (Timer* timer = m_timer) {
        m_timer = nullptr;
        timer->disconnect(this);
        timer->stop();
        timer->deleteLater(); // it may be the one emitting now
    }
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
}

void HttpRequest::settle(Result result) {
    if (!m_done)
        return;
    // Taken out first, because release() clears m_done. With the object idle again before the
    // call, the callback can start() a new transfer on it.
    Callback done = std::move(m_done);
    release();
    if (!result.ok())
        qCInfo(logNet).noquote() << m_label << "failed:" << failureName(result.failure)
                                 << result.httpStatus;
    // Last: the callback may delete this object.
    done(result);
}

void HttpRequest::cancel() {
    release();
}

const char* HttpRequest::failureName(Failure failure) {
    switch (failure) {
    case Failure::None:
        return "none";
    case Failure::BadAddress:
        return "address not allowed";
    case Failure::Transport:
        return "transport failure";
    case Failure::Security:
        return "security refusal";
    case Failure::Timeout:
        return "time-out";
    case Failure::HttpStatus:
        return "HTTP status";
    case Failure::TooLarge:
        return "answer too large";
    }
    // Reached only by a value outside the enum.
    return "unknown";
}
