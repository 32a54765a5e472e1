/*
 * Drives a SlideBar through presses, moves and releases on fake time and checks where the strip
 * goes and which events it sends. While the button is held, a frame timer sends SLIDING events;
 * ending a swipe with some travel sends one SLIDE_TO, changes the current item and starts a tween
 * to the new resting place. The rig builds the bar, feeds it mouse events and records each event
 * along with the bar's current item at that moment. The last test takes screenshots of a drag from
 * start to settled.
 */
#include "component/SlideBar.h"
#include "event/SlideEvent.h"

#include "StateSheet.h"
#include "fixtures/FakeTime.h"
#include "fixtures/Screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>

#include <memory>
#include <vector>

namespace {

const QStringList kPanes = {QStringLiteral("用户列表"), QStringLiteral("礼物"),
                            QStringLiteral("道具"), QStringLiteral("印章"),
                            QStringLiteral("小喇叭")};

struct Seen {
    QString type;
    int index;
    int prevIndex;
    double percent;
    // The bar's currentFlag() read inside the listener, which shows whether an event came before
    // or after the current item changed.
    int flagAtDispatch;
};

// A bar of five panes at width 980 with the second current, on fake time, recording what it
// dispatches.
struct Rig {
    // Declared before the bar so that fake time is in place when the bar is built and is still
    // there when it is destroyed.
    FakeTime time;
    std::unique_ptr<SlideBar> bar = std::make_unique<SlideBar>(nullptr, 1.0);
    QObject owner;
    std::vector<Seen> seen;

    explicit Rig(int start = 1) {
        bar->resize(980, 50);
        bar->setup(980, 50, kPanes, start);
        // Listening starts after setup(), so only events caused by a test are recorded.
        for (const QString& type : {SlideEvent::SLIDING, SlideEvent::SLIDE_TO}) {
            bar->dispatcher().listen<SlideEvent>(type, &owner, [this](SlideEvent& e) {
                seen.push_back({e.type(), e.index, e.prevIndex, e.percent, bar->currentFlag()});
            });
        }
    }

    void mouse(QEvent::Type type, double x, double y = 25) {
        // Follows Qt's convention: a move has no causing button but reports the left one as held,
        // while a release names the left button and reports none as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent e(type, QPointF(x, y), bar->mapToGlobal(QPointF(x, y)), button, held,
                      Qt::NoModifier);
        // Goes straight to the bar whatever the position, so points outside it arrive too, as they
        // do for a widget that holds the mouse during a drag.
        QApplication::sendEvent(bar.get(), &e);
    }
    void press(double x, double y = 25) { mouse(QEvent::MouseButtonPress, x, y); }
    void move(double x, double y = 25) { mouse(QEvent::MouseMove, x, y); }
    void release(double x, double y = 25) { mouse(QEvent::MouseButtonRelease, x, y); }

    [[nodiscard]] std::vector<Seen> of(const QString& type) const {
        std::vector<Seen> out;
        for (const auto& s : seen)
            if (s.type == type)
                out.push_back(s);
        return out;
    }
};

double centred(int n) {
    // Strip position that puts item n in the middle of 980, with items 441 wide: the margin is
    // (980 - 441) / 2 = 269.5, so item 0 rests at 269.5, item 1 at -171.5 and item 4 at -1494.5.
    return -n * 441.0 + (980.0 - 441.0) / 2;
}

} // namespace

TEST(SlideBar, LaysOutFivePanesWithTheStartItemCentred) {
    Rig rig;
    EXPECT_DOUBLE_EQ(rig.bar->moveW(), 441);
    EXPECT_DOUBLE_EQ(rig.bar->stripX(), -171.5);
    // In the strip's own coordinates: five items make 2205, plus a margin of 269.5 at either end,
    // 2744 in total. The margins let the first and last item be grabbed from the empty space
    // beside them.
    EXPECT_EQ(rig.bar->hitRect(), QRectF(-269.5, 0, 2744, 50));
    EXPECT_EQ(rig.bar->clipRect(), QRectF(10, 0, 960, 50));
    EXPECT_EQ(rig.bar->currentFlag(), 1);
    ASSERT_EQ(rig.bar->labels().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const QLabel* label = rig.bar->labels()[static_cast<size_t>(i)];
        EXPECT_EQ(label->text(), kPanes[i]);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // The labels cover the strip, so without this they would receive the presses in place of
        // the bar.
        EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Label i starts at i x moveW in the strip (whole pixels on screen).
        EXPECT_NEAR(label->mapTo(rig.bar.get(), QPoint(0, 0)).x(), -171.5 + i * 441, 1.0);
        EXPECT_NEAR(label->width(), 441, 1);
    }
    // The default start is the first item.
    Rig first(0);
    EXPECT_DOUBLE_EQ(first.bar->stripX(), 269.5);
}

