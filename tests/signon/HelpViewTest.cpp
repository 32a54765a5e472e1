// The help tour: page physics, dots, the end button of the first start, the back button of a
// tour opened from the hall.
#include "ScreenRig.h"
#include "component/CustomImageButton.h"
#include "fixtures/FakeNativeService.h"
#include "fixtures/FakeTime.h"
#include "fixtures/Screenshot.h"
#include "native/ServiceExtension.h"
#include "platform/ui/KeyRouter.h"
#include "views/lmHallView.h"
#include "views/lmNewHelpView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

using Move = lmNewHelpView::Move;

TEST(HelpTourPhysics, AReleaseTurnsOrSpringsBackAtTheSpeedOfTheDrag) {
    struct Case {
        const char* name;
        int start;
        double distance;
        qint64 durationMs;
        int page;
        double seconds;
    };
    const Case cases[] = {
        {"quick drag to the left", 0, -200, 100, 1, 0.324},
        {"slow drag to the left", 0, -100, 1000, 1, 7.08},
        {"quick drag to the right", 3, 300, 200, 2, (1280 - 300) / 1500.0 * 0.6},
        {"tap", 2, 0, 150, 2, 0.18},
        {"right on the first page", 0, 50, 300, 0, 0.18},
        {"left on the last page", 5, -50, 300, 5, 0.18},
        {"one pixel to the left", 1, -1, 1, 2, 1279 / 1000.0 * 0.6},
        // Release in the press's millisecond: counted as 1 ms, a finite, very fast move.
        {"same millisecond", 0, -30, 0, 1, 1250 / 30000.0 * 0.6},
        {"same millisecond, no movement", 4, 0, 0, 4, 0.18},
        // A crawl would animate for hours; it is cut at ten seconds.
        {"one pixel over ten seconds", 0, -1, 10000, 1, 10.0},
        {"drag longer than the page", 1, -1500, 500, 2, 220 / 3000.0 * 0.6},
    };
    for (const Case& c : cases) {
        const Move m = lmNewHelpView::releaseDecision(c.distance, c.durationMs, 1280, c.start, 6);
        EXPECT_EQ(m.page, c.page) << c.name;
        EXPECT_NEAR(m.seconds, c.seconds, 1e-9) << c.name;
    }
    // moveTo's own rule: out of range or an infinite time stays where it is.
    EXPECT_EQ(lmNewHelpView::moveDecision(-1, 0.5, 3, 5).page, 3);
    EXPECT_EQ(lmNewHelpView::moveDecision(5, 0.5, 3, 5).page, 3);
    const Move inf = lmNewHelpView::moveDecision(2, std::numeric_limits<double>::infinity(), 3, 5);
    EXPECT_EQ(inf.page, 3);
    EXPECT_DOUBLE_EQ(inf.seconds, 0.18);
    EXPECT_DOUBLE_EQ(lmNewHelpView::moveDecision(4, 0.3, 3, 5).seconds, 0.18);
}

TEST(HelpTourPhysics, DotsAreCentredAboveTheBottomBand) {
    EXPECT_EQ(lmNewHelpView::dotCentres({1280, 720}, 6).first(), QPoint(577, 680));
    EXPECT_EQ(lmNewHelpView::dotCentres({1280, 720}, 5).first(), QPoint(590, 680));
    EXPECT_EQ(lmNewHelpView::dotCentres({980, 640}, 6).last(), QPoint(427 + 125, 600));
}

class HelpViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig = std::make_unique<ScreenRig>();
        countHall();
    }
    void TearDown() override { rig.reset(); }

    void countHall() {
        ViewNavigator::registerScreen(ScreenId::Hall, [this] {
            ++hallsOpened;
            return new HallStandIn;
        });
    }

    // The shell's first screen when the native service says help is due.
    lmNewHelpView* openFirstStart() {
        native->setAnswer("isNeedHelp", true);
        if (!ServiceExtension::getInstance().isNeedHelp())
            return nullptr;
        return rig->open<lmNewHelpView>(ScreenId::Help, QVariant::fromValue(ScreenId::Hall));
    }
    // The hall's help button.
    lmNewHelpView* openFromHall() {
        return rig->open<lmNewHelpView>(ScreenId::Help, QVariant::fromValue(ScreenId::Hall), true);
    }

    // The strip settles at once where its running move would end.
    static void settle(lmNewHelpView* v) {
        if (QPropertyAnimation* a = v->pageAnimation())
            a->setCurrentTime(a->duration());
    }

    static QList<quint32> dotColours(lmNewHelpView* v) {
        const QImage shot = v->grab().toImage();
        QList<quint32> colours;
        for (QPoint c : lmNewHelpView::dotCentres(v->stageSize(), v->pageCount()))
            colours.append(shot.pixel(c) & 0xFFFFFF);
        return colours;
    }

    // A drag on the strip, in screen coordinates, with the clock moved between press and release.
    void drag(lmNewHelpView* v, QPoint from, QPoint to, qint64 ms) {
        QWidget* strip = v->container();
        QTest::mousePress(strip, Qt::LeftButton, {}, strip->mapFrom(v, from));
        time.advance(ms);
        QMouseEvent move(QEvent::MouseMove, QPointF(strip->mapFrom(v, to)),
                         QPointF(v->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(strip, &move);
        lastFollow = v->container()->x();
        QTest::mouseRelease(strip, Qt::LeftButton, {}, strip->mapFrom(v, to));
    }

    FakeTime time;
    FakeNativeRig bridge;
    FakeNativeContext*& native = bridge.native;
    std::unique_ptr<ScreenRig> rig;
    int hallsOpened = 0;
    int lastFollow = 0;
};

TEST_F(HelpViewTest, TheFirstStartHasSixDotsAnEndPageAndNoBackButton) {
    lmNewHelpView* v = openFirstStart();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->pageCount(), 6);
    EXPECT_EQ(v->backbtnGroup(), nullptr);
    EXPECT_EQ(v->container()->size(), QSize(6 * 980, 640));
    EXPECT_EQ(lmNewHelpView::dotCentres(v->stageSize(), 6).first(), QPoint(427, 600));
    EXPECT_EQ(dotColours(v),
              (QList<quint32>{0xFFAF31, 0xCCCCCC, 0xCCCCCC, 0xCCCCCC, 0xCCCCCC, 0xCCCCCC}));
    // The end button sits centred on the sixth page.
    const QRect end = v->endButtonRect();
    ASSERT_FALSE(end.isEmpty());
    EXPECT_EQ(end.center().x() / 980, 5);
    EXPECT_NEAR(end.center().x() - 5 * 980, 490, 1);
    EXPECT_NEAR(end.center().y(), 320, 1);

    v->moveTo(2);
    EXPECT_EQ(v->currentFlag(), 2);
    settle(v);
    EXPECT_EQ(v->container()->pos(), QPoint(-2 * 980, 0));
    EXPECT_EQ(dotColours(v)[2], 0xFFAF31u);
    EXPECT_EQ(dotColours(v)[0], 0xCCCCCCu);
}

TEST_F(HelpViewTest, TheStripFollowsTheFingerAndSettlesOnTheNextPage) {
    lmNewHelpView* v = openFromHall();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->pageCount(), 5);
    drag(v, {600, 300}, {400, 300}, 100);
    EXPECT_EQ(lastFollow, -200);
    EXPECT_EQ(v->currentFlag(), 1);
    ASSERT_TRUE(v->pageAnimation());
    // 200 px in 100 ms on a 980 px stage: (980 - 200) / 2000 s, times 0.6.
    EXPECT_EQ(v->pageAnimation()->duration(), 234);
    EXPECT_EQ(v->pageAnimation()->easingCurve().type(), QEasingCurve::OutCirc);
    EXPECT_EQ(v->pageAnimation()->endValue().toPoint(), QPoint(-980, 0));

    // A press while the strip moves stops the move; the strip is the finger's again.
    QPointer<QPropertyAnimation> running = v->pageAnimation();
    QTest::mousePress(v->container(), Qt::LeftButton, {},
                      v->container()->mapFrom(v, QPoint(500, 300)));
    EXPECT_FALSE(running && running->state() == QAbstractAnimation::Running);
    EXPECT_EQ(v->pageAnimation(), nullptr);
    time.advance(50);
    QTest::mouseRelease(v->container(), Qt::LeftButton, {},
                        v->container()->mapFrom(v, QPoint(500, 300)));
    // A tap springs back to the page on show.
    EXPECT_EQ(v->currentFlag(), 1);
    ASSERT_TRUE(v->pageAnimation());
    EXPECT_EQ(v->pageAnimation()->duration(), 180);
    EXPECT_EQ(v->pageAnimation()->endValue().toPoint(), QPoint(-980, 0));

    // A swipe to the right from the first page springs back.
    v->moveTo(0);
    settle(v);
    drag(v, {300, 300}, {500, 300}, 100);
    EXPECT_EQ(v->currentFlag(), 0);
    EXPECT_EQ(v->pageAnimation()->duration(), 180);
    EXPECT_EQ(hallsOpened, 0);
}

