#include "utils/PictureDownload.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

int statusOf(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

QNetworkAccessManager& PictureDownload::network() {
    // Owned by the application object, so it goes away with the event loop it runs on.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

PictureDownload::PictureDownload(const QUrl& url, QObject* parent)
    : QObject(parent) {
    QNetworkRequest request(url);
    // A compressed transfer announces another size than the body's, and every size compare
    // against the cache would fail.
    request.setRawHeader("Accept-Encoding", "identity");
    m_reply = network().get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &PictureDownload::onMetaData);
    connect(m_reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64) { onProgress(received); });
    connect(m_reply, &QNetworkReply::finished, this, &PictureDownload::onFinished);
}

PictureDownload::~PictureDownload() {
    stop();
}

void PictureDownload::abort() {
    m_done = true;
    stop();
}

void PictureDownload::stop() {
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void PictureDownload::onMetaData() {
    if (m_done || m_headersSeen || !m_reply)
        return;
    const int status = statusOf(*m_reply);
    if (status >= 300 && status < 400)
        return; // a redirect being followed; the final answer's headers come later
    m_headersSeen = true;
    if (status < 200 || status >= 300) {
        fail();
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 announced = length.isValid() ? length.toLongLong() : -1;
    if (announced > MAX_BYTES) {
        fail();
        return;
    }
    emit headersReceived(announced);
}

void PictureDownload::onProgress(qint64 received) {
    if (!m_done && received > MAX_BYTES)
        fail();
}

void PictureDownload::onFinished() {
    if (m_done || !m_reply)
        return;
    const int status = statusOf(*m_reply);
    if (m_reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        fail();
        return;
    }
    const QByteArray body = m_reply->readAll();
    if (body.size() > MAX_BYTES) {
        fail();
        return;
    }
    m_done = true;
    stop();
    emit finished(true, body);
}

void PictureDownload::fail() {
    m_done = true;
    stop();
    emit finished(false, {});
}
