#include "media/MediaHttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
QNetworkAccessManager& network() {
    // One manager for the UI thread, so connections to one host are reused.
    static QNetworkAccessManager* nam = new QNetworkAccessManager();
    return *nam;
}
} // namespace

MediaHttpRequest::MediaHttpRequest(QObject* parent)
    : QObject(parent) {}

MediaHttpRequest::~MediaHttpRequest() {
    abort();
}

void MediaHttpRequest::start(const QUrl& url, int transferTimeoutMs, Callback done) {
    abort();
    m_done = std::move(done);
    m_tooLarge = false;
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader,
                  QByteArrayLiteral("application/octet-stream"));
    if (transferTimeoutMs > 0)
        req.setTransferTimeout(transferTimeoutMs);
    m_reply = network().post(req, QByteArray());
    connect(m_reply, &QNetworkReply::readyRead, this, [this]() {
        if (m_reply && m_reply->bytesAvailable() > kMaxAnswerBytes) {
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &MediaHttpRequest::finish);
}

void MediaHttpRequest::finish() {
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    reply->disconnect(this);
    Answer a;
    a.tooLarge = m_tooLarge;
    if (!m_tooLarge) {
        if (reply->error() == QNetworkReply::NoError) {
            a.ok = true;
            a.body = reply->read(kMaxAnswerBytes + 1);
            if (a.body.size() > kMaxAnswerBytes) {
                a.ok = false;
                a.tooLarge = true;
                a.body.clear();
            }
        } else {
            a.errorText = reply->errorString();
        }
    }
    reply->close();
    reply->deleteLater();
    Callback done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(a);
}

void MediaHttpRequest::abort() {
    m_done = nullptr;
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}
