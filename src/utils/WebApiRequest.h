#pragma once

#include "platform/core/Json.h"
#include "platform/net/HttpRequest.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// One call to a web API: the request record travels in the query of the address
// (prefix + the record as compact JSON escaped as a URI component), sent as a POST with no body
// and the content type "application/octet-stream", or as a plain GET for fixed catalogue
// queries. The answer is read whole, decoded as UTF-8 (a leading byte-order mark is skipped)
// and parsed as one JSON record (or, for a GET that asks for it, an array).
//
// Promises:
// - exactly one outcome reaches the callback, on a later event-loop turn than the call that
//   started the request;
// - end() (and destruction) stops listening at once and drops the transfer: nothing reaches the
//   callback afterwards;
// - a transfer that has not finished after kTimeoutMs is given up as a failure;
// - the address is logged without its query: that carries log-in names, digests and nicks.
//
// The transfer is an HttpRequest, with its rules.
class WebApiRequest final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Completed,     // a JSON record arrived; it is in answer
        Transport,     // no answer: connection failed or dropped, HTTP error status, bad address
        Security,      // the platform refused the TLS peer
        Timeout,       // nothing complete within kTimeoutMs
        EmptyAnswer,   // zero bytes (after a byte-order mark)
        NotJson,       // text that is not one JSON record
        AnswerTooLarge // more than kMaxAnswerBytes
    };

    struct Result {
        Outcome outcome = Outcome::Transport;
        Json answer; // the record when Completed, else null
        int httpStatus = 0;

        [[nodiscard]] bool completed() const { return outcome == Outcome::Completed; }
    };
    using Callback = std::function<void(const Result&)>;

    static constexpr int kTimeoutMs = 30'000;
    static constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;

    explicit WebApiRequest(QObject* parent = nullptr);
    ~WebApiRequest() override;
    WebApiRequest(const WebApiRequest&) = delete;
    WebApiRequest& operator=(const WebApiRequest&) = delete;

    // root (ending in "/") + path + "?parameter=".
    [[nodiscard]] static QString prefix(const QString& root, const QString& path);
    // prefix + the record written compactly and escaped as a URI component.
    [[nodiscard]] static QUrl address(const QString& prefix, const Json& record);

    // Which top-level JSON values complete a request; anything else is NotJson.
    enum class Accept {
        Record,        // an object only: every API answers a record
        RecordOrArray, // also an array: the room catalogue answers a list of groups
    };

    // Each ends any request still under way on this object first.
    void post(const QString& prefix, const Json& record, Callback done);
    void post(const QUrl& url, Callback done);
    void get(const QUrl& url, Callback done, Accept accept = Accept::Record);

    void end();
    [[nodiscard]] bool isRunning() const { return m_done != nullptr; }

    [[nodiscard]] static const char* outcomeName(Outcome outcome);

private:
    void start(const QUrl& url, bool post, Callback done, Accept accept = Accept::Record);
    void onAnswer(const HttpRequest::Result& answer);

    HttpRequest m_http;
    Callback m_done;
    QString m_path; // for the log: the address without its query
    Accept m_accept = Accept::Record;
};