// Every drag moves one item by the sign of its travel; the ends spring back.
TEST(SlideBar, ReleaseMovesOneItemByTheSignOfTheTravel) {
    struct Case {
        const char* name;
        int start;
        double travel;
        qint64 heldMs;
        int index;
    };
    // Negative travel goes to the next item, positive to the previous one, and the distance does
    // not matter: -1 and -900 both lead from 1 to 2. The cases held for 0 ms end before a frame
    // has run, so the travel has to count without one. At the ends the index stays in 0 to 4, and
    // SLIDE_TO is still sent with index equal to prevIndex.
    const Case cases[] = {
        {"one pixel left", 1, -1, 120, 2},
        {"right", 1, 30, 200, 0},
        {"further than an item, left", 1, -900, 400, 2},
        {"same millisecond, left", 1, -40, 0, 2},
        {"same millisecond, right", 3, 40, 0, 2},
        {"past the last item", 4, -80, 100, 4},
        {"past the first item", 0, 80, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.start);
        rig.press(500);
        // Stops halfway, so the rest of the travel comes only with the release position.
        rig.move(500 + c.travel / 2);
        rig.time.advance(c.heldMs);
        rig.release(500 + c.travel);
        const auto slid = rig.of(SlideEvent::SLIDE_TO);
        ASSERT_EQ(slid.size(), 1u);
        EXPECT_EQ(slid[0].index, c.index);
        EXPECT_EQ(slid[0].prevIndex, c.start);
        // Dispatched before the bar moves its current item.
        EXPECT_EQ(slid[0].flagAtDispatch, c.start);
        EXPECT_EQ(rig.bar->currentFlag(), c.index);
        EXPECT_FALSE(rig.bar->mouseDown());
        ASSERT_NE(rig.bar->tween(), nullptr);
        // For a move to item 2 the tween ends at -882 + 269.5 = -612.5; at an end item it leads
        // back to where the strip started.
        EXPECT_EQ(rig.bar->tween()->endValue().toDouble(), centred(c.index));
        EXPECT_EQ(rig.bar->tween()->duration(), 300);
        EXPECT_EQ(rig.bar->tween()->easingCurve().type(), QEasingCurve::OutBack);
        // The frame timer has to stop with the swipe, or SLIDING events would go on during the
        // tween.
        EXPECT_EQ(rig.time.activeTimers(), 0);
    }
}

TEST(SlideBar, NoTravelOrAPressElsewhereDoesNothing) {
    {
        Rig rig;
        rig.press(500);
        rig.time.advance(50);
        rig.release(500);
        EXPECT_TRUE(rig.of(SlideEvent::SLIDE_TO).empty());
        EXPECT_EQ(rig.bar->tween(), nullptr);
        EXPECT_DOUBLE_EQ(rig.bar->stripX(), -171.5);
        EXPECT_EQ(rig.bar->currentFlag(), 1);
    }
    {
        // A press in the padding outside the strip's window, then a release over the strip.
        Rig rig;
        // The window runs from x = 10 to 970, so 5 lies outside it. As no swipe has begun, both
        // releases below must be ignored and no frame may fire.
        rig.press(5);
        EXPECT_FALSE(rig.bar->mouseDown());
        rig.release(300);
        rig.release(700);
        rig.time.advance(100);
        EXPECT_TRUE(rig.seen.empty());
        EXPECT_EQ(rig.bar->currentFlag(), 1);
    }
}

TEST(SlideBar, AStartPastTheEndOrAnEmptyStripIsSafe) {
    // Only items 0 to 4 exist, so 7 is brought back to 4.
    Rig rig(7);
    EXPECT_EQ(rig.bar->currentFlag(), 4);
    EXPECT_DOUBLE_EQ(rig.bar->stripX(), centred(4));
    // No items: the strip can still be grabbed, but a swipe has nothing to settle on.
    rig.bar->setup(980, 50, {});
    rig.press(500);
    rig.move(450);
    rig.release(450);
    EXPECT_FALSE(rig.bar->mouseDown());
    EXPECT_TRUE(rig.of(SlideEvent::SLIDE_TO).empty());
    EXPECT_EQ(rig.bar->tween(), nullptr);
}

