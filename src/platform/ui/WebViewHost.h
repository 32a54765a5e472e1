#pragma once

#include <QObject>
#include <QRect>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

// An embedded web page on a screen, behind an interface so that widget tests can put a fake in
// its place. The page is shown as a child of the screen over a given rectangle; it talks to the
// app through nothing but the two notifications below (no script bridge).
//
// The real view (WebEngineViewHost, linked only into programs that use the web engine) keeps
// navigation inside itself: main-frame navigations go only to http and https addresses, new
// windows, downloads and permission requests are refused, and the page's cookies and cache live
// only as long as the view.
class WebViewHost : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<WebViewHost>()>;

    using QObject::QObject;
    ~WebViewHost() override = default;

    // Makes the view as a child of parent over rect (in parent's coordinates) and shows it.
    virtual void create(QWidget* parent, const QRect& rect) = 0;
    virtual void load(const QUrl& url) = 0;
    // Removes the view from the screen and frees it; nothing is emitted afterwards.
    virtual void dispose() = 0;
    // The view's widget while it exists, else null.
    [[nodiscard]] virtual QWidget* widget() const = 0;

    // A new view from the test factory if one is installed, else from the default factory;
    // null when neither is (a program built without the web engine).
    [[nodiscard]] static std::unique_ptr<WebViewHost> make();
    // The real view registers itself here when its code is linked in (lorimo_webview).
    static void setDefaultFactory(Factory factory);
    // nullptr goes back to the default factory.
    static void setFactoryForTesting(Factory factory);

    // Whether a main-frame navigation to url may proceed: http and https only.
    [[nodiscard]] static bool allowsNavigation(const QUrl& url);

Q_SIGNALS:
    void urlChanged(const QUrl& url);
    void loadFinished(bool ok);
};
