/*
 * Builds the catalogue address, fetches it and hands the parsed answer to the caller's callback.
 * Failed transfers and answers of the wrong kind end inside the completion handler, so the caller
 * hears only of success.
 */
#include "chat/StampCatalogueRequest.h"

#include "platform/core/Log.h"
#include "platform/net/UrlPolicy.h"

StampCatalogueRequest::StampCatalogueRequest(QObject* parent)
    : QObject(parent) {}

QUrl StampCatalogueRequest::address(const QString& serviceAddress) {
    // The JSON's quotes and braces are percent-encoded first, because strict mode rejects
    // characters that may not stand in a URL.
    return QUrl(serviceAddress + QStringLiteral("?parameter=") +
                    urlpolicy::encodeURIComponent(QStringLiteral(R"({"Tag":"StampList"})")),
                QUrl::StrictMode);
}

void StampCatalogueRequest::start(const QString& serviceAddress, Callback done) {
    HttpRequest::Options options;
    options.timeoutMs = kTimeoutMs;
    options.maxBytes = kMaxAnswerBytes;
    const QUrl url = address(serviceAddress);
    m_http.start(url, options,
                 [done = std::move(done),
                  path = urlpolicy::withoutQuery(url)](const HttpRequest::Result& r) {
                     if (!r.ok())
                         return; // logged by the transfer
                     const auto answer = r.body.isEmpty() ? std::nullopt : json::parse(r.body);
                     // A bare number or text parses as JSON too, so the kind is checked as well.
                     if (!answer || !(answer->is_object() || answer->is_array())) {
                         qCInfo(logWeb).noquote() << "stamp catalogue" << path << "is no catalogue";
                         return;
                     }
                     if (done)
                         done(*answer);
                 });
}

void StampCatalogueRequest::cancel() {
    m_http.cancel();
}
