// The platform UI glue: navigator, pop-up manager, Back-key router and tweens.
#include "platform/ui/KeyRouter.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Tween.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Records its life in a shared log.
class LogView : public View {
public:
    explicit LogView(QStringList* log)
        : m_log(log) {}
    std::function<void()> onAdded, onTransition;

protected:
    void addedToStage() override {
        m_log->append(QStringLiteral("added %1 %2").arg(screenName(screenId()), data().toString()));
        if (onAdded)
            onAdded();
    }
    void transitionEnd() override {
        m_log->append(QStringLiteral("transition %1").arg(screenName(screenId())));
        if (onTransition)
            onTransition();
    }
    void removedFromStage() override {
        m_log->append(QStringLiteral("removed %1").arg(screenName(screenId())));
    }

private:
    QStringList* m_log;
};

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class UiGlue : public ::testing::Test {
protected:
    UiGlue() {
        ViewNavigator::setDefaultTransitionMs(0);
        stage.resize(980, 640);
        nav = new ViewNavigator(&stage);
        nav->setGeometry(stage.rect());
        PopUpManager::setStage(&stage);
        for (ScreenId id : {ScreenId::Hall, ScreenId::RoomEntry, ScreenId::Room})
            ViewNavigator::registerScreen(id, [this] { return new LogView(&log); });
        stage.show();
    }
    ~UiGlue() override {
        PopUpManager::setStage(nullptr);
        flushDeletes();
    }

    QStringList log;
    QWidget stage;
    ViewNavigator* nav = nullptr;
};

TEST_F(UiGlue, PushDeliversTheTransitionEndFromTheEventLoop) {
    QSignalSpy done(nav, &ViewNavigator::viewChangeComplete);
    View* hall = nav->pushView(ScreenId::Hall, true);
    EXPECT_EQ(nav->activeView(), hall);
    EXPECT_EQ(hall->navigator(), nav);
    EXPECT_EQ(hall->geometry(), nav->rect());
    EXPECT_EQ(log, QStringList{"added lmHallView true"});
    EXPECT_EQ(done.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList{"added lmHallView true", "transition lmHallView"}));
    EXPECT_EQ(done.count(), 1);
}

TEST_F(UiGlue, PopAllLeavesAtOnceAndDeletesLater) {
    QPointer<View> hall = nav->pushView(ScreenId::Hall);
    QPointer<View> entry = nav->pushView(ScreenId::RoomEntry, 321);
    EXPECT_EQ(nav->length(), 2);
    EXPECT_FALSE(hall->isVisible());
    nav->popAll();
    // The top leaves first; both stay allocated until the event loop deletes them.
    EXPECT_EQ(log.mid(2), (QStringList{"removed lmLoginConnectView", "removed lmHallView"}));
    EXPECT_TRUE(hall && entry);
    EXPECT_EQ(entry->navigator(), nullptr);
    EXPECT_EQ(nav->activeView(), nullptr);
    flushDeletes();
    EXPECT_TRUE(!hall && !entry);
    // Neither of them heard of a transition: they were popped first.
    EXPECT_FALSE(log.join(',').contains("transition"));
}

TEST_F(UiGlue, AScreenMayReplaceItselfFromItsOwnHandler) {
    auto* hall = new LogView(&log);
    ViewNavigator::registerScreen(ScreenId::Hall, [hall] { return hall; });
    hall->onTransition = [this] {
        nav->popAll();
        nav->pushView(ScreenId::RoomEntry, 7);
    };
    nav->pushView(ScreenId::Hall);
    QCoreApplication::processEvents();
    flushDeletes();
    EXPECT_EQ(nav->length(), 1);
    ASSERT_TRUE(nav->activeView());
    EXPECT_EQ(nav->activeView()->screenId(), ScreenId::RoomEntry);
    EXPECT_EQ(log, (QStringList{"added lmHallView ", "transition lmHallView", "removed lmHallView",
                                "added lmLoginConnectView 7", "transition lmLoginConnectView"}));
}

TEST_F(UiGlue, AnUnregisteredScreenIsAnEmptyOne) {
    View* v = nav->pushView(ScreenId::Help, 1);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->screenId(), ScreenId::Help);
    EXPECT_EQ(nav->activeView(), v);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(UiGlue, TheSlideEndsOnTheNewScreen) {
    ViewNavigator::setDefaultTransitionMs(60);
    nav->pushView(ScreenId::Hall);
    QCoreApplication::processEvents();
    nav->popAll();
    View* entry = nav->pushView(ScreenId::RoomEntry, 5);
    EXPECT_TRUE(nav->isTransitioning());
    EXPECT_GT(entry->x(), 0);
    QSignalSpy done(nav, &ViewNavigator::viewChangeComplete);
    ASSERT_TRUE(done.wait(2000));
    EXPECT_EQ(entry->pos(), QPoint(0, 0));
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(log.last(), "transition lmLoginConnectView");
}

// Counts its stage calls.
class CountingPanel : public StageWidget {
public:
    int added = 0, removed = 0;

protected:
    void addedToStage() override { ++added; }
    void removedFromStage() override { ++removed; }
};