TEST_F(HelpViewTest, OnlyATapThatBeganOnTheEndButtonEndsTheTour) {
    lmNewHelpView* v = openFirstStart();
    ASSERT_TRUE(v);
    v->moveTo(5, 0);
    settle(v);
    ASSERT_EQ(v->container()->x(), -5 * 980);
    const QPoint button = v->endButtonRect().center() - QPoint(5 * 980, 0);

    // A swipe that starts on the button turns no page (it is the last) and ends nothing.
    QTest::mousePress(v->container(), Qt::LeftButton, {}, v->container()->mapFrom(v, button));
    EXPECT_DOUBLE_EQ(v->endButtonOpacity(), 0.6);
    time.advance(120);
    QTest::mouseRelease(v->container(), Qt::LeftButton, {},
                        v->container()->mapFrom(v, button + QPoint(60, 0)));
    EXPECT_DOUBLE_EQ(v->endButtonOpacity(), 1.0);
    EXPECT_EQ(v->currentFlag(), 4);
    v->moveTo(5, 0);
    settle(v);
    // A tap elsewhere on the end page afterwards does not end it either.
    drag(v, {120, 120}, {120, 120}, 80);
    EXPECT_EQ(v->currentFlag(), 5);
    EXPECT_EQ(rig->nav->activeView(), v);
    EXPECT_EQ(hallsOpened, 0);

    // A tap on the button, moving less than 10 px, does.
    settle(v);
    drag(v, button, button + QPoint(-9, 2), 90);
    EXPECT_TRUE(rig->onlyHall());
    EXPECT_EQ(hallsOpened, 1);
}

TEST_F(HelpViewTest, TheBackButtonEndsATourFromTheHallOnce) {
    lmNewHelpView* v = openFromHall();
    ASSERT_TRUE(v);
    auto* back = qobject_cast<QAbstractButton*>(v->backbtnGroup());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(back->pos(), QPoint(20, 20));
    EXPECT_TRUE(v->endButtonRect().isEmpty());
    EXPECT_EQ(dotColours(v), (QList<quint32>{0xFFAF31, 0xCCCCCC, 0xCCCCCC, 0xCCCCCC, 0xCCCCCC}));
    EXPECT_EQ(lmNewHelpView::dotCentres(v->stageSize(), 5).first(), QPoint(440, 600));

    // The tour leaves the Back key to the platform.
    EXPECT_FALSE(KeyRouter::instance().dispatchBack());
    EXPECT_EQ(rig->nav->activeView(), v);

    // Pressed, the disc is darker.
    const QPoint centre = back->rect().center();
    const QRgb idle = back->grab().toImage().pixel(centre.x(), 8);
    QTest::mousePress(back, Qt::LeftButton, {}, QPoint(centre.x(), 8));
    const QRgb pressed = back->grab().toImage().pixel(centre.x(), 8);
    EXPECT_LT(qGray(pressed), qGray(idle));
    QTest::mouseRelease(back, Qt::LeftButton, {}, QPoint(centre.x(), 8));
    EXPECT_TRUE(rig->onlyHall());
    EXPECT_FALSE(back->isEnabled());
    QTest::mouseDClick(back, Qt::LeftButton);
    QTest::mouseClick(back, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(hallsOpened, 1);
    EXPECT_TRUE(rig->onlyHall());
}

TEST_F(HelpViewTest, TheHallsHelpButtonOpensTheTourWithABackButtonThatReturns) {
    rig = std::make_unique<ScreenRig>(QSize(980, 640), true);
    auto* hall = rig->open<lmHallView>(ScreenId::Hall, true);
    ASSERT_TRUE(hall);
    QTest::mouseClick(hall->btHelp(), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* v = rig->active<lmNewHelpView>();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->pageCount(), 5);
    ASSERT_TRUE(v->backbtnGroup());
    QTest::mouseClick(v->backbtnGroup(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig->active<lmHallView>());
    EXPECT_EQ(rig->nav->length(), 1);
}

TEST_F(HelpViewTest, Screenshots) {
    for (QSize size : {QSize(980, 640), QSize(800, 480)}) {
        rig.reset();
        rig = std::make_unique<ScreenRig>(size);
        countHall();
        const QString suffix = size.width() == 800 ? QStringLiteral("_800x480") : QString();
        lmNewHelpView* v = openFirstStart();
        ASSERT_TRUE(v);
        testing_support::saveScreenshot(rig->nav, "help_page0_firststart" + suffix);
        // Halfway through a drag, two pages show side by side.
        QTest::mousePress(v->container(), Qt::LeftButton, {}, QPoint(size.width() * 3 / 4, 200));
        QMouseEvent move(QEvent::MouseMove, QPointF(size.width() / 4, 200),
                         QPointF(v->mapToGlobal(QPoint(size.width() / 4, 200))), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(v->container(), &move);
        testing_support::saveScreenshot(rig->nav, "help_drag_firststart" + suffix);
        QTest::mouseRelease(v->container(), Qt::LeftButton, {}, QPoint(size.width() / 4, 200));
        v->moveTo(5, 0);
        settle(v);
        testing_support::saveScreenshot(rig->nav, "help_end_firststart" + suffix);
        rig->nav->popAll();
        flushDeletes();

        v = openFromHall();
        for (int page : {1, 2, 3, 4}) {
            v->moveTo(page, 0);
            settle(v);
            testing_support::saveScreenshot(rig->nav,
                                            QStringLiteral("help_page%1_hall").arg(page) + suffix);
        }
    }
}

} // namespace
