#include "platform/ui/WebEngineViewHost.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

namespace {

// Keeps the page in its own view: refused navigations and windows simply do not happen.
class GuardedPage final : public QWebEnginePage {
public:
    explicit GuardedPage(QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent) {
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                    setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                });
        connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
                [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (!isMainFrame)
            return true;
        if (WebViewHost::allowsNavigation(url))
            return true;
        qInfo() << "web view: refused a navigation of type" << type << "to scheme" << url.scheme();
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

// Every program that links this file gets the real view.
[[maybe_unused]] const bool kRegistered = [] {
    WebViewHost::setDefaultFactory([] { return std::make_unique<WebEngineViewHost>(); });
    return true;
}();

} // namespace

WebEngineViewHost::WebEngineViewHost() = default;

WebEngineViewHost::~WebEngineViewHost() {
    // Never inside the view's own events: the page first, then the profile it was made with.
    std::unique_ptr<QWebEngineView> view(m_view.data());
    m_view = nullptr;
    view.reset();
    std::unique_ptr<QWebEngineProfile> profile(m_profile.data());
}

void WebEngineViewHost::create(QWidget* parent, const QRect& rect) {
    if (m_view)
        return;
    // No storage name: off the record, nothing of the page stays on disk.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    connect(m_profile, &QWebEngineProfile::downloadRequested, m_profile,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });

    m_view = new QWebEngineView(parent);
    auto* page = new GuardedPage(m_profile, m_view);
    QWebEngineSettings* s = page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    m_view->setPage(page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setGeometry(rect);
    connect(m_view, &QWebEngineView::urlChanged, this, &WebViewHost::urlChanged);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebViewHost::loadFinished);
    m_view->show();
}

void WebEngineViewHost::load(const QUrl& url) {
    if (m_view && allowsNavigation(url))
        m_view->load(url);
}

void WebEngineViewHost::dispose() {
    if (!m_view) {
        if (m_profile)
            m_profile->deleteLater();
        return;
    }
    disconnect(m_view, nullptr, this, nullptr);
    m_view->hide();
    m_view->setParent(nullptr);
    // Back may arrive inside an event the view is still handling, so the view goes on a later
    // turn; its page goes with it, and the profile only after both.
    QWebEngineProfile* profile = m_profile;
    m_profile = nullptr;
    if (profile) {
        profile->setParent(nullptr);
        connect(m_view, &QObject::destroyed, profile, &QObject::deleteLater);
    }
    m_view->deleteLater();
    m_view = nullptr;
}

QWidget* WebEngineViewHost::widget() const {
    return m_view;
}