TEST(SlideBar, SlidingFiresEveryFrameWithTheUncappedTravel) {
    Rig rig;
    rig.press(950);
    // One frame every 16 ms: 160 / 16 = 10 events, with percent 0 as long as the pointer rests.
    rig.time.advance(160); // ten frames without movement
    auto sliding = rig.of(SlideEvent::SLIDING);
    ASSERT_EQ(sliding.size(), 10u);
    for (const auto& s : sliding) {
        EXPECT_EQ(s.index, 1);
        EXPECT_EQ(s.percent, 0);
    }
    // Two item widths to the left: percent 2, and the strip follows the finger freely.
    rig.move(950 - 882);
    rig.time.advance(16);
    sliding = rig.of(SlideEvent::SLIDING);
    ASSERT_EQ(sliding.size(), 11u);
    // percent is the travel in item widths, positive to the left: 882 / 441 = 2. It is not limited
    // to 1, although the release moves a single item.
    EXPECT_DOUBLE_EQ(sliding.back().percent, 2.0);
    EXPECT_DOUBLE_EQ(rig.bar->stripX(), -171.5 - 882);
    rig.release(950 - 882);
    // Still one item only, and no frames after the release.
    ASSERT_EQ(rig.of(SlideEvent::SLIDE_TO).size(), 1u);
    EXPECT_EQ(rig.of(SlideEvent::SLIDE_TO)[0].index, 2);
    // Time enough for six more frames if the timer were still running.
    rig.time.advance(100);
    EXPECT_EQ(rig.of(SlideEvent::SLIDING).size(), 11u);
}

TEST(SlideBar, LeavingTheStripWhilePressedEndsTheSwipe) {
    Rig rig;
    rig.press(500);
    rig.time.advance(32);
    // The bar is 50 high, so y = 80 is outside and ends the swipe like a release, with the 80
    // pixels travelled to the left leading to item 2.
    rig.move(420, 80); // below the bar, the button still held
    EXPECT_FALSE(rig.bar->mouseDown());
    const auto slid = rig.of(SlideEvent::SLIDE_TO);
    ASSERT_EQ(slid.size(), 1u);
    EXPECT_EQ(slid[0].index, 2);
    // The release that follows is not a second swipe.
    rig.release(300, 80);
    EXPECT_EQ(rig.of(SlideEvent::SLIDE_TO).size(), 1u);
    // A press during the tween stops it: the finger takes over from where the strip is.
    QPointer<QPropertyAnimation> tween = rig.bar->tween();
    ASSERT_TRUE(tween);
    rig.press(500);
    EXPECT_TRUE(!tween || tween->state() != QAbstractAnimation::Running);
    EXPECT_TRUE(rig.bar->mouseDown());
    rig.release(500);
}

TEST(SlideBarScreens, RoomPanesStrip) {
    for (double s : {1.0, 0.75}) {
        FakeTime time;
        SlideBar bar(nullptr, s);
        // The cast drops the fraction: at 0.75 the bar is 735 x 37, from 37.5.
        const QSize size(static_cast<int>(980 * s), static_cast<int>(50 * s));
        bar.resize(size);
        bar.setup(size.width(), size.height(), kPanes, 1);
        bar.show();
        QApplication::processEvents();
        testing_support::saveScreenshot(&bar, QStringLiteral("controls_slidebar_start") +
                                                  StateSheet::suffix(s));
        // Mid-drag, a third of an item to the left.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(size.width() / 2.0, 20),
                          bar.mapToGlobal(QPointF(size.width() / 2.0, 20)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &press);
        // Taken from the bar's own item width, so the drag covers the same share of an item at
        // both scales: 441 / 3 = 147 pixels at scale 1.
        const double x = size.width() / 2.0 - bar.moveW() / 3;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 20), bar.mapToGlobal(QPointF(x, 20)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
        // Runs one frame, so the picture is taken after the bar has handled the drag.
        time.advance(16);
        testing_support::saveScreenshot(&bar, QStringLiteral("controls_slidebar_dragging") +
                                                  StateSheet::suffix(s));
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 20),
                            bar.mapToGlobal(QPointF(x, 20)), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&bar, &release);
        // Settled on the next item.
        bar.tween()->setCurrentTime(300);
        testing_support::saveScreenshot(&bar, QStringLiteral("controls_slidebar_settled") +
                                                  StateSheet::suffix(s));
        EXPECT_EQ(bar.currentFlag(), 2);
    }
}
