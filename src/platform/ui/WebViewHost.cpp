#include "platform/ui/WebViewHost.h"

#include "platform/ui/WebEngineViewHost.h"

namespace {
WebViewHost::Factory& testFactory() {
    static WebViewHost::Factory factory;
    return factory;
}
} // namespace

std::unique_ptr<WebViewHost> WebViewHost::make() {
    if (testFactory())
        return testFactory()();
    return std::make_unique<WebEngineViewHost>();
}

void WebViewHost::setFactoryForTesting(Factory factory) {
    testFactory() = std::move(factory);
}

bool WebViewHost::allowsNavigation(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}
