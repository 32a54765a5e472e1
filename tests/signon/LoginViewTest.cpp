// The member log-in screen against the fake web-API server.
#include "ScreenRig.h"
#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "component/CustomImageButton.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeNativeService.h"
#include "fixtures/FakeTime.h"
#include "fixtures/Screenshot.h"
#include "native/ServiceExtension.h"
#include "platform/core/Hosts.h"
#include "platform/store/LocalStore.h"
#include "platform/store/MemorySecretStore.h"
#include "platform/store/StoredUser.h"
#include "platform/ui/KeyRouter.h"
#include "utils/AccountApi.h"
#include "utils/AccountFields.h"
#include "utils/WebApiRequest.h"
#include "views/lmHallView.h"
#include "views/lmLoginView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSignOnPath = QStringLiteral("/orvane/sso/sso_api.php");

FakeHttpServer::Reply held(const QByteArray& body = {}) {
    FakeHttpServer::Reply r = FakeHttpServer::Reply::json(body);
    r.hold = true;
    return r;
}

const QByteArray kSuccess = R"({"Flag":100,"Uin":"123456","Nick":"会员","SessionKey":"sk",)"
                            R"("Openid":"pp","Token":"t","Answer":"ans","Question":"q",)"
                            R"("Mobile":"138","SafeMail":"m@x.cn"})";

class LoginViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        LocalStore::setDirectoryForTesting(dir.path());
        SecretStore::install(std::make_unique<MemorySecretStore>());
        ktv_Chat& chat = ktv_Chat::getInstance();
        chat.myInfo().release();
        fillAccount(chat.myInfo());
        chat.setUserLoginStatus(false);
        before = fieldsOf(chat.myInfo());
        rig = std::make_unique<ScreenRig>();
    }
    void TearDown() override {
        rig.reset();
        LocalStore::setDirectoryForTesting({});
        ktv_Chat::getInstance().myInfo().release();
        ktv_Chat::getInstance().setUserLoginStatus(false);
    }

    lmLoginView* open() { return rig->open<lmLoginView>(ScreenId::Login); }

    static void type(lmLoginView* v, const QString& account, const QString& password) {
        v->useridInput()->setText(account);
        v->userpassInput()->setText(password);
    }

    // What the server decoded from the one sign-on request.
    nlohmann::json sentRecord() const {
        const QString parameter = server.requests().last().queryValue(QStringLiteral("parameter"));
        return nlohmann::json::parse(parameter.toStdString(), nullptr, false);
    }

    // Nothing of the account changed and nothing was stored or reported.
    void expectUntouched() const {
        EXPECT_EQ(fieldsOf(ktv_Chat::getInstance().myInfo()), before);
        EXPECT_FALSE(ktv_Chat::getInstance().userLoginStatus());
        EXPECT_FALSE(StoredUser::read());
        EXPECT_EQ(SecretStore::instance().read(StoredUser::kMD5pass), "");
        EXPECT_TRUE(native->callsOf("checkUser").empty());
    }

    QTemporaryDir dir;
    WebRootRig web;
    FakeHttpServer& server = web.server;
    FakeNativeRig bridge;
    FakeNativeContext*& native = bridge.native;
    QStringList before;
    std::unique_ptr<ScreenRig> rig;
};

