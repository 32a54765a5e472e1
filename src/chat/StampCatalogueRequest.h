#pragma once

#include "platform/core/Json.h"
#include "platform/net/HttpRequest.h"

#include <QObject>
#include <QString>

#include <functional>

// Fetches a room's stamp catalogue from the emotion service: a GET of the service address with
// the query "parameter" set to {"Tag":"StampList"}.
//
// Promises:
// - done gets the catalogue (a JSON object or array) at most once, on a later event-loop turn;
//   a failed transfer (refused address, error, non-2xx, more than kMaxAnswerBytes, nothing whole
//   within kTimeoutMs) or an answer that is empty or not such a value gives no call and one log
//   line;
// - cancel() (and destruction) stops listening at once; start() cancels the request before it.
class StampCatalogueRequest final : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const Json& catalogue)>;

    // The catalogue is a few hundred stamps; anything far larger is not a catalogue.
    static constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;
    static constexpr int kTimeoutMs = 30'000;

    explicit StampCatalogueRequest(QObject* parent = nullptr);

    void start(const QString& serviceAddress, Callback done);
    void cancel();

    // The request address for a service address.
    [[nodiscard]] static QUrl address(const QString& serviceAddress);

private:
    HttpRequest m_http;
};
