// The unit bar: its set-up, the unit taps and their refusals, the manager right read live, the
// "new" mark, leaving the stage, and its screens.
#include "UnitRig.h"

#include "fixtures/Screenshot.h"
#include "platform/ui/Stage.h"

#include <QLabel>

namespace {

TEST_F(UnitTest, SetUpWaitsOneTurnThenEnablesAMembersDiceAndArmsItsDetector) {
    for (const bool tourist : {false, true}) {
        SCOPED_TRACE(tourist ? "tourist" : "member");
        enter(tourist);
        const int startsBefore = accel.starts();
        makeBar();
        // Before the deferred call: management off, the dice in its disabled look.
        EXPECT_FALSE(bar->manaBT->isEnabled());
        EXPECT_FALSE(dice()._diceEnable());
        EXPECT_EQ(dice().dicePicture(), DiceButton::DICE_DISABLED_PICTURE);
        EXPECT_EQ(accel.open(), 0);
        setUp();
        EXPECT_EQ(dice()._diceEnable(), !tourist);
        EXPECT_EQ(dice().dicePicture(),
                  tourist ? DiceButton::DICE_DISABLED_PICTURE : DiceButton::DICE_PICTURE);
        EXPECT_EQ(dice().shake() != nullptr, !tourist);
        EXPECT_EQ(accel.started(), !tourist);
        EXPECT_EQ(accel.starts() - startsBefore, tourist ? 0 : 1);
        EXPECT_EQ(accel.open(), tourist ? 0 : 1);
        EXPECT_FALSE(bar->manaBT->isEnabled());
        holder.reset();
        chat.logout();
    }
}

// Every unit tap, as the buses and the room server see it.
TEST_F(UnitTest, UnitTapsPublishTheUnitOrARefusalAndOnlyAMembersDiceRolls) {
    const QString touristRefusal = QStringLiteral("游客不允许摇骰子，请注册会员！");
    const QString managerRefusal = QStringLiteral("您不是管理，不能进行设置！");
    struct Row {
        const char* name;
        bool tourist;
        int manager;
        quint32 unit;
        std::vector<quint32> units;
        QStringList notices;
        bool rolls;
    };
    const std::vector<Row> rows = {
        {"member dice", false, 0, UnitEvent::UNIT_DICE, {}, {}, true},
        {"tourist dice", true, 0, UnitEvent::UNIT_DICE, {}, {touristRefusal}, false},
        {"not a manager", false, 0, UnitEvent::UNIT_MANAGER, {}, {managerRefusal}, false},
        {"tourist manager", true, 0, UnitEvent::UNIT_MANAGER, {}, {managerRefusal}, false},
        {"manager", false, 1, UnitEvent::UNIT_MANAGER, {UnitEvent::UNIT_MANAGER}, {}, false},
        {"member game", false, 0, UnitEvent::UNIT_GAME, {UnitEvent::UNIT_GAME}, {}, false},
        {"tourist game", true, 0, UnitEvent::UNIT_GAME, {UnitEvent::UNIT_GAME}, {}, false},
        {"member settings", false, 0, UnitEvent::UNIT_SET, {UnitEvent::UNIT_SET}, {}, false},
        {"tourist settings", true, 0, UnitEvent::UNIT_SET, {UnitEvent::UNIT_SET}, {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        barFor(r.tourist, r.manager);
        room.received.clear();
        units.clear();
        notices.clear();
        shakes.clear();
        tap(r.unit);
        EXPECT_EQ(units, r.units);
        EXPECT_EQ(notices, r.notices);
        EXPECT_EQ(shakes,
                  r.rolls ? std::vector<quint32>{ShakeEvent::OPTCLICK} : std::vector<quint32>{});
        EXPECT_EQ(dice().isRolling(), r.rolls);
        if (r.rolls) {
            // Nothing before the spin has run its 5 s, then exactly one command.
            spinTo(DiceButton::SPIN_MS - 1);
            EXPECT_TRUE(diceSent(0));
            spinTo(DiceButton::SPIN_MS);
            ASSERT_TRUE(diceSent(1));
            EXPECT_EQ(room.receivedCmd("CMD_DICE").first(), kMemberDice);
        } else {
            EXPECT_TRUE(diceSent(0));
        }
        holder.reset();
        chat.logout();
    }
}

TEST_F(UnitTest, ATapAnywhereInAUnitsAreaCountsAlsoOnADisabledButton) {
    barFor(false, 0);
    ASSERT_FALSE(bar->manaBT->isEnabled());
    QWidget* area = bar->tapArea(UnitEvent::UNIT_MANAGER);
    // The corners of the area, the disabled button's middle, the caption.
    for (const QPoint at :
         {QPoint(1, 1), QPoint(area->width() - 2, area->height() - 2),
          bar->manaBT->geometry().center(), QPoint(area->width() / 2, area->height() - 4)})
        tap(UnitEvent::UNIT_MANAGER, at);
    EXPECT_EQ(notices.size(), 4);
    tap(UnitEvent::UNIT_GAME, QPoint(1, 1));
    EXPECT_EQ(units, std::vector<quint32>{UnitEvent::UNIT_GAME});
    // A press that leaves the area before its release is no tap.
    QWidget* game = bar->tapArea(UnitEvent::UNIT_GAME);
    QTest::mousePress(game, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(game, Qt::LeftButton, {}, QPoint(2, game->height() + 30));
    EXPECT_EQ(units.size(), 1u);
}

TEST_F(UnitTest, TheManagerRightIsReadLiveAndFollowsTheUserListUntilTheBarLeaves) {
    // The own row arrives only after the set-up.
    barFor(false, -1);
    EXPECT_FALSE(bar->manaBT->isEnabled());
    room.send(
        R"({"cmd":"USERLIST","op":"ADD","curNum":3,"user":{"uin":42,"order":5,"nick":"星辰","manager":1}})");
    ASSERT_TRUE(fixtures::waitUntil([&] { return bar->manaBT->isEnabled(); }));
    tap(UnitEvent::UNIT_MANAGER);
    EXPECT_EQ(units, std::vector<quint32>{UnitEvent::UNIT_MANAGER});
    EXPECT_TRUE(notices.isEmpty());

    // Withdrawn: the unit greys, and a tap is refused.
    room.send(
        R"({"cmd":"USERLIST","op":"MOD","curNum":3,"user":{"uin":42,"order":5,"nick":"星辰","manager":0}})");
    ASSERT_TRUE(fixtures::waitUntil([&] { return !bar->manaBT->isEnabled(); }));
    tap(UnitEvent::UNIT_MANAGER);
    EXPECT_EQ(units.size(), 1u);
    EXPECT_EQ(notices, QStringList{QStringLiteral("您不是管理，不能进行设置！")});

    // Once the bar has left the stage, the session (which outlives the room) no longer
    // reaches it.
    leaveStage();
    room.send(
        R"({"cmd":"USERLIST","op":"MOD","curNum":3,"user":{"uin":42,"order":5,"nick":"星辰","manager":1}})");
    ASSERT_TRUE(fixtures::waitUntil([&] { return chat.getuserInfo(kOwn)->_manager.get() == 1; }));
    EXPECT_FALSE(bar->manaBT->isEnabled());
}

TEST_F(UnitTest, GameNewShowsOneMarkThatStays) {
    barFor(false);
    EXPECT_FALSE(bar->gameMarkedNew());
    bar->gameNew();
    bar->gameNew();
    EXPECT_TRUE(bar->gameMarkedNew());
    EXPECT_TRUE(bar->gameBT->bTipNew());
    // Taps and the user list do not clear it.
    tap(UnitEvent::UNIT_GAME);
    room.send(R"({"cmd":"USERLIST","op":"DEL","curNum":2,"uin":7})");
    fixtures::spin(30);
    EXPECT_TRUE(bar->gameMarkedNew());
    EXPECT_FALSE(bar->setBT->bTipNew());
    EXPECT_FALSE(bar->manaBT->bTipNew());
}

// ---- screens ----------------------------------------------------------------------------------

struct Size {
    const char* suffix;
    double scale;
    QSize bar;
};
// The bar's place in the room screen: 80 design units wide, under the videos.
const Size kSizes[] = {{"", 1.0, {80, 225}}, {"_800x480", 0.75, {60, 167}}};

TEST_F(UnitTest, Screens) {
    struct Who {
        const char* name;
        bool tourist;
        int manager;
        bool gameNew;
    };
    for (const Who& w : {Who{"member", false, 0, false}, Who{"tourist", true, 0, false},
                         Who{"manager_new", false, 1, true}}) {
        enter(w.tourist, w.manager);
        for (const Size& s : kSizes) {
            makeBar(s.scale, s.bar);
            setUp();
            if (w.gameNew)
                bar->gameNew();
            EXPECT_FALSE(testing_support::saveScreenshot(
                             bar, QStringLiteral("unit_bar_%1%2").arg(w.name, s.suffix))
                             .isEmpty());
            holder.reset();
        }
        chat.logout();
    }
}

} // namespace