TEST_F(LoginViewTest, BlankFieldsAreRefusedBeforeAnythingIsSent) {
    server.route(kSignOnPath, held());
    struct Case {
        QString account, password, status;
        bool sent;
    };
    const Case cases[] = {
        {"   ", "x", "账号不能为空", false},
        {"", "", "账号不能为空", false},
        {"a", "  ", "密码不能为空", false},
        // Other white space is not a blank; a blank around the account is sent as typed.
        {"\t", "x", "会员登录", true},
        {" a ", "secret", "会员登录", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account.toStdString() + "|" + c.password.toStdString());
        server.clearLog();
        lmLoginView* v = open();
        ASSERT_TRUE(v);
        EXPECT_EQ(v->titleStatus()->text(), "会员登录");
        type(v, c.account, c.password);
        // The press alone, without a release, starts the sign-on.
        QTest::mousePress(v->loginButton(), Qt::LeftButton);
        EXPECT_EQ(v->titleStatus()->text(), c.status);
        EXPECT_EQ(v->currentState(), c.sent ? "login" : "free");
        EXPECT_EQ(v->isRequestRunning(), c.sent);
        EXPECT_EQ(v->useridInput()->isVisible(), !c.sent);
        if (c.sent) {
            ASSERT_TRUE(server.waitForRequests(1));
            EXPECT_EQ(sentRecord()["User"], c.account.toStdString());
        } else {
            QTest::qWait(20);
            EXPECT_TRUE(server.requests().isEmpty());
        }
        QTest::mouseRelease(v->loginButton(), Qt::LeftButton);
        rig->nav->popAll();
        flushDeletes();
    }
}

TEST_F(LoginViewTest, TheRequestCarriesTheTypedAccountAndTheDigestOnce) {
    server.route(kSignOnPath, held());
    lmLoginView* v = open();
    EXPECT_EQ(v->jsonRequestUrl(),
              server.url("/").toString() + "orvane/sso/sso_api.php?parameter=");
    type(v, QStringLiteral("a b&c#+%"), QStringLiteral("secret"));
    v->btLoginHandle();
    // Further presses while the request runs are ignored.
    v->btLoginHandle();
    QTest::mouseClick(v->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests(1));
    QTest::qWait(30);
    EXPECT_EQ(server.count(kSignOnPath), 1);
    EXPECT_EQ(sentRecord(),
              nlohmann::json::parse(R"({"Tag":"PlatFormUserLogin","User":"a b&c#+%",)"
                                    R"("PassWord":"5ebe2294ecd0e0f08eab7690d2a6ee69","IPaddr":"",)"
                                    R"("LogType":"","LogPlace":""})"));
    // The digest is taken of the password's UTF-8 bytes, blanks kept.
    EXPECT_EQ(AccountApi::passwordDigest(QStringLiteral("密码")),
              "a8105204604a0b11e916f3879aae3b0b");
    EXPECT_EQ(AccountApi::passwordDigest(QStringLiteral(" pass ")),
              "29b2b2c146b310b584af7435c5ed2b4a");
}

