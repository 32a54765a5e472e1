// The room entry screen on the navigator: its states on screen, the Back key, and the screens
// it opens.
#include "EntryFixture.h"

#include "fixtures/Screenshot.h"
#include "fixtures/TestStage.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Stage.h"
#include "platform/ui/View.h"
#include "views/EntryWidgets.h"
#include "views/LorimoView.h"
#include "views/Screens.h"
#include "views/lmLoginConnectView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

class StubHall final : public View {};

class EntryScreen : public EntryTest {
protected:
    EntryScreen() {
        screens::registerAll();
        ViewNavigator::registerScreen(ScreenId::Hall, [] { return new StubHall; });
    }
    ~EntryScreen() override {
        PopUpManager::setStage(nullptr);
        stageWidget.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void open(QSize size = {980, 640}) {
        nav = testing_support::openStage(stageWidget, size);
        view = qobject_cast<lmLoginConnectView*>(
            nav->pushView(ScreenId::RoomEntry, QVariant::fromValue<quint32>(kRoom)));
        ASSERT_TRUE(view);
    }
    [[nodiscard]] ScreenId activeId() const {
        return nav->activeView() ? nav->activeView()->screenId() : ScreenId::Help;
    }
    void shot(const QString& name) {
        QCoreApplication::processEvents();
        testing_support::saveScreenshot(stageWidget.get(), name);
    }

    std::unique_ptr<QWidget> stageWidget;
    ViewNavigator* nav = nullptr;
    QPointer<lmLoginConnectView> view;
};

TEST_F(EntryScreen, TheGuestFormDrivesTheController) {
    answerGuest(R"({"Flag":100,"Nick":"快乐的鱼"})");
    open();
    ASSERT_TRUE(waitWebCalls(1));
    EXPECT_EQ(view->userName->text(), QString::fromUtf8("快乐的鱼"));
    EXPECT_TRUE(view->userName->isVisible());
    EXPECT_TRUE(view->sexSwitch->isChecked());
    EXPECT_FALSE(view->retryButton->isVisible());
    QTest::mouseClick(view->sexSwitch, Qt::LeftButton);
    EXPECT_FALSE(view->controller()->male());
    view->userName->setText(QString::fromUtf8("改过的"));
    answerGuest(R"({"Flag":100,"Uin":5,"Nick":"改过的","SessionKey":"k"})");
    QTest::mouseClick(view->enterButton, Qt::LeftButton);
    EXPECT_FALSE(view->enterButton->isVisible());
    ASSERT_TRUE(waitWebCalls(2));
    EXPECT_EQ(json::writeText(webCalls()[1]),
              QString::fromUtf8(R"({"Tag":"SaveGuest","GuestInfo":{"Gender":2,"Nick":"改过的"}})"));
}

TEST_F(EntryScreen, ServerTextsAreShownAsPlainText) {
    storeMember(QStringLiteral("sk"));
    open();
    fail("105", "<b>密码</b>");
    EXPECT_EQ(view->passLabel->text(), "<b>密码</b>");
    EXPECT_EQ(view->passLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(view->passText->echoMode(), QLineEdit::Password);
    view->passText->setText(QStringLiteral("pw"));
    QTest::mouseClick(view->passEnterButton, Qt::LeftButton);
    EXPECT_EQ(transport()->args.pwd, "pw");
    fail("999", "<i>no</i>");
    EXPECT_EQ(view->loginStatusLabel->text(), "<i>no</i>");
    EXPECT_EQ(view->loginStatusLabel->textFormat(), Qt::PlainText);
}

TEST_F(EntryScreen, SuccessLeavesOnlyTheRoomScreen) {
    storeMember(QStringLiteral("sk"));
    open();
    succeed(7);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view);
    EXPECT_EQ(nav->length(), 1);
    EXPECT_EQ(activeId(), ScreenId::Room);
    EXPECT_FALSE(nav->activeView()->data().isValid());
}

TEST_F(EntryScreen, BackReturnsToTheHallAndALateSuccessOpensNothing) {
    storeMember(QStringLiteral("sk"));
    open();
    QPointer<FakeRoomTransport> t = transport();
    QTest::keyClick(stageWidget->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(nav->length(), 1);
    EXPECT_EQ(activeId(), ScreenId::Hall);
    EXPECT_FALSE(t->open);
    t->deliver(R"({"cmd":"LOGIN_SUCESS","uin":7})");
    EXPECT_EQ(activeId(), ScreenId::Hall);
    EXPECT_EQ(nav->length(), 1);
    // The screen let go of the Back key.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view);
    EXPECT_FALSE(KeyRouter::instance().dispatchBack());
}

TEST_F(EntryScreen, Screens) {
    for (QSize size : {QSize(980, 640), QSize(800, 480)}) {
        const QString sfx = size.width() == 800 ? QStringLiteral("_800x480") : QString();
        StoredUser::remove();
        answerGuest(R"({"Flag":100,"Nick":"快乐的小鱼"})");
        open(size);
        ASSERT_TRUE(http.waitFor([&] { return !view->userName->text().isEmpty(); }));
        shot(QStringLiteral("entry_room_visitorlogin") + sfx);
        answerGuest(R"({"Flag":100,"Uin":5,"Nick":"快乐的小鱼","SessionKey":"k"})");
        QTest::mouseClick(view->enterButton, Qt::LeftButton);
        shot(QStringLiteral("entry_room_userlogin") + sfx);
        ASSERT_TRUE(http.waitFor([&] { return transport() != nullptr; }));
        fail("105", "本房间已加密，请输入房间密码");
        shot(QStringLiteral("entry_room_loginpass") + sfx);
        QTest::mouseClick(view->passEnterButton, Qt::LeftButton);
        for (int i = 0; i < 4; ++i)
            closed();
        ASSERT_EQ(view->controller()->_loginStatus, QString::fromUtf8("进入房间错误"));
        shot(QStringLiteral("entry_room_loginfail") + sfx);
        QTest::mouseClick(view->retryButton, Qt::LeftButton);
        closed(false);
        shot(QStringLiteral("entry_room_loginneterror") + sfx);
        nav->popAll();
        transports.clear();
        PopUpManager::setStage(nullptr);
        stageWidget.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
