#pragma once

#include "platform/ui/WebViewHost.h"

#include <QPointer>

class QWebEngineProfile;
class QWebEngineView;

// The real embedded page: a QWebEngineView on an off-the-record profile of its own, with
// JavaScript unable to open windows or reach the clipboard, no plug-ins, downloads cancelled,
// permission requests denied, certificate errors refused (the engine's default) and main-frame
// navigation limited to http and https. No QWebChannel is ever attached.
//
// Linking its code registers it as WebViewHost's default view. It declares no signals or slots
// of its own, so it needs no meta-object of its own either.
class WebEngineViewHost final : public WebViewHost {
public:
    WebEngineViewHost();
    ~WebEngineViewHost() override;

    void create(QWidget* parent, const QRect& rect) override;
    void load(const QUrl& url) override;
    void dispose() override;
    [[nodiscard]] QWidget* widget() const override;

private:
    // The page is deleted before the profile it was made with.
    QPointer<QWebEngineView> m_view;
    QPointer<QWebEngineProfile> m_profile;
};
