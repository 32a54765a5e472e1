// What the user sees in the room, at both screen sizes.
#include "RoomFixture.h"

#include "fixtures/Screenshot.h"
#include "panel/ExitPanel.h"
#include "platform/ui/KeyRouter.h"

#include <QTest>

namespace {

// Builds on RoomTest and adds nothing of its own; the name only groups these pictures.
class RoomScreens : public RoomTest {};

// Each size takes the same four pictures from a room entered afresh: open, camera settings, exit
// question and offline cover.
TEST_F(RoomScreens, Shots) {
    popups.realPanels = true;
    for (const QSize size : {QSize(980, 640), QSize(800, 480)}) {
        // Only the 800 wide run gets a suffix, so the exit picture is saved as room_exit_question
        // and room_exit_question_800x480 and neither size overwrites the other.
        const QString sfx = size.width() == 800 ? QStringLiteral("_800x480") : QString();
        resizeStage(size);
        enter();
        transitionEnds();
        echo(Json{{"packnum", 1}, {"errnum", 0}, {"ping", 120}});
        room->chatFrame->InsertWaring(QStringLiteral("进入房间成功"));
        room->onIsNew();
        QTest::qWait(350); // the first pane's fade
        EXPECT_EQ(room->size(), size);
        testing_support::saveScreenshot(&stageWidget, QStringLiteral("room_screen_open") + sfx);

        unit(UnitEvent::UNIT_SET);
        QTest::qWait(400); // the panel slides in
        testing_support::saveScreenshot(&stageWidget,
                                        QStringLiteral("room_camera_settings_open") + sfx);
        KeyRouter::instance().dispatchBack();

        // This second back, sent after the one for the settings panel, is what raises the exit
        // question checked next.
        KeyRouter::instance().dispatchBack();
        ASSERT_TRUE(room->exitPanel());
        testing_support::saveScreenshot(&stageWidget, QStringLiteral("room_exit_question") + sfx);
        KeyRouter::instance().dispatchBack();

        tick(16);
        QTest::qWait(20);
        testing_support::saveScreenshot(&stageWidget, QStringLiteral("room_offline_cover") + sfx);
        room->offlineTips->click();
        // Runs the pending deleteLater calls now, so what this pass released is gone before the
        // next size enters.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
