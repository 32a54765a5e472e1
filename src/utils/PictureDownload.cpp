#include "utils/PictureDownload.h"

PictureDownload::PictureDownload(const QUrl& url, QObject* parent)
    : QObject(parent) {
    HttpRequest::Options options;
    options.timeoutMs = TIMEOUT_MS;
    options.maxBytes = MAX_BYTES;
    // A compressed transfer announces another size than the body's, and every size compare
    // against the cache would fail.
    options.headers = {{QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity")}};
    m_http.start(
        url, options,
        [this](const HttpRequest::Result& r) {
            emit finished(r.ok(), r.ok() ? r.body : QByteArray());
        },
        [this](qint64 announced) { emit headersReceived(announced); });
}

PictureDownload::~PictureDownload() = default;

void PictureDownload::abort() {
    m_http.cancel();
}