TEST_F(UiGlue, AModalPopUpSwallowsInputBelowIt) {
    nav->pushView(ScreenId::Hall);
    auto* below = new QPushButton(QStringLiteral("below"), nav->activeView());
    below->setGeometry(10, 10, 200, 100);
    below->show();
    int pressed = 0;
    QObject::connect(below, &QPushButton::clicked, [&] { ++pressed; });
    QTest::mouseClick(&stage, Qt::LeftButton, {}, QPoint(50, 50));
    // Events reach the widget under the mouse only through the window.
    QTest::mouseClick(below, Qt::LeftButton);
    ASSERT_EQ(pressed, 1);

    auto* panel = new CountingPanel;
    panel->resize(400, 250);
    ASSERT_TRUE(PopUpManager::addPopUp(panel, true));
    PopUpManager::centerPopUp(panel);
    EXPECT_EQ(panel->pos(), QPoint(290, 195));
    EXPECT_EQ(panel->added, 1);
    EXPECT_TRUE(PopUpManager::isModal(panel));
    QWidget* top = stage.childAt(50, 50);
    ASSERT_TRUE(top);
    EXPECT_NE(top, below);
    QTest::mouseClick(top, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    // The layer follows the stage.
    stage.resize(800, 480);
    EXPECT_EQ(stage.childAt(790, 470), top);

    QPointer<CountingPanel> guard(panel);
    PopUpManager::removePopUp(panel);
    PopUpManager::removePopUp(panel);
    EXPECT_EQ(panel->removed, 1);
    EXPECT_EQ(PopUpManager::count(), 0);
    EXPECT_TRUE(guard);
    flushDeletes();
    EXPECT_FALSE(guard);
    EXPECT_NE(stage.childAt(50, 50), top);
}

TEST_F(UiGlue, PopUpsStackInOrderAndComeToTheFront) {
    auto* a = new CountingPanel;
    auto* b = new CountingPanel;
    a->setGeometry(0, 0, 100, 100);
    b->setGeometry(50, 50, 100, 100);
    PopUpManager::addPopUp(a, false);
    PopUpManager::addPopUp(b, false);
    EXPECT_EQ(stage.childAt(75, 75), b);
    PopUpManager::bringToFront(a);
    EXPECT_EQ(stage.childAt(75, 75), a);
    EXPECT_EQ(PopUpManager::count(), 2);
    PopUpManager::removeAll();
    EXPECT_EQ(a->removed + b->removed, 2);
    // Without a stage nothing is shown, and nothing leaks.
    PopUpManager::setStage(nullptr);
    EXPECT_FALSE(PopUpManager::addPopUp(new QWidget, true));
}

TEST_F(UiGlue, BackGoesToListenersInOrderUntilOneConsumesIt) {
    KeyRouter& router = KeyRouter::instance();
    QStringList heard;
    QObject shell, screen;
    bool shellTakes = false;
    router.addBackListener(&shell, [&] {
        heard << "shell";
        return shellTakes;
    });
    router.addBackListener(&screen, [&] {
        heard << "screen";
        return true;
    });
    // One Escape press on the window reaches each listener once, even with a focused field
    // whose parents the event travels through.
    auto* field = new QLineEdit(&stage);
    field->show();
    stage.activateWindow();
    field->setFocus();
    QTest::keyClick(stage.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(heard, (QStringList{"shell", "screen"}));
    heard.clear();
    shellTakes = true;
    EXPECT_TRUE(router.dispatchBack());
    EXPECT_EQ(heard, QStringList{"shell"});
    // Other keys pass untouched.
    heard.clear();
    QTest::keyClick(stage.windowHandle(), Qt::Key_A);
    EXPECT_TRUE(heard.isEmpty());
    router.removeOwner(&shell);
    router.removeOwner(&screen);
    EXPECT_FALSE(router.dispatchBack());
}

TEST_F(UiGlue, ABackListenerMayDropTheOthersWhileItRuns) {
    KeyRouter& router = KeyRouter::instance();
    QStringList heard;
    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    router.addBackListener(first.get(), [&] {
        heard << "first";
        second.reset();
        return false;
    });
    router.addBackListener(second.get(), [&] {
        heard << "second";
        return true;
    });
    EXPECT_FALSE(router.dispatchBack());
    EXPECT_EQ(heard, QStringList{"first"});
    first.reset();
    EXPECT_EQ(router.listenerCount(), 0);
}

TEST_F(UiGlue, TweensReachTheirEndAndDieWithTheirTarget) {
    auto* w = new QWidget(&stage);
    w->move(0, 0);
    bool done = false;
    tween::to(w, "pos", QPoint(100, 40), 30, QEasingCurve::OutCubic, [&] { done = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    EXPECT_EQ(w->pos(), QPoint(100, 40));

    QList<int> seen;
    auto* owner = new QObject;
    tween::value(owner, 0, 10, 200, [&](const QVariant& v) { seen << v.toInt(); });
    delete owner;
    QTest::qWait(50);
    EXPECT_TRUE(seen.isEmpty() || seen.last() < 10);
}

} // namespace
