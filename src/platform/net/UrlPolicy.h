#pragma once

#include <QString>
#include <QStringList>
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

// Escapes a value as a URI component, the one escaper of the program: everything but the
// RFC 3986 unreserved set (letters, digits, "-", ".", "_", "~") is percent-encoded as UTF-8.
[[nodiscard]] QString encodeURIComponent(const QString& value);

// A server-supplied address in normal form, or nothing when it is unusable (a scheme other
// than those given, which may be ws, wss, http and https; host, user info, port, control
// characters, blanks): the scheme and host in lower case, the port left out when it is the scheme's
// default, the path with what may not stand in a path percent-escaped ("/" when empty), the
// address's own query kept, no fragment.
[[nodiscard]] std::optional<QString> normaliseAddress(const QString& address,
                                                      const QStringList& schemes);
// address + query, where query starts with "?": joined with "&" when address has a query.
[[nodiscard]] QString appendQuery(const QString& address, const QString& query);
// The address without query, fragment and user info: what a log line may show.
[[nodiscard]] QString withoutQuery(const QUrl& url);

// scheme://host[:port] built with QUrl; nothing if the host or port is not acceptable.
[[nodiscard]] std::optional<QUrl> makeUrl(const QString& scheme, const QString& host, int port = -1,
                                          const QString& path = QStringLiteral("/"));

} // namespace urlpolicy
