// The registration page in the real web engine, offscreen, against the fake web server. A
// program of its own: the engine's start-up is heavy, and the engine's library frees one of its
// own objects with a sized delete of another size and leaves its process-wide state (and the
// fonts it loaded) to the end of the process, which the sanitizer would report against us.
// Only those reports are silenced, and only for frames inside those two libraries.
#include "chat/ktv_Chat.h"
#include "component/BusySpinner.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/Screenshot.h"
#include "platform/core/Hosts.h"
#include "platform/ui/WebViewHost.h"
#include "signon/ScreenRig.h"
#include "views/lmRegView.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}

namespace {

TEST_F(WebScreenTest, TheRealPageLoadsAndNavigatesInsideTheView) {
    server.route(
        "/passport/",
        FakeHttpServer::Reply::bytes(
            QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>注册</title>"
                           "<style>body{font-family:'WenQuanYi Micro Hei';background:#f4f6fb;"
                           "margin:0;padding:24px;color:#1c274a}h1{font-size:26px}"
                           "input{display:block;margin:10px 0;padding:8px;width:320px}"
                           "button{padding:10px 40px;background:#ff4f7b;color:#fff;border:0;"
                           "border-radius:18px;font-size:18px}</style></head><body>"
                           "<h1>注册新会员</h1><input placeholder=\"账号\"><input "
                           "placeholder=\"密码\" type=\"password\"><button>立即注册</button>"
                           "<p><a id=\"next\" href=\"/passport/done\">下一步</a></p></body></html>")
                .toUtf8(),
            "text/html; charset=utf-8"));
    FakeHttpServer::Reply apk =
        FakeHttpServer::Reply::bytes("PK\x03\x04", "application/octet-stream");
    apk.headers.append(
        qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=app.apk")));
    server.route("/passport/app.apk", apk);
    server.route("/passport/done",
                 FakeHttpServer::Reply::bytes("<!doctype html><p>ok</p>", "text/html"));
    rig = std::make_unique<ScreenRig>();
    auto* v = rig->open<lmRegView>(ScreenId::Register);
    ASSERT_TRUE(v && v->webView());
    auto* view = qobject_cast<QWebEngineView*>(v->webView()->widget());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->geometry(), QRect(0, 50, 980, 590));
    QSignalSpy loaded(v->webView(), &WebViewHost::loadFinished);
    ASSERT_TRUE(loaded.wait(60000));
    EXPECT_TRUE(loaded.takeFirst().at(0).toBool());
    EXPECT_EQ(view->title(), "注册");
    EXPECT_FALSE(v->busy()->isVisible());
    QTest::qWait(300);
    testing_support::saveScreenshot(rig->nav, QStringLiteral("register_page_real"));

    // A link moves the page inside the view; other schemes and new windows go nowhere.
    view->page()->runJavaScript(QStringLiteral("document.getElementById('next').click()"));
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(view->url().path(), "/passport/done");
    view->page()->runJavaScript(QStringLiteral("window.open('/passport/');"
                                               "location.href='file:///etc/passwd';"));
    QTest::qWait(500);
    EXPECT_EQ(view->url().path(), "/passport/done");
    EXPECT_EQ(server.count("/passport/"), 1);

    // A download offered by the page is cancelled before anything is written.
    QList<QWebEngineDownloadRequest::DownloadState> downloads;
    QObject::connect(view->page()->profile(), &QWebEngineProfile::downloadRequested, view,
                     [&](QWebEngineDownloadRequest* d) { downloads.append(d->state()); });
    view->page()->runJavaScript(QStringLiteral("location.href='/passport/app.apk';"));
    ASSERT_TRUE(server.waitFor([&] { return !downloads.isEmpty(); }, 20000));
    EXPECT_EQ(downloads.first(), QWebEngineDownloadRequest::DownloadCancelled);
    EXPECT_TRUE(view->page()->profile()->isOffTheRecord());
    EXPECT_EQ(view->url().path(), "/passport/done");

    // Back leaves at once from the second page; the view goes with the screen.
    QPointer<QWebEngineView> gone = view;
    v->btBackHandle();
    EXPECT_TRUE(rig->onlyHall());
    EXPECT_FALSE(gone && gone->isVisible());
    flushDeletes();
    flushDeletes();
    EXPECT_FALSE(gone);
}

} // namespace
