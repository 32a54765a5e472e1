#include "utils/WebApiRequest.h"

#include "platform/core/Time.h"
#include "platform/net/UrlPolicy.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

namespace {

QNetworkAccessManager& network() {
    // One manager for the run, so connections to the web root are reused. It keeps no cache
    // and no cookies beyond the run; the addresses it sees carry credentials. Never destroyed:
    // at exit it would close its TLS connections after Qt has unloaded the TLS backend.
    static auto* manager = new QNetworkAccessManager();
    return *manager;
}

QString pathOf(const QUrl& url) {
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

} // namespace

WebApiRequest::WebApiRequest(QObject* parent)
    : QObject(parent) {}

WebApiRequest::~WebApiRequest() {
    end();
}

QString WebApiRequest::prefix(const QString& root, const QString& path) {
    return root + path + QStringLiteral("?parameter=");
}

QUrl WebApiRequest::address(const QString& prefix, const Json& record) {
    const QByteArray text = QByteArray::fromStdString(json::write(record));
    // Escaped here, so QUrl only checks the result: "&", "#", "+" and "%" in a nick can neither
    // end the value nor add query keys.
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromUtf8(text), "!*'()");
    return QUrl::fromEncoded(prefix.toUtf8() + encoded, QUrl::StrictMode);
}

void WebApiRequest::post(const QString& prefix, const Json& record, Callback done) {
    start(address(prefix, record), true, std::move(done));
}

void WebApiRequest::post(const QUrl& url, Callback done) {
    start(url, true, std::move(done));
}

void WebApiRequest::get(const QUrl& url, Callback done, Accept accept) {
    start(url, false, std::move(done));
    m_accept = accept;
}

void WebApiRequest::start(const QUrl& url, bool post, Callback done) {
    end();
    ++m_generation;
    m_done = done ? std::move(done) : Callback([](const Result&) {});
    m_path = pathOf(url);
    m_sslRefused = false;
    m_accept = Accept::Record;
    if (!url.isValid() || !urlpolicy::isAllowed(url)) {
        failLater(Outcome::Transport);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = nullptr;
    if (post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/octet-stream"));
        reply = network().post(request, QByteArray());
    } else {
        reply = network().get(request);
    }
    m_reply = reply;
    qDebug().noquote() << "web API" << (post ? "POST" : "GET") << m_path;

    Timer* timer = Time::source().createTimer(reply).release();
    timer->setSingleShot(true);

    // Outcome handlers first: on the time-out the request settles before the abort below
    // makes Qt report an error of its own.
    connect(timer, &Timer::timeout, this, [this] { settle({Outcome::Timeout, nullptr, 0}); });
    connect(reply, &QNetworkReply::sslErrors, this, [this] { m_sslRefused = true; });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > kMaxAnswerBytes || total > kMaxAnswerBytes)
            settle({Outcome::AnswerTooLarge, nullptr, 0});
    });
    // Qt reports an error and then finishes: finished alone decides, once.
    connect(reply, &QNetworkReply::finished, this, &WebApiRequest::onFinished);

    // The transfer's own upkeep, which outlives end(): it is given up at the time-out and
    // deleted when it finishes; the timer goes with it.
    connect(timer, &Timer::timeout, reply, [reply] { reply->abort(); });
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    timer->start(kTimeoutMs);
}

void WebApiRequest::failLater(Outcome outcome) {
    QMetaObject::invokeMethod(
        this,
        [this, outcome, generation = m_generation] {
            // Only if this is still the request under way: not ended, not replaced.
            if (generation == m_generation)
                settle({outcome, nullptr, 0});
        },
        Qt::QueuedConnection);
}

void WebApiRequest::onFinished() {
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    Result r;
    r.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (m_sslRefused || error == QNetworkReply::SslHandshakeFailedError) {
        r.outcome = Outcome::Security;
    } else if (error != QNetworkReply::NoError || r.httpStatus >= 400) {
        r.outcome = Outcome::Transport;
    } else {
        const QByteArray bytes = reply->read(kMaxAnswerBytes + 1);
        const QString text = QString::fromUtf8(bytes);
        const QStringView body =
            text.startsWith(QChar(0xFEFF)) ? QStringView(text).mid(1) : QStringView(text);
        if (bytes.size() > kMaxAnswerBytes) {
            r.outcome = Outcome::AnswerTooLarge;
        } else if (body.isEmpty()) {
            r.outcome = Outcome::EmptyAnswer;
        } else if (std::optional<Json> parsed = json::parse(body.toString());
                   parsed && (parsed->is_object() ||
                              (m_accept == Accept::RecordOrArray && parsed->is_array()))) {
            r.outcome = Outcome::Completed;
            r.answer = std::move(*parsed);
        } else {
            r.outcome = Outcome::NotJson;
        }
    }
    settle(std::move(r));
}

void WebApiRequest::settle(Result result) {
    if (!m_done)
        return;
    Callback done = std::move(m_done);
    m_done = nullptr;
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        if (Timer* timer = reply->findChild<Timer*>(QString(), Qt::FindDirectChildrenOnly))
            timer->disconnect(this);
        // A failure decided here (too large) needs no more bytes.
        if (result.outcome == Outcome::AnswerTooLarge && reply->isRunning())
            reply->abort();
    }
    if (!result.completed())
        qInfo().noquote() << "web API" << m_path << "failed:" << outcomeName(result.outcome)
                          << result.httpStatus;
    done(result);
}

void WebApiRequest::end() {
    ++m_generation;
    m_done = nullptr;
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        if (Timer* timer = reply->findChild<Timer*>(QString(), Qt::FindDirectChildrenOnly))
            timer->disconnect(this);
    }
}

const char* WebApiRequest::outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Completed:
        return "completed";
    case Outcome::Transport:
        return "transport failure";
    case Outcome::Security:
        return "security refusal";
    case Outcome::Timeout:
        return "time-out";
    case Outcome::EmptyAnswer:
        return "empty answer";
    case Outcome::NotJson:
        return "not a JSON record";
    case Outcome::AnswerTooLarge:
        return "answer too large";
    }
    return "unknown";
}