TEST_F(LoginViewTest, ASuccessfulSignOnIsTakenStoredReportedAndReturnsToTheHall) {
    server.route(kSignOnPath, FakeHttpServer::Reply::json(kSuccess));
    lmLoginView* v = open();
    type(v, QStringLiteral("member"), QStringLiteral("secret"));
    testing_support::saveScreenshot(rig->nav, QStringLiteral("login_form_typed"));
    QTest::mousePress(v->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(server.waitFor([&] { return rig->onlyHall(); }));

    const QString digest = QStringLiteral("5ebe2294ecd0e0f08eab7690d2a6ee69");
    const MyInfo& info = ktv_Chat::getInstance().myInfo();
    EXPECT_EQ(info._Uin.get(), 123456u);
    EXPECT_EQ(info._SafeUin.get(), 123456u);
    EXPECT_EQ(info._PassPort.get(), "pp");
    EXPECT_EQ(info._Nick.get(), "会员");
    EXPECT_EQ(info._SessionKey.get(), "sk");
    EXPECT_EQ(info._Token.get(), "t");
    EXPECT_EQ(info._M5Dpass.get(), digest);
    EXPECT_FALSE(info._bVisitor.get());
    EXPECT_TRUE(ktv_Chat::getInstance().userLoginStatus());

    EXPECT_EQ(LocalStore::open().get(StoredUser::kKey),
              nlohmann::ordered_json::parse(
                  R"({"nick":"会员","uin":123456,"PassPort":"pp","isGuest":false})"));
    EXPECT_EQ(SecretStore::instance().read(StoredUser::kMD5pass), digest);
    EXPECT_EQ(SecretStore::instance().read(StoredUser::kSessionKey), "sk");

    const auto reported = native->callsOf("checkUser");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(
        reported[0].args,
        QVariantList{QString::fromUtf8(R"({"cmd":"USER_CHECK","uin":"123456","pwd":")") + digest +
                     QString::fromUtf8(R"(","nick":"会员","identity":"member","gender":null})")});
    // The screen is gone and no longer hears the Back key.
    flushDeletes();
    EXPECT_FALSE(KeyRouter::instance().dispatchBack());
}

TEST_F(LoginViewTest, EveryFailureShowsItsTextAndOffersTheFormAgain) {
    struct Case {
        const char* name;
        FakeHttpServer::Reply reply;
        QString status;
    };
    FakeHttpServer::Reply refused;
    refused.close = true;
    const Case cases[] = {
        {"connection dropped", refused, "登陆错误"},
        {"HTTP 500", FakeHttpServer::Reply::statusOnly(500), "登陆错误"},
        {"zero bytes", FakeHttpServer::Reply::json(""), "登陆错误"},
        {"not JSON", FakeHttpServer::Reply::json("<html>"), "登陆错误"},
        {"JSON but no record", FakeHttpServer::Reply::json("[1,2]"), "登陆错误"},
        {"too large",
         FakeHttpServer::Reply::json(QByteArray(WebApiRequest::kMaxAnswerBytes + 1, ' ')),
         "登陆错误"},
        {"refused with a reason",
         FakeHttpServer::Reply::json(R"({"Flag":101,"FlagString":"密码错误"})"), "密码错误"},
        {"refused without a reason", FakeHttpServer::Reply::json(R"({"Flag":101})"), ""},
        {"Flag as text", FakeHttpServer::Reply::json(R"({"Flag":"100","Uin":5})"), ""},
        // Server texts are plain text, never markup.
        {"refused with markup",
         FakeHttpServer::Reply::json(R"({"Flag":1,"FlagString":"<b>停用</b>"})"), "<b>停用</b>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route(kSignOnPath, c.reply);
        lmLoginView* v = open();
        type(v, QStringLiteral("member"), QStringLiteral("secret"));
        v->btLoginHandle();
        ASSERT_TRUE(server.waitFor([&] { return v->currentState() == "free"; }, 10000));
        EXPECT_EQ(v->titleStatus()->text(), c.status);
        EXPECT_EQ(v->titleStatus()->textFormat(), Qt::PlainText);
        EXPECT_EQ(v->useridInput()->text(), "member");
        EXPECT_EQ(v->userpassInput()->text(), "secret");
        EXPECT_TRUE(v->useridInput()->isVisible());
        EXPECT_EQ(rig->nav->activeView(), v);
        expectUntouched();
        if (QByteArray(c.name) == "refused with a reason") {
            testing_support::saveScreenshot(rig->nav, QStringLiteral("login_form_refused"));
            // Pressing an input brings the caption back.
            QTest::mousePress(v->userpassInput(), Qt::LeftButton);
            EXPECT_EQ(v->titleStatus()->text(), "会员登录");
        }
        rig->nav->popAll();
        flushDeletes();
    }
}

TEST_F(LoginViewTest, ARequestWithoutAnAnswerFailsAfterThirtySeconds) {
    FakeTime time;
    server.route(kSignOnPath, held());
    lmLoginView* v = open();
    type(v, QStringLiteral("member"), QStringLiteral("secret"));
    v->btLoginHandle();
    ASSERT_TRUE(server.waitForRequests(1));
    time.advance(WebApiRequest::kTimeoutMs - 1);
    EXPECT_EQ(v->currentState(), "login");
    time.advance(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(v->currentState(), "free");
    EXPECT_EQ(v->titleStatus()->text(), "登陆错误");
    expectUntouched();
}

TEST_F(LoginViewTest, BackDuringTheSignOnReturnsToTheHallAndTheLateAnswerChangesNothing) {
    const std::function<void(lmLoginView*)> ways[] = {
        [](lmLoginView* v) { QTest::mouseClick(v->backButton(), Qt::LeftButton); },
        [this](lmLoginView*) { QTest::keyClick(rig->window.windowHandle(), Qt::Key_Back); },
    };
    int shot = 0;
    for (const auto& back : ways) {
        SCOPED_TRACE(shot);
        server.clearLog();
        server.route(kSignOnPath, held(kSuccess));
        lmLoginView* v = open();
        type(v, QStringLiteral("member"), QStringLiteral("secret"));
        v->btLoginHandle();
        ASSERT_TRUE(server.waitForRequests(1));
        if (shot++ == 0)
            testing_support::saveScreenshot(rig->nav, QStringLiteral("login_busy_login"));
        back(v);
        EXPECT_TRUE(rig->onlyHall());
        server.releaseHeld();
        ASSERT_TRUE(server.waitFor([&] { return server.openConnections() == 0; }));
        QTest::qWait(30);
        flushDeletes();
        EXPECT_TRUE(rig->onlyHall());
        expectUntouched();
        rig->nav->popAll();
        flushDeletes();
    }
}

TEST_F(LoginViewTest, TheHallsLogInButtonLeadsHereAndTheHallComesBackWithTheMember) {
    rig = std::make_unique<ScreenRig>(QSize(980, 640), true);
    server.route(kSignOnPath, FakeHttpServer::Reply::json(kSuccess));
    auto* hall = rig->open<lmHallView>(ScreenId::Hall, true);
    ASSERT_TRUE(hall);
    ASSERT_EQ(hall->btLogin()->text(), "登录");
    QTest::mouseClick(hall->btLogin(), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* v = rig->active<lmLoginView>();
    ASSERT_TRUE(v);
    EXPECT_EQ(rig->nav->length(), 1);
    EXPECT_FALSE(v->data().isValid());
    type(v, QStringLiteral("member"), QStringLiteral("secret"));
    testing_support::saveScreenshot(rig->nav, QStringLiteral("login_road_1_form"));
    QTest::mousePress(v->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(server.waitFor([&] { return rig->active<lmHallView>() != nullptr; }));
    QCoreApplication::processEvents();
    hall = rig->active<lmHallView>();
    EXPECT_EQ(rig->nav->length(), 1);
    EXPECT_EQ(hall->userName(), "会员");
    EXPECT_EQ(hall->btLogin()->text(), "注销");
    testing_support::saveScreenshot(rig->nav, QStringLiteral("login_road_2_hall"));
}

TEST_F(LoginViewTest, ScreenshotsAtBothSizes) {
    for (QSize size : {QSize(980, 640), QSize(800, 480)}) {
        rig.reset();
        rig = std::make_unique<ScreenRig>(size);
        const QString suffix = size.width() == 800 ? QStringLiteral("_800x480") : QString();
        lmLoginView* v = open();
        testing_support::saveScreenshot(rig->nav, "login_form_free" + suffix);
        type(v, QStringLiteral("会员小王"), QStringLiteral("secret"));
        v->userpassInput()->setText(QString());
        v->btLoginHandle();
        testing_support::saveScreenshot(rig->nav, "login_form_nopassword" + suffix);
        // The form fits inside the screen at this size.
        const QRect form = v->loginButton()->geometry().translated(
            v->loginButton()->parentWidget()->mapTo(v, QPoint()));
        EXPECT_TRUE(v->rect().contains(form)) << form.x() << "," << form.y();
        server.route(kSignOnPath, held());
        v->userpassInput()->setText(QStringLiteral("secret"));
        v->btLoginHandle();
        testing_support::saveScreenshot(rig->nav, "login_busy_login" + suffix);
        v->btBackHandle();
    }
}

} // namespace
