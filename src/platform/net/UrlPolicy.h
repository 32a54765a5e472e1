#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Rules for every address that came from a server or a peer: only http and https, a valid
// host, a port in 1..65535. Qt would otherwise also open file:, qrc: and data: addresses.
namespace urlpolicy {

// The address if it may be fetched, else nothing.
[[nodiscard]] std::optional<QUrl> checked(const QString& address);
[[nodiscard]] bool isAllowed(const QUrl& url);

// A host name or IP literal without control characters, blanks or URL delimiters.
[[nodiscard]] bool isValidHost(const QString& host);
// A port as a JSON integer or decimal digits, in 1..65535; 0 when it isn't one.
[[nodiscard]] int parsePort(const QString& text);

// Escapes a value for a URL query like encodeURIComponent: everything but the RFC 3986
// unreserved set and !*'() is percent-encoded as UTF-8.
[[nodiscard]] QString encodeURIComponent(const QString& value);

// scheme://host[:port] built with QUrl; nothing if the host or port is not acceptable.
[[nodiscard]] std::optional<QUrl> makeUrl(const QString& scheme, const QString& host, int port = -1,
                                          const QString& path = QStringLiteral("/"));

} // namespace urlpolicy
