/*
 * Fetches a media server's version with one HTTP request and turns the outcome into a single
 * event. start() builds and checks the URL, the answer lands in onAnswer(), and each bad outcome
 * goes through fail(), which logs it and sends the error event. Sending is the last step on each
 * path, since a listener may destroy the object.
 */
#include "media/GetSvrVersion.h"

#include "media/MediaServerTable.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/UrlPolicy.h"

#include <QMetaObject>

namespace {
const QString kErrPrefix = QStringLiteral("GetSvrVersionErr:");
} // namespace

GetSvrVersion::GetSvrVersion(QObject* parent)
    : QObject(parent) {}

GetSvrVersion::~GetSvrVersion() = default;

void GetSvrVersion::start(const QString& address) {
    m_http.abort();
    // Cleared first, so a refused address leaves an invalid URL for the check below.
    m_url = QUrl();
    if (const auto hp = mediaservers::splitAddress(address)) {
        if (auto url = urlpolicy::makeUrl(QStringLiteral("http"), hp->host, hp->port)) {
            url->setQuery(QStringLiteral("cmd=GetRtmpServerVersion&i=") +
                              QString::number(Time::source().wallMs()),
                          QUrl::StrictMode);
            m_url = *url;
        }
    }
    if (!m_url.isValid()) {
        // Queued, so a caller that adds its listeners after start() still hears the failure.
        QMetaObject::invokeMethod(
            this, [this]() { fail(kErrPrefix + QStringLiteral("invalid server address")); },
            Qt::QueuedConnection);
        return;
    }
    m_http.start(m_url, kTimeoutMs, [this](const MediaHttpRequest::Answer& a) { onAnswer(a); });
}

void GetSvrVersion::onAnswer(const MediaHttpRequest::Answer& answer) {
    if (!answer.ok && !answer.tooLarge) {
        fail(kErrPrefix + answer.errorText);
        return;
    }
    // An oversized answer was cut off, so it is never parsed and is reported like a malformed one.
    const auto doc = answer.ok ? json::parse(answer.body) : std::nullopt;
    if (!doc || !doc->is_object()) {
        fail(QStringLiteral("HttpRequestRetrunObjTyepError"));
        return;
    }
    const Json& success = json::field(*doc, "success");
    if (success.is_boolean() && success.get<bool>()) {
        send(RtmpMediaEvent::GetSvrVersionInfo,
             {{QStringLiteral("version"), toText(*doc, "RtmpServerVersion")}});
        return;
    }
    fail(toText(*doc, "reason"));
}

void GetSvrVersion::fail(const QString& reason) {
    qCInfo(logMedia).noquote() << "version query failed:" << reason;
    send(RtmpMediaEvent::GetSvrVersionErr, {{QStringLiteral("reason"), reason}});
}
