// The dice button and the shake detector: resting geometry, the roll and its one command, the
// shake rule, re-arming, and leaving the stage while the dice spins.
#include "UnitRig.h"

#include "fixtures/Screenshot.h"
#include "utils/Shake.h"

#include <QLabel>

namespace {

TEST(ShakeEventTest, CarriesItsKindAndACopyKeepsIt) {
    ShakeEvent e(ShakeEvent::SHAKE, ShakeEvent::OPTSHAKE);
    EXPECT_EQ(ShakeEvent::SHAKE, QStringLiteral("shake"));
    EXPECT_EQ(ShakeEvent::OPTCLICK, 1u);
    EXPECT_EQ(ShakeEvent::OPTSHAKE, 2u);
    const auto copy = e.clone();
    EXPECT_EQ(copy->type(), QStringLiteral("shake"));
    EXPECT_EQ(copy->_shakeKind, ShakeEvent::OPTSHAKE);
}

// Coordinates count from the button's centre, so the dice's left and top edges are negative.
TEST(DiceGeometryTest, RestingDiceIsASquareInTheUpperTwoThirds) {
    struct Row {
        QSize button;
        quint32 side;
        double x;
        double y;
    };
    // 80 x 80: two thirds of the height is 53.33, the side its whole part 53, and the spare 0.33
    // is halved above and below, so y is -(40 - 0.17) = -39.83. 60 x 120: the two thirds are 80
    // high, so the width 60 limits the side, and y is -(60 - 20 / 2) = -50.
    for (const Row& r : {Row{{80, 80}, 53, -26.5, -(40 - (80.0 * 2 / 3 - 53) / 2)},
                         Row{{60, 120}, 60, -30, -50}}) {
        SCOPED_TRACE(r.button.width());
        ktv_Chat chat;
        DiceButton b(nullptr, 1, &chat);
        b.resize(r.button);
        b.show();
        EXPECT_EQ(b._dice_width, r.side);
        EXPECT_EQ(b._dice_height, r.side);
        EXPECT_DOUBLE_EQ(b._dice_x, r.x);
        EXPECT_DOUBLE_EQ(b._dice_y, r.y);
        EXPECT_EQ(b.diceRect(), QRectF(r.x, r.y, r.side, r.side));
        // The highlight: the resting square, centred on the button's centre.
        EXPECT_EQ(b.highlightRect(), QRectF(-(r.side / 2.0), -(r.side / 2.0), r.side, r.side));
        EXPECT_EQ(b.container()->geometry(), QRect(QPoint(0, 0), r.button));
    }
    // Checks the formula used in the first row against its worked-out value, so a slip there
    // cannot pass unseen.
    EXPECT_NEAR(-(40 - (80.0 * 2 / 3 - 53) / 2), -39.8333333, 1e-6);
}

// Each row from a freshly armed detector.
TEST_F(UnitTest, ShakeThresholdsAreTheExactOnes) {
    struct Row {
        double x, y, z;
        bool shake;
    };
    // x alone turns into a shake between 1.44 and 1.45, z alone between 6.0 and 6.1. y alone is
    // none even at 1.5, but 1.4 together with 0.6 on z is one. The negative rows show that a shake
    // counts in either direction.
    const Row rows[] = {
        {1.4, 0, 0, false}, {1.44, 0, 0, false}, {1.45, 0, 0, true},    {-1.5, 0, 0, true},
        {0, 1.4, 0, false}, {0, 1.4, 0.6, true}, {0, -1.4, -0.6, true}, {0, 1.5, 0, false},
        {0, 0, 6.0, false}, {0, 0, 6.1, true},   {0, 0, -6.1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << " " << r.y << " " << r.z);
        EXPECT_EQ(Shake::isShake({r.x, r.y, r.z}, Shake::DEFAULT_THRESHOLD), r.shake);
        shakes.clear();
        Shake detector;
        detector.start();
        ASSERT_TRUE(accel.started());
        accel.reading(r.x, r.y, r.z);
        EXPECT_EQ(shakes,
                  r.shake ? std::vector<quint32>{ShakeEvent::OPTSHAKE} : std::vector<quint32>{});
        // It fires once per arming: it stops listening at once.
        EXPECT_EQ(accel.started(), !r.shake);
        EXPECT_EQ(detector.isListening(), !r.shake);
        // Strong enough for a shake in either case: a row that fired has stopped listening and
        // ignores it, a row that did not fires now. Both end at one event.
        accel.reading(2, 2, 7);
        EXPECT_EQ(shakes.size(), 1u);
    }
}

TEST_F(UnitTest, AShakeRollsOnceAndTriggersDuringTheRollAreIgnored) {
    barFor(false);
    accel.reading(1.5, 0, 0);
    EXPECT_EQ(shakes, std::vector<quint32>{ShakeEvent::OPTSHAKE});
    ASSERT_TRUE(dice().isRolling());
    EXPECT_TRUE(dice().bShake());
    EXPECT_FALSE(accel.started());
    QVariantAnimation* spin = dice().tween();
    EXPECT_EQ(spin->duration(), DiceButton::SPIN_MS);
    EXPECT_EQ(spin->endValue().toDouble(), DiceButton::SPIN_TO);
    EXPECT_EQ(spin->easingCurve().type(), QEasingCurve::OutQuad);

    // A tap and a shake during the roll: same spin, same kind, nothing more sent.
    spinTo(2500);
    // OutQuad at half the time has covered 1 - 0.5 * 0.5 = 0.75 of the way.
    const double angle = dice().rotation();
    EXPECT_GT(angle, 1800); // decelerating: more than half the turns in half the time
    tap(UnitEvent::UNIT_DICE);
    EXPECT_FALSE(accel.reading(1.5, 0, 0));
    // The same animation object, not one started afresh.
    EXPECT_EQ(dice().tween(), spin);
    EXPECT_TRUE(dice().bShake());
    EXPECT_DOUBLE_EQ(dice().rotation(), angle);
    // With 0 the wait is met at once, so only the short spin after it can catch a stray command.
    EXPECT_TRUE(diceSent(0));

    // Reaching the full duration stops a Qt animation and emits its finished signal, even while it
    // is paused; the command goes out only then.
    spinTo(DiceButton::SPIN_MS);
    ASSERT_TRUE(diceSent(1));
    EXPECT_EQ(room.receivedCmd("CMD_DICE").first(), kShakenDice);
    EXPECT_FALSE(dice().isRolling());
    EXPECT_FALSE(dice().bShake());
    // Armed again: a new shake starts a new roll.
    EXPECT_TRUE(accel.started());
    accel.reading(0, 1.4, 0.6);
    ASSERT_TRUE(dice().isRolling());
    spinTo(DiceButton::SPIN_MS);
    ASSERT_TRUE(diceSent(2));
    EXPECT_EQ(room.receivedCmd("CMD_DICE").last(), kShakenDice);
}

TEST_F(UnitTest, ATapRollLeavesTheDetectorListeningOnceAndItIsArmedAgainAtTheEnd) {
    barFor(false);
    tap(UnitEvent::UNIT_DICE);
    ASSERT_TRUE(dice().isRolling());
    EXPECT_FALSE(dice().bShake());
    EXPECT_TRUE(accel.started());
    // A shake during this roll is ignored, but it uses up the arming.
    accel.reading(1.5, 0, 0);
    // Both triggers are published, though only the tap rolled; the command at the end still
    // carries the tap's "pf":false.
    EXPECT_EQ(shakes, (std::vector<quint32>{ShakeEvent::OPTCLICK, ShakeEvent::OPTSHAKE}));
    EXPECT_FALSE(dice().bShake());
    EXPECT_FALSE(accel.started());
    spinTo(DiceButton::SPIN_MS);
    ASSERT_TRUE(diceSent(1));
    EXPECT_EQ(room.receivedCmd("CMD_DICE").first(), kMemberDice);
    EXPECT_TRUE(accel.started());

    // Ended with the detector still listening: armed once, not twice.
    tap(UnitEvent::UNIT_DICE);
    // Read before the roll ends: a second start on a detector already listening would raise the
    // count.
    const int starts = accel.starts();
    spinTo(DiceButton::SPIN_MS);
    ASSERT_TRUE(diceSent(2));
    EXPECT_EQ(accel.starts(), starts);
    shakes.clear();
    accel.reading(1.5, 0, 0);
    EXPECT_EQ(shakes, std::vector<quint32>{ShakeEvent::OPTSHAKE});
    spinTo(DiceButton::SPIN_MS);
    ASSERT_TRUE(diceSent(3));
}

TEST_F(UnitTest, TheRollStretchesTheDiceAndTheEndRestsItWithAFlash) {
    barFor(false);
    DiceButton& d = dice();
    const QRectF rest = d.diceRect();
    tap(UnitEvent::UNIT_DICE);
    // While rolling, the picture fills the whole button, centred on the origin.
    EXPECT_EQ(d.diceRect(), QRectF(-d.width() / 2.0, -d.height() / 2.0, d.width(), d.height()));
    EXPECT_TRUE(d.labelGroup()->isHidden());
    EXPECT_TRUE(d.container()->testAttribute(Qt::WA_TransparentForMouseEvents));
    spinTo(DiceButton::SPIN_MS);
    EXPECT_EQ(d.diceRect(), rest);
    EXPECT_FALSE(d.labelGroup()->isHidden());
    EXPECT_FALSE(d.container()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Back to 0, not left at the angle where the spin ended.
    EXPECT_EQ(d.rotation(), 0);
    // The flash: from 1 to 0 in 0.2 s, decelerating.
    QVariantAnimation* flash = d.highlightTween();
    ASSERT_TRUE(flash);
    EXPECT_EQ(d.highlightOpacity(), 1);
    EXPECT_EQ(flash->duration(), DiceButton::HIGHLIGHT_MS);
    EXPECT_EQ(flash->easingCurve().type(), QEasingCurve::OutQuad);
    runTo(flash, DiceButton::HIGHLIGHT_MS);
    EXPECT_EQ(d.highlightOpacity(), 0);
}

TEST_F(UnitTest, LeavingTheStageDuringARollSendsNothingAndDisposesTheDetector) {
    barFor(false);
    tap(UnitEvent::UNIT_DICE);
    // A QPointer, as the test later checks that the spin itself is deleted.
    QPointer<QVariantAnimation> spin = dice().tween();
    spinTo(4000);
    // The room's leaving sequence: log-out, then the screen leaves the stage.
    chat.logout();
    leaveStage();
    EXPECT_FALSE(dice().isRolling());
    EXPECT_FALSE(accel.started());
    EXPECT_EQ(accel.open(), 0);
    EXPECT_EQ(dice().diceRect(), QRectF());
    // Whatever the stopped spin still does, its end never comes.
    if (spin)
        spin->setCurrentTime(DiceButton::SPIN_MS + 1000);
    // Runs deletions put off with deleteLater, which otherwise wait for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(spin);
    EXPECT_TRUE(diceSent(0));
    // Nor can a late tap or shake start one.
    tap(UnitEvent::UNIT_DICE);
    EXPECT_FALSE(dice().isRolling());
}

TEST_F(UnitTest, WithoutAnAccelerometerTapsStillRoll) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "sensor fails to start" : "no sensor");
        // Declared outside the branch so that the missing sensor stays in force for the whole
        // round.
        std::unique_ptr<FakeAccelerometer> none;
        if (!present)
            none = std::make_unique<FakeAccelerometer>(false);
        else
            accel.startFails = true;
        // The sensor's state is set before this call because the set-up arms the detector.
        barFor(false);
        ASSERT_TRUE(dice().shake());
        // The detector exists in both cases; a sensor that will not start counts as none.
        EXPECT_FALSE(dice().shake()->hasAccelerometer());
        EXPECT_FALSE(accel.reading(1.5, 0, 0));
        tap(UnitEvent::UNIT_DICE);
        spinTo(DiceButton::SPIN_MS);
        ASSERT_TRUE(diceSent(1));
        EXPECT_EQ(room.receivedCmd("CMD_DICE").first(), kMemberDice);
        holder.reset();
        chat.logout();
        // Emptied so that the next round's diceSent(1) counts only its own command.
        room.received.clear();
    }
}

