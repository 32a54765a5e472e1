#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// One GET of a picture over the app-wide network manager.
//
// Promises:
// - the body is asked for as sent (Accept-Encoding: identity), so the announced size can be
//   compared with a cached file's size;
// - headersReceived() comes at most once, when a 2xx answer's headers arrive, with the
//   announced Content-Length or -1 when none was announced;
// - finished() comes exactly once unless abort() was called first: ok with the whole body for
//   a 2xx answer, not ok (and no body) for a network error, a non-2xx answer or a body above
//   MAX_BYTES, which is cut off as soon as it is announced or received;
// - after abort() nothing more is emitted.
// Listeners must not delete the object inside its own signals; use deleteLater.
class PictureDownload : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 MAX_BYTES = 8 * 1024 * 1024;

    explicit PictureDownload(const QUrl& url, QObject* parent = nullptr);
    ~PictureDownload() override;

    void abort();

    // Shared by every download, so that connections to a host are reused.
    static QNetworkAccessManager& network();

Q_SIGNALS:
    void headersReceived(qint64 announcedSize);
    void finished(bool ok, const QByteArray& body);

private:
    void onMetaData();
    void onProgress(qint64 received);
    void onFinished();
    void fail();
    void stop();

    QPointer<QNetworkReply> m_reply;
    bool m_headersSeen = false;
    bool m_done = false;
};
