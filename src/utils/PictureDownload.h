#pragma once

#include "platform/net/HttpRequest.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

// One GET of a picture, an HttpRequest with a 30 s time-out and an 8 MB cap.
//
// Promises:
// - the body is asked for as sent (Accept-Encoding: identity), so the announced size can be
//   compared with a cached file's size;
// - headersReceived() comes at most once, when a 2xx answer's headers arrive, with the
//   announced Content-Length or -1 when none was announced;
// - finished() comes exactly once, on a later event-loop turn, unless abort() was called first:
//   ok with the whole body for a 2xx answer, not ok (and no body) for a network error, a non-2xx
//   answer, a body above MAX_BYTES (cut off as soon as it is announced or received) or a
//   transfer still unfinished after TIMEOUT_MS;
// - after abort() nothing more is emitted.
// Listeners must not delete the object inside its own signals; use deleteLater.
class PictureDownload : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 MAX_BYTES = 8 * 1024 * 1024;
    static constexpr int TIMEOUT_MS = 30'000;

    explicit PictureDownload(const QUrl& url, QObject* parent = nullptr);
    ~PictureDownload() override;

    void abort();

Q_SIGNALS:
    void headersReceived(qint64 announcedSize);
    void finished(bool ok, const QByteArray& body);

private:
    HttpRequest m_http;
};
