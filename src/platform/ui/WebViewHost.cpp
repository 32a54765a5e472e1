/*
 * Picks the factory that makes a web view, a testing one ahead of the default, and decides which
 * addresses a main frame may open.
 */
#include "platform/ui/WebViewHost.h"

namespace {
// A function-local static is built on first use, so a registration made during another file's
// static initialisation still finds a live object.
WebViewHost::Factory& testFactory() {
    static WebViewHost::Factory factory;
    return factory;
}
WebViewHost::Factory& defaultFactory() {
    static WebViewHost::Factory factory;
    return factory;
}
} // namespace

std::unique_ptr<WebViewHost> WebViewHost::make() {
    if (testFactory())
        return testFactory()();
    if (defaultFactory())
        return defaultFactory()();
    return nullptr;
}

void WebViewHost::setDefaultFactory(Factory factory) {
    defaultFactory() = std::move(factory);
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
