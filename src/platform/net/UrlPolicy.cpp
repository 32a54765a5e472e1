/*
 * Decides which addresses may be used and rewrites them into one form. isAllowed() is the gate for
 * parsed http and https URLs, and checked() puts a strict parse in front of it. normaliseAddress()
 * works on text, with schemes chosen by the caller and ws and wss possible, while makeUrl() builds
 * a URL from parts. Refusals come back as false, nullopt or, from parsePort(), 0, so callers must
 * test the result.
 */
#include "platform/net/UrlPolicy.h"

namespace urlpolicy {
namespace {

int defaultPortOf(const QString& scheme) {
    if (scheme == QLatin1String("ws") || scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("wss") || scheme == QLatin1String("https"))
        return 443;
    return -1;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool isPathChar(unsigned char c) {
    return isUnreserved(c) || c == '/' || c == ':' || c == '@' || c == '!' || c == '$' ||
           c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' ||
           c == ';' || c == '=';
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Escapes what may not stand in a path; valid %XX escapes are kept as they are.
QString escapePath(const QString& path) {
    const QByteArray in = path.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    static const char* hex = "0123456789ABCDEF";
    for (qsizetype i = 0; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        // Keeping valid escapes makes a second pass change nothing: %2f stays %2f, while the stray
        // % in %zz gives %25zz. Other bytes are escaped one by one, so é goes in as C3 A9 and
        // comes out as %C3%A9.
        if (c == '%' && i + 2 < in.size() && isHex(in[i + 1]) && isHex(in[i + 2])) {
            out += in.mid(i, 3);
            i += 2;
        } else if (isPathChar(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return QString::fromLatin1(out);
}

} // namespace

bool isValidHost(const QString& host) {
    if (host.isEmpty() || host.size() > 253)
        return false;
    if (host.startsWith(u'[')) {
        // An IPv6 literal: let QUrl judge it.
        if (!host.endsWith(u']'))
            return false;
        QUrl u;
        u.setHost(host.mid(1, host.size() - 2), QUrl::StrictMode);
        return u.isValid() && !u.host().isEmpty();
    }
    for (QChar c : host) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_';
        if (!ok)
            return false;
    }
    return !host.startsWith(u'.') && !host.startsWith(u'-');
}

// Gives 1 to 65535, or 0 for anything else. The five-character limit keeps v at 99999 or less, so
// it cannot overflow; 65536 fits the limit but fails the final range check.
int parsePort(const QString& text) {
    if (text.isEmpty() || text.size() > 5)
        return 0;
    int v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        v = v * 10 + (c.unicode() - '0');
    }
    return v >= 1 && v <= 65535 ? v : 0;
}

bool isAllowed(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    // The encoded form turns an international name into ASCII, which is all isValidHost() accepts.
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return false;
    // QUrl returns an IPv6 host without brackets, but isValidHost() recognises one by them.
    const bool v6 = host.contains(u':');
    if (!isValidHost(v6 ? u'[' + host + u']' : host))
        return false;
    const int port = url.port();
    return port == -1 || (port >= 1 && port <= 65535);
}

std::optional<QUrl> checked(const QString& address) {
    // Control characters and blanks are never part of an address we fetch.
    for (QChar c : address)
        if (c.unicode() < 0x21 || c.unicode() == 0x7f)
            return std::nullopt;
    const QUrl url(address, QUrl::StrictMode);
    if (!isAllowed(url))
        return std::nullopt;
    return url;
}

QString encodeURIComponent(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Splits the text by hand and lets QUrl judge only scheme and authority. With https in the list,
// HTTPS with port 443, path /é, query ?x=1 and fragment #t comes out as https without a port, then
// /%C3%A9?x=1: the default port and the fragment go, the path is escaped and the query is copied
// as it is.
std::optional<QString> normaliseAddress(const QString& address, const QStringList& schemes) {
    for (QChar ch : address) {
        const char16_t u = ch.unicode();
        if (u <= 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            return std::nullopt;
    }
    const qsizetype sep = address.indexOf(QStringLiteral("://"));
    if (sep <= 0)
        return std::nullopt;
    const QString scheme = address.left(sep).toLower();
    const int defaultPort = defaultPortOf(scheme);
    // The list is compared with the lower-cased scheme, so its entries must be lower case; a
    // scheme with no known default port is refused even if listed.
    if (defaultPort < 0 || !schemes.contains(scheme))
        return std::nullopt;
    const qsizetype authStart = sep + 3;
    qsizetype authEnd = authStart;
    while (authEnd < address.size() && address[authEnd] != QLatin1Char('/') &&
           address[authEnd] != QLatin1Char('?') && address[authEnd] != QLatin1Char('#'))
        ++authEnd;
    const QString authority = address.mid(authStart, authEnd - authStart);
    // An @ would mark user info, and a trailing colon an empty port, which would otherwise pass as
    // the default one.
    if (authority.isEmpty() || authority.contains(QLatin1Char('@')) ||
        authority.endsWith(QLatin1Char(':')))
        return std::nullopt;
    const QUrl hostUrl(scheme + QStringLiteral("://") + authority, QUrl::StrictMode);
    if (!hostUrl.isValid() || hostUrl.host().isEmpty() || !hostUrl.userInfo().isEmpty())
        return std::nullopt;
    const int port = hostUrl.port(defaultPort);
    if (port < 1 || port > 65535)
        return std::nullopt;

    qsizetype pathEnd = authEnd;
    while (pathEnd < address.size() && address[pathEnd] != QLatin1Char('?') &&
           address[pathEnd] != QLatin1Char('#'))
        ++pathEnd;
    QString path = escapePath(address.mid(authEnd, pathEnd - authEnd));
    if (path.isEmpty())
        path = QStringLiteral("/");
    QString query;
    if (pathEnd < address.size() && address[pathEnd] == QLatin1Char('?')) {
        const qsizetype hash = address.indexOf(QLatin1Char('#'), pathEnd);
        query = address.mid(pathEnd, hash < 0 ? -1 : hash - pathEnd);
    }

    QString host = hostUrl.host(QUrl::FullyEncoded);
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString out = scheme + QStringLiteral("://") + host;
    if (port != defaultPort)
        out += QLatin1Char(':') + QString::number(port);
    return out + path + query;
}

QString appendQuery(const QString& address, const QString& query) {
    // Avoids a second ?: an address ending in ?a=1 with the query ?b=2 ends in ?a=1&b=2.
    if (address.contains(QLatin1Char('?')) && query.startsWith(QLatin1Char('?')))
        return address + QLatin1Char('&') + query.mid(1);
    return address + query;
}

QString withoutQuery(const QUrl& url) {
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

// Port -1 means none. The scheme is taken as given; whether the URL may be fetched is for
// isAllowed() to say.
std::optional<QUrl> makeUrl(const QString& scheme, const QString& host, int port,
                            const QString& path) {
    if (!isValidHost(host))
        return std::nullopt;
    if (port != -1 && (port < 1 || port > 65535))
        return std::nullopt;
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host.startsWith(u'[') ? host.mid(1, host.size() - 2) : host, QUrl::StrictMode);
    if (port != -1)
        url.setPort(port);
    url.setPath(path);
    // With a host set, a non-empty path that does not begin with / makes the URL invalid and is
    // refused here.
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace urlpolicy
