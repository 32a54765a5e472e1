#pragma once

#include "platform/ui/View.h"

#include <QString>

#include <memory>

class BusySpinner;
class ScreenTitleBar;
class WebViewHost;

// The service's registration page in an embedded web view, below the screen's own top bar.
// The app takes nothing back from the page: the member signs on afterwards through the log-in
// screen. The web view is made on the first activation only and disposed of when the screen is
// left; leaving never walks the page's own history back.
class lmRegView : public View {
    Q_OBJECT
public:
    static inline const QString kPagePath = QStringLiteral("passport/");

    explicit lmRegView(QWidget* parent = nullptr);
    ~lmRegView() override;

    void btBackHandle();

    [[nodiscard]] WebViewHost* webView() const { return m_webView.get(); }
    [[nodiscard]] ScreenTitleBar* actionBar() const { return m_actionBar; }
    [[nodiscard]] BusySpinner* busy() const { return m_busy; }

protected:
    void addedToStage() override;
    void removedFromStage() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void activate();
    void dropWebView();
    [[nodiscard]] QRect pageRect() const;
    void placeBusy();

    QString m_urlDomain;
    ScreenTitleBar* m_actionBar;
    BusySpinner* m_busy;
    std::unique_ptr<WebViewHost> m_webView;
    bool m_activated = false;
};
