#include "utils/WebApiRequest.h"

#include "platform/core/Log.h"
#include "platform/net/UrlPolicy.h"

#include <QDebug>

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
    const QString encoded = urlpolicy::encodeURIComponent(QString::fromUtf8(text));
    return QUrl::fromEncoded(prefix.toUtf8() + encoded.toLatin1(), QUrl::StrictMode);
}

void WebApiRequest::post(const QString& prefix, const Json& record, Callback done) {
    start(address(prefix, record), true, std::move(done));
}

void WebApiRequest::post(const QUrl& url, Callback done) {
    start(url, true, std::move(done));
}

void WebApiRequest::get(const QUrl& url, Callback done, Accept accept) {
    start(url, false, std::move(done), accept);
}

void WebApiRequest::start(const QUrl& url, bool post, Callback done, Accept accept) {
    m_done = done ? std::move(done) : Callback([](const Result&) {});
    m_path = urlpolicy::withoutQuery(url);
    m_accept = accept;
    qDebug().noquote() << "web API" << (post ? "POST" : "GET") << m_path;
    HttpRequest::Options options;
    options.method = post ? HttpRequest::Method::Post : HttpRequest::Method::Get;
    options.timeoutMs = kTimeoutMs;
    options.maxBytes = kMaxAnswerBytes;
    m_http.start(url, options, [this](const HttpRequest::Result& r) { onAnswer(r); });
}

void WebApiRequest::onAnswer(const HttpRequest::Result& answer) {
    Result r;
    r.httpStatus = answer.httpStatus;
    using Failure = HttpRequest::Failure;
    switch (answer.failure) {
    case Failure::None: {
        const QString text = QString::fromUtf8(answer.body);
        const QStringView body =
            text.startsWith(QChar(0xFEFF)) ? QStringView(text).mid(1) : QStringView(text);
        if (body.isEmpty()) {
            r.outcome = Outcome::EmptyAnswer;
        } else if (std::optional<Json> parsed = json::parse(body.toString());
                   parsed && (parsed->is_object() ||
                              (m_accept == Accept::RecordOrArray && parsed->is_array()))) {
            r.outcome = Outcome::Completed;
            r.answer = std::move(*parsed);
        } else {
            r.outcome = Outcome::NotJson;
        }
        // The transfer's own failures were logged where they happened.
        if (!r.completed())
            qCInfo(logWeb).noquote() << "web API" << m_path << "failed:" << outcomeName(r.outcome);
        break;
    }
    case Failure::Security:
        r.outcome = Outcome::Security;
        break;
    case Failure::Timeout:
        r.outcome = Outcome::Timeout;
        break;
    case Failure::TooLarge:
        r.outcome = Outcome::AnswerTooLarge;
        break;
    case Failure::BadAddress:
    case Failure::Transport:
    case Failure::HttpStatus:
        r.outcome = Outcome::Transport;
        break;
    }
    Callback done = std::move(m_done);
    m_done = nullptr;
    // Last: the callback may delete this object.
    if (done)
        done(r);
}

void WebApiRequest::end() {
    m_done = nullptr;
    m_http.cancel();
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
