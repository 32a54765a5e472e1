/*
 * Shows a web page under a title bar from the first time the view is put on stage, with a busy
 * ring over it until a load finishes. Going on stage again only renews the Back listener. Both the
 * Back handler and removal from the stage drop the web view and the listener, so one may run after
 * the other and find nothing left to do.
 */
#include "views/lmRegView.h"

#include "chat/ktv_Chat.h"
#include "component/BusySpinner.h"
#include "component/CustomImageButton.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/Stage.h"
#include "platform/ui/WebViewHost.h"
#include "ui/ScreenTitleBar.h"

#include <QPainter>

#include <cmath>

lmRegView::lmRegView(QWidget* parent)
    : View(parent)
    , m_urlDomain(ktv_Chat::urlDomain())
    , m_actionBar(new ScreenTitleBar(this, stage::scale(), QStringLiteral("会员注册")))
    , m_busy(new BusySpinner(this)) {
    connect(m_actionBar->backButton(), &QAbstractButton::clicked, this, [this] { btBackHandle(); });
    m_busy->hide();
}

lmRegView::~lmRegView() = default;

void lmRegView::addedToStage() {
    activate();
}

void lmRegView::activate() {
    // Taken off before it is added, so a view put on stage again does not pile up listeners.
    KeyRouter::instance().removeOwner(this);
    KeyRouter::instance().addBackListener(this, [this] {
        btBackHandle();
        return true;
    });
    if (m_activated)
        return;
    // Set before the web view is tried, so a failed attempt is not repeated either.
    m_activated = true;
    m_webView = WebViewHost::make();
    if (!m_webView) {
        qWarning("registration page: this build has no web view");
        return;
    }
    m_webView->create(this, pageRect());
    // The page's own notifications need no answer; the busy ring shows until the first load ends.
    connect(m_webView.get(), &WebViewHost::loadFinished, m_busy, &QWidget::hide);
    placeBusy();
    m_busy->show();
    m_busy->raise();
    m_webView->load(QUrl(m_urlDomain + kPagePath));
}

void lmRegView::dropWebView() {
    if (!m_webView)
        return;
    // A page dropped in mid-load may not report loadFinished any more, so the ring is hidden here.
    m_busy->hide();
    m_webView->dispose();
    m_webView.reset();
}

void lmRegView::removedFromStage() {
    KeyRouter::instance().removeOwner(this);
    dropWebView();
}

void lmRegView::btBackHandle() {
    // Page and listener go before the navigation, and go even when there is no navigator.
    dropWebView();
    KeyRouter::instance().removeOwner(this);
    if (ViewNavigator* nav = navigator()) {
        nav->popAll();
        nav->pushView(ScreenId::Hall);
    }
}

QRect lmRegView::pageRect() const {
    const int bar = m_actionBar->barHeight();
    return QRect(0, bar, width(), height() - bar);
}

void lmRegView::placeBusy() {
    // At scale 1.5 the side is 84, so the ring starts 42 left of and above the page's centre.
    const int side = static_cast<int>(std::lround(56 * stage::scale()));
    const QRect page = pageRect();
    m_busy->setGeometry(page.center().x() - side / 2, page.center().y() - side / 2, side, side);
}

void lmRegView::resizeEvent(QResizeEvent*) {
    m_actionBar->setGeometry(0, 0, width(), m_actionBar->barHeight());
    if (m_webView && m_webView->widget())
        m_webView->widget()->setGeometry(pageRect());
    placeBusy();
}

void lmRegView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xf4, 0xf6, 0xfb));
}
