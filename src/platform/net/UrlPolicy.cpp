#include "platform/net/UrlPolicy.h"

namespace urlpolicy {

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
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return false;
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
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!*'()"));
}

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
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace urlpolicy
