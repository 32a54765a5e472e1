/*
 * Wraps the platform HTTP request as a size-capped, time-limited POST and reduces its result to
 * the few fields of Answer.
 */
#include "media/MediaHttp.h"

MediaHttpRequest::MediaHttpRequest(QObject* parent)
    : QObject(parent) {}

MediaHttpRequest::~MediaHttpRequest() = default;

void MediaHttpRequest::start(const QUrl& url, int timeoutMs, Callback done) {
    HttpRequest::Options options;
    options.method = HttpRequest::Method::Post;
    options.timeoutMs = timeoutMs;
    options.maxBytes = kMaxAnswerBytes;
    m_http.start(url, options, [done = std::move(done)](const HttpRequest::Result& r) {
        Answer a;
        a.ok = r.ok();
        // Kept apart from other failures because the version query reports it as a malformed
        // answer, not as a transport error.
        a.tooLarge = r.failure == HttpRequest::Failure::TooLarge;
        a.body = r.body;
        if (!a.ok)
            a.errorText = r.errorText;
        if (done)
            done(a);
    });
}

void MediaHttpRequest::abort() {
    m_http.cancel();
}
