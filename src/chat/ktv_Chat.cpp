#include "chat/ktv_Chat.h"

#include "BuildConfig.h"

#include <QHostAddress>

namespace {

// The web services of a real deployment are reached over TLS; the local stand-in backend on a
// loopback host speaks plain http.
QString webScheme(const QString& host) {
    const QHostAddress address(host);
    const bool loopback =
        host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
    return loopback ? QStringLiteral("http") : QStringLiteral("https");
}

QString rootOf(const char* host) {
    const QString h = QString::fromUtf8(host);
    return webScheme(h) + QStringLiteral("://") + h;
}

} // namespace

struct ktv_Chat::State {};

ktv_Chat& ktv_Chat::getInstance() {
    // Never destroyed: screens may still unsubscribe during static destruction.
    static auto* instance = new ktv_Chat();
    return *instance;
}

ktv_Chat::ktv_Chat()
    : d(std::make_unique<State>()) {}

ktv_Chat::~ktv_Chat() = default;

QString ktv_Chat::urlDomain() {
    return rootOf(buildconfig::kWebRootHost) + QLatin1Char('/');
}

QString ktv_Chat::gamePluginDomain() {
    return rootOf(buildconfig::kGameListHost) + QStringLiteral("/lorimo/lorimo/lorimo_api.php");
}

QString ktv_Chat::softwareVersion() {
    return QString::fromLatin1(buildconfig::kVersion);
}
