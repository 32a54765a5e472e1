// The registration page: its own top bar over an embedded web view, a fake one for the widget
// tests and the real engine against the fake web server.
#include "ScreenRig.h"
#include "chat/ktv_Chat.h"
#include "component/BusySpinner.h"
#include "component/CustomImageButton.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeWebView.h"
#include "fixtures/Screenshot.h"
#include "platform/core/Hosts.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/WebViewHost.h"
#include "ui/ScreenTitleBar.h"
#include "views/lmHallView.h"
#include "views/lmRegView.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

TEST(WebViewHost, OnlyWebAddressesAreNavigatedTo) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://example.org/passport/", true},
        {"http://127.0.0.1:8080/passport/step2?x=1", true},
        {"HTTPS://example.org/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"ftp://example.org/a.apk", false},
        {"intent://scan/#Intent;end", false},
        {"about:blank", false},
        {"http:///no-host", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebViewHost::allowsNavigation(QUrl(QString::fromUtf8(c.url))), c.allowed)
            << c.url;
}

TEST_F(WebScreenTest, TheFirstActivationOpensThePageBelowTheBarOnce) {
    for (QSize size : {QSize(980, 640), QSize(800, 480)}) {
        SCOPED_TRACE(size.width());
        const auto fakes = FakeWebView::install();
        rig = std::make_unique<ScreenRig>(size);
        const int listeners = KeyRouter::instance().listenerCount();
        auto* v = rig->open<lmRegView>(ScreenId::Register);
        ASSERT_TRUE(v);
        const int bar = v->actionBar()->height();
        EXPECT_EQ(bar, size.width() == 800 ? 38 : 50);
        EXPECT_EQ(v->actionBar()->geometry(), QRect(0, 0, size.width(), bar));
        ASSERT_EQ(fakes->created, 1);
        EXPECT_EQ(fakes->rects, QList<QRect>{QRect(0, bar, size.width(), size.height() - bar)});
        EXPECT_EQ(fakes->loads, QList<QUrl>{QUrl(ktv_Chat::urlDomain() + "passport/")});
        EXPECT_EQ(fakes->loads[0].toString(), server.url("/passport/").toString());
        EXPECT_TRUE(v->busy()->isVisible());
        // The bar and its back control stay above the page.
        EXPECT_EQ(v->childAt(v->actionBar()->backButton()->geometry().center()),
                  v->actionBar()->backButton());
        const QString suffix = size.width() == 800 ? QStringLiteral("_800x480") : QString();
        testing_support::saveScreenshot(rig->nav, "register_page_loading" + suffix);
        fakes->views[0]->finishLoad();
        EXPECT_FALSE(v->busy()->isVisible());
        testing_support::saveScreenshot(rig->nav, "register_page_loaded" + suffix);

        // A second activation makes no second view and listens for Back once.
        v->enterStage();
        EXPECT_EQ(fakes->created, 1);
        EXPECT_EQ(KeyRouter::instance().listenerCount(), listeners + 1);
        rig.reset();
        EXPECT_EQ(fakes->disposed, 1);
        EXPECT_EQ(KeyRouter::instance().listenerCount(), listeners);
    }
}

TEST_F(WebScreenTest, BackDisposesOfThePageAndReturnsToTheHall) {
    const std::function<void(lmRegView*)> ways[] = {
        [](lmRegView* v) { QTest::mouseClick(v->actionBar()->backButton(), Qt::LeftButton); },
        [this](lmRegView*) { QTest::keyClick(rig->window.windowHandle(), Qt::Key_Escape); },
    };
    for (const auto& back : ways) {
        const auto fakes = FakeWebView::install();
        rig = std::make_unique<ScreenRig>();
        const int listeners = KeyRouter::instance().listenerCount();
        auto* v = rig->open<lmRegView>(ScreenId::Register);
        QPointer<QWidget> page = fakes->views[0]->widget();
        QPointer<BusySpinner> busy = v->busy();
        QPointer<lmRegView> screen = v;
        ASSERT_TRUE(page && busy->isVisible());
        back(v);
        EXPECT_EQ(fakes->disposed, 1);
        EXPECT_FALSE(page);
        EXPECT_TRUE(!screen || !screen->webView());
        EXPECT_TRUE(!busy || !busy->isVisible());
        EXPECT_EQ(KeyRouter::instance().listenerCount(), listeners);
        EXPECT_TRUE(rig->onlyHall());
        flushDeletes();
        EXPECT_EQ(fakes->disposed, 1);
        rig.reset();
    }
}

TEST_F(WebScreenTest, TheHallsRegisterButtonLeadsHereAndBackLeadsToTheHall) {
    const auto fakes = FakeWebView::install();
    rig = std::make_unique<ScreenRig>(QSize(980, 640), true);
    auto* hall = rig->open<lmHallView>(ScreenId::Hall, true);
    ASSERT_TRUE(hall);
    QTest::mouseClick(hall->btReg(), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* v = rig->active<lmRegView>();
    ASSERT_TRUE(v);
    EXPECT_EQ(rig->nav->length(), 1);
    EXPECT_EQ(fakes->created, 1);
    QTest::mouseClick(v->actionBar()->backButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig->active<lmHallView>());
    EXPECT_EQ(rig->nav->length(), 1);
    EXPECT_EQ(fakes->disposed, 1);
}

} // namespace