TEST_F(UnitTest, Screens) {
    struct Size {
        const char* suffix;
        double scale;
        QSize bar;
    };
    for (const Size& s : {Size{"", 1.0, {80, 225}}, Size{"_800x480", 0.75, {60, 167}}}) {
        barFor(false);
        // barFor logs in and builds a bar of the default size; that bar is dropped and one of this
        // row's size takes its place under the same login.
        holder.reset();
        makeBar(s.scale, s.bar);
        setUp();
        tap(UnitEvent::UNIT_DICE);
        // 700 ms of the 5 s spin: 1 - 0.86 * 0.86 = 0.26 of the full angle.
        spinTo(700);
        EXPECT_FALSE(testing_support::saveScreenshot(
                         bar, QStringLiteral("dice_roll_spinning%1").arg(s.suffix))
                         .isEmpty());
        spinTo(DiceButton::SPIN_MS);
        // Holds the 0.2 s flash at its brightest; left running, it could fade before the picture
        // is taken.
        runTo(dice().highlightTween(), 0);
        EXPECT_FALSE(testing_support::saveScreenshot(
                         bar, QStringLiteral("dice_roll_highlight%1").arg(s.suffix))
                         .isEmpty());
        runTo(dice().highlightTween(), DiceButton::HIGHLIGHT_MS);
        EXPECT_FALSE(
            testing_support::saveScreenshot(bar, QStringLiteral("dice_roll_rolled%1").arg(s.suffix))
                .isEmpty());
        holder.reset();
        chat.logout();
    }
}

} // namespace
