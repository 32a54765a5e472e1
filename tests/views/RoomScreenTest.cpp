// The room screen: creation, slide panes, watchdog and light, pop-up stack, Back key, exit
// questions and the leaving sequence.
#include "RoomFixture.h"

#include "chat/model/RoomInfo.h"
#include "component/SlideBar.h"
#include "event/NotifyPanelEvent.h"
#include "event/SlideEvent.h"
#include "panel/ExitPanel.h"
#include "platform/core/Time.h"
#include "platform/ui/KeyRouter.h"
#include "ui/BroadcastFrame.h"
#include "ui/ChatFrame.h"
#include "ui/LeftVideoFrame.h"
#include "ui/MainVideoFrame.h"
#include "ui/SealFrame.h"
#include "ui/SendGiftFrame.h"
#include "ui/SendPropFrame.h"
#include "ui/UnitFrame.h"
#include "ui/UserListFrame.h"
#include "utils/RoomContext.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>

namespace {

// Adds drivers for the slide strip and the game centre, and replaces the plain offline log line
// with a snapshot of the room.
class RoomScreen : public RoomTest {
protected:
    // Runs inside the dispatch of the offline event, so the line records which steps came before
    // it and which are still to come. The room must be on the stage.
    void onOffline() override {
        // What the user sees at the moment the offline event goes out.
        log.add(QStringLiteral("offline notices=%1 timer=%2 chatEnabled=%3")
                    .arg(room->chatFrame->notices().join('|'))
                    .arg(room->onlineTimer() ? 1 : 0)
                    .arg(room->chatFrame->isEnabled() ? 1 : 0));
    }
    // Sends the event on the strip's own dispatcher, so no mouse input is needed. prev equal to
    // index means a snap-back, and percent matters only while dragging.
    void slide(const QString& type, int index, int prev, double percent = 0) {
        SlideEvent e(type, index);
        e.prevIndex = prev;
        e.percent = percent;
        room->slidebarFrame->dispatcher().dispatchEvent(e);
    }
    // The game centre closes itself with a screen to go to.
    void leaveThroughGameCentre(ScreenId next) {
        // Must be set before the tap, because the centre copies it when it is built.
        popups.screen = next;
        unit(UnitEvent::UNIT_GAME);
        // Closes the centre directly, so no exit question comes up on this road.
        popups.centres.back()->closeWithScreen();
    }
    // isVisibleTo() asks whether a pane is hidden relative to the room, so the answer does not
    // depend on the window really being on screen.
    [[nodiscard]] std::vector<bool> visiblePanes() const {
        std::vector<bool> v;
        for (QWidget* p : room->slideGroup())
            v.push_back(p->isVisibleTo(room));
        return v;
    }
};

TEST_F(RoomScreen, CreationRunsInOrderAndTheCatalogueWaitsForTheTransition) {
    enter();
    // Added to the stage: the notice check, then keep awake; creation complete set up the rest.
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(keepAwake.calls, QStringList{"keep"});
    // The row for uin 7 in the user list has replaced the stored nick.
    EXPECT_EQ(my()._Nick.get(), QString::fromUtf8("房间里的我"));
    ASSERT_TRUE(room->onlineTimer());
    EXPECT_EQ(room->onlineTimer()->interval(), 1000);
    // The number of silent ticks that are tolerated; the next one, the 16th, declares the user
    // offline.
    EXPECT_EQ(room->_onlineCount, 15);
    // Nothing is requested before the entry transition ends, and once only after.
    EXPECT_FALSE(room->giftLoader());
    transitionEnds();
    ASSERT_TRUE(room->giftLoader());
    // The request goes to the address that enter() delivered as the giftlist entry, which points
    // at the fake HTTP server.
    ASSERT_TRUE(http.waitForRequests(1));
    // The title shows the room, the account's nick and balance, never the room password.
    EXPECT_EQ(room->titleLabel->text(), QString::fromUtf8("欢乐歌房"));
    EXPECT_TRUE(room->titleLabel->graphicsEffect());
    EXPECT_EQ(room->nickLabel->text(), QString::fromUtf8("房间里的我"));
    EXPECT_TRUE(room->moneyLabel->text().contains(QStringLiteral("1500")));
    for (const QLabel* l : room->actionBar->findChildren<QLabel*>()) {
        // "secret-pass" came with the room info, so a title built from the wrong field would show
        // it here.
        EXPECT_FALSE(l->text().contains(QStringLiteral("secret-pass")));
        // Names come from other people; plain text keeps markup in them from being rendered.
        EXPECT_EQ(l->textFormat(), Qt::PlainText);
    }
    // Off the stage the device may sleep again.
    nav->popAll();
    EXPECT_EQ(keepAwake.calls, (QStringList{"keep", "sleep"}));
}

TEST_F(RoomScreen, TheNickIsKeptWhenTheOwnRowIsNotListedYet) {
    enter(true, false);
    EXPECT_EQ(my()._Nick.get(), QStringLiteral("stored"));
    // Clearing the name after entry shows that the title follows the field and falls back to the
    // room number, here "321".
    chat().roomInfo()._name = QString();
    EXPECT_EQ(room->titleLabel->text(), QString::number(kRoom));
}

TEST_F(RoomScreen, TheStripSwitchesPanesAndStartsTheUserListOnlyInView) {
    enter();
    EXPECT_EQ(room->slidebarFrame->viewName(),
              (QStringList{"用户列表", "礼物", "道具", "印章", "小喇叭"}));
    // The room starts on the gift pane, index 1, so the user list at index 0 is still out of view
    // and not started.
    EXPECT_EQ(room->slidebarFrame->currentFlag(), 1);
    EXPECT_EQ(visiblePanes(), (std::vector<bool>{false, true, false, false, false}));

    EXPECT_FALSE(room->userListFrame->isStarted());
    // Moving from 1 to 0 brings the user list into view, which starts it and fades the pane in to
    // full opacity over 300 ms.
    slide(SlideEvent::SLIDE_TO, 0, 1);
    EXPECT_EQ(visiblePanes(), (std::vector<bool>{true, false, false, false, false}));
    ASSERT_TRUE(room->paneFade(0));
    EXPECT_EQ(room->paneFade(0)->duration(), 300);
    EXPECT_EQ(room->paneFade(0)->endValue().toDouble(), 1.0);
    EXPECT_TRUE(room->userListFrame->isStarted());
    // Snapping back to the user list keeps it started.
    slide(SlideEvent::SLIDE_TO, 0, 0);
    EXPECT_TRUE(room->userListFrame->isStarted());

    // Leaving index 0 for index 2 stops the user list again.
    slide(SlideEvent::SLIDE_TO, 2, 0);
    EXPECT_EQ(visiblePanes(), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_FALSE(room->userListFrame->isStarted());

    // Dragging fades the current pane (clamped), a snap-back restores it.
    slide(SlideEvent::SLIDING, 2, -1, 0.4);
    EXPECT_FALSE(room->paneFade(2)); // the running fade was stopped
    // Opacity is 1 minus the dragged part, so 0.4 leaves 0.6.
    EXPECT_NEAR(room->paneOpacity(2), 0.6, 1e-9);
    // 1 - 1.7 would be -0.7; the value is held at 0.
    slide(SlideEvent::SLIDING, 2, -1, 1.7);
    EXPECT_EQ(room->paneOpacity(2), 0.0);
    slide(SlideEvent::SLIDE_TO, 2, 2);
    EXPECT_EQ(visiblePanes(), (std::vector<bool>{false, false, true, false, false}));
    ASSERT_TRUE(room->paneFade(2));
    // This fade runs on real time, not on the fake clock, so the test waits for it; 2000 ms leaves
    // ample room for a 300 ms fade.
    EXPECT_TRUE(QTest::qWaitFor([&] { return room->paneOpacity(2) == 1.0; }, 2000));
    EXPECT_FALSE(room->userListFrame->isStarted());
}

TEST_F(RoomScreen, SixteenSilentTicksDeclareTheUserOfflineOnce) {
    enter();
    // The count allows 15 silent ticks, so nothing may happen yet.
    tick(15);
    EXPECT_TRUE(logFrom("offline").isEmpty());
    // Traffic between the 15th and the 16th tick puts the count back.
    chat().SendDice(false);
    tick(15);
    EXPECT_TRUE(logFrom("offline").isEmpty());
    echo(Json{{"packnum", 1}, {"errnum", 0}});
    tick(15);
    EXPECT_TRUE(logFrom("offline").isEmpty());
    EXPECT_TRUE(room->chatFrame->notices().isEmpty());
    // The 16th tick in a row without traffic.
    tick();
    // The notice first, the watchdog gone, then the event, then the panes and the cover.
    EXPECT_EQ(logFrom("offline"),
              QStringList{QStringLiteral("offline notices=%1 timer=0 chatEnabled=1")
                              .arg(room->chatFrame->notices().value(0))});
    EXPECT_TRUE(room->chatFrame->notices().value(0).contains(QStringLiteral("您已掉线")));
    EXPECT_FALSE(room->onlineTimer());
    // Only the panes marked false are switched off. The prop, seal and unit panes stay enabled, so
    // a change to this set has to be made here as well.
    const std::vector<std::pair<QWidget*, bool>> panes = {
        {room->leftVideoFrame, false}, {room->broadcastFrame, false}, {room->userListFrame, false},
        {room->sendGiftFrame, false},  {room->mainVideo, false},      {room->chatFrame, false},
        {room->propFrame, true},       {room->sealFrame, true},       {room->unitFrame, true}};
    for (const auto& [pane, enabled] : panes)
        EXPECT_EQ(pane->isEnabled(), enabled) << pane->metaObject()->className();
    EXPECT_TRUE(room->offlineView->isVisibleTo(room));
    // Once only; the session stays logged in.
    tick(30);
    EXPECT_EQ(logFrom("offline").size(), 1);
    EXPECT_EQ(room->chatFrame->notices().size(), 1);
    EXPECT_TRUE(transport()->open);
    // Going offline does not detach the echo handling: a ping of 350 still sets the light to 3.
    echo(Json{{"ping", 350}});
    EXPECT_EQ(room->netLight(), 3);
}

TEST_F(RoomScreen, TheNetworkLightFollowsTheEchoTime) {
    enter();
    EXPECT_EQ(room->netLight(), 0);
    // Pairs of ping and expected light around both limits: 99 gives 1, 100 to 299 give 2, and 300
    // or more gives 3. A ping that is present but not a number, such as "x" or null, also gives 3.
    const std::pair<Json, int> cases[] = {{99, 1},  {100, 2}, {299, 2},
                                          {300, 3}, {"x", 3}, {nullptr, 3}};
    for (const auto& [ping, light] : cases) {
        echo(Json{{"packnum", 1}, {"errnum", 0}, {"ping", ping}});
        EXPECT_EQ(room->netLight(), light) << ping.dump();
        EXPECT_EQ(room->_netstate->pixmap().isNull(), false);
    }
    echo(Json{{"ping", 50}});
    EXPECT_EQ(room->netLight(), 1);
    tick(10);
    // An echo without a ping puts the silent count back to 0 but leaves the light as it was. A
    // missing ping thus differs from a null one.
    echo(Json{{"packnum", 2}});
    EXPECT_EQ(room->onlineIndex(), 0);
    EXPECT_EQ(room->netLight(), 1);
}

TEST_F(RoomScreen, UnitTapsOpenPanelsOnOneStackAndBackClosesTheTop) {
    enter();
    KeyRouter& keys = KeyRouter::instance();
    // The second tap finds the panel already open, so nothing is built or stacked again.
    unit(UnitEvent::UNIT_SET);
    unit(UnitEvent::UNIT_SET);
    EXPECT_EQ(log.count("make:set"), 1);
    ASSERT_EQ(room->viewArray(), std::vector<quint32>{PanelEvent::PANEL_SET});
    QWidget* set = room->setDeviceView();
    ASSERT_TRUE(set);
    EXPECT_TRUE(PopUpManager::isModal(set));
    EXPECT_EQ(set->geometry(), QRect(QPoint(0, 0), room->size()));
    EXPECT_TRUE(set->hasFocus() || QApplication::focusWidget() == set);
    // Neither the dice unit nor the unknown unit 7 opens a panel, so the stack asserted below
    // holds only the settings and the manager.
    unit(UnitEvent::UNIT_DICE);
    unit(7);
    unit(UnitEvent::UNIT_MANAGER);
    ASSERT_EQ(room->viewArray(),
              (std::vector<quint32>{PanelEvent::PANEL_SET, PanelEvent::PANEL_MANAGER}));
    EXPECT_TRUE(PopUpManager::isModal(room->managerView()));

    // Notices wait while a panel is open, and come once when the last one closes.
    const int before = shows;
    // Announces that a notice has come in. The room answers with a show event only while its panel
    // stack is empty.
    NotifyEvent queued(NotifyEvent::RECEIVE_NOTIFY_EVENT);
    NotifyEvent::dispatcher().dispatchEvent(queued);
    EXPECT_EQ(shows, before);
    // Back closes the manager, the top entry. The settings panel remains, so the notice still
    // waits.
    EXPECT_TRUE(keys.dispatchBack());
    EXPECT_EQ(room->viewArray(), std::vector<quint32>{PanelEvent::PANEL_SET});
    EXPECT_FALSE(room->managerView());
    EXPECT_EQ(shows, before);
    EXPECT_TRUE(keys.dispatchBack());
    EXPECT_TRUE(room->viewArray().empty());
    EXPECT_EQ(shows, before + 1);
    // Closed panels are deleted in a later turn, so pending deletions are flushed before the
    // pop-ups are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PopUpManager::count(), 0);
    // With the stack empty the same event is answered at once.
    NotifyEvent::dispatcher().dispatchEvent(queued);
    EXPECT_EQ(shows, before + 2);

    // A close of a kind that is not open still takes the top entry off.
    unit(UnitEvent::UNIT_SET);
    // The kind in the event does not select the entry: closing the manager while only the settings
    // are open removes the settings.
    publish(PanelEvent::OP_CLOSE, PanelEvent::PANEL_MANAGER);
    EXPECT_TRUE(room->viewArray().empty());
    EXPECT_EQ(shows, before + 3);
    // A close on an empty stack must be harmless.
    publish(PanelEvent::OP_CLOSE, PanelEvent::PANEL_SET);
    EXPECT_TRUE(room->viewArray().empty());
}

TEST_F(RoomScreen, TheGameCentreOpensInOrderAndAsksBeforeItsGameIsLeft) {
    // Keeps the centre open after a close request, so the time between the request and the real
    // close can be checked.
    popups.mode = ScriptedGameCentre::Mode::OnEsc;
    enter();
    log.lines.clear();
    unit(UnitEvent::UNIT_GAME);
    const QSize screen = stage::size();
    // Compares the entire log, so both the order and the absence of other calls count. The panel
    // is set up and sized before it opens, is on the stage before its data is bound, and the video
    // windows are told last.
    EXPECT_EQ(log.lines,
              (QStringList{
                  "make:centre", "centre:setup",
                  QStringLiteral("centre:open size=%1x%2").arg(screen.width()).arg(screen.height()),
                  "centre:bindData 0 popup=1", "windows:1"}));
    ASSERT_TRUE(room->gamePluginPanel());
    EXPECT_FALSE(PopUpManager::isModal(room->gamePluginPanel()));
    // Both are the same shared list, so the panel sees later changes to the room's games.
    EXPECT_EQ(room->gamePluginPanel()->games(), room->gamePluginArray());
    // Opening by event a kind that is already open must neither build a second centre nor send the
    // window operation again.
    publish(PanelEvent::OP_OPEN, PanelEvent::PANEL_PLUGIN);
    EXPECT_EQ(log.count("make:centre"), 1);
    EXPECT_EQ(log.count("windows:1"), 1);
    ASSERT_EQ(room->viewArray(), std::vector<quint32>{PanelEvent::PANEL_PLUGIN});

    KeyRouter& keys = KeyRouter::instance();
    keys.dispatchBack();
    ASSERT_TRUE(room->exitPanel());
    EXPECT_EQ(room->exitPanel()->tips(), QStringLiteral("您确认要退出游戏吗"));
    // While a question is up, Back means no: it closes the question and leaves the game running.
    keys.dispatchBack(); // no
    EXPECT_FALSE(room->exitPanel());
    keys.dispatchBack();
    // Taken from the double, because the room gives up its own pointer once the question is
    // answered with yes.
    QPointer<ScriptedGameCentre> centre = popups.centres.back();
    room->exitPanel()->confirmButton()->click();
    EXPECT_EQ(log.count("centre:requestClose"), 1);
    // The room lets go of the panel as soon as it has asked it to close, yet the panel stays on
    // the stage and its kind stays on the stack until the module really closes.
    EXPECT_FALSE(room->gamePluginPanel());
    EXPECT_TRUE(PopUpManager::isPopUp(centre));
    EXPECT_EQ(room->viewArray(), std::vector<quint32>{PanelEvent::PANEL_PLUGIN});
    // Asked again; yes now has nothing to ask.
    keys.dispatchBack();
    // The stack entry alone is enough to bring the question up. With no panel pointer left, yes
    // sends no second request.
    ASSERT_TRUE(room->exitPanel());
    room->exitPanel()->confirmButton()->click();
    EXPECT_EQ(log.count("centre:requestClose"), 1);
    const int before = shows;
    // The module closes now, which runs the callback from setup(): the entry leaves the stack,
    // waiting notices may show and the video windows are told. The room itself stays.
    centre->esc();
    EXPECT_TRUE(room->viewArray().empty());
    EXPECT_EQ(shows, before + 1);
    EXPECT_EQ(log.count("windows:2"), 1);
    EXPECT_EQ(activeId(), ScreenId::Room);
    room->fillData(); // no game centre: nothing
    EXPECT_EQ(log.count("centre:bindData 0 popup=1"), 1);

    // Without a running module, yes closes it at once.
    popups.mode = ScriptedGameCentre::Mode::Immediate;
    unit(UnitEvent::UNIT_GAME);
    keys.dispatchBack();
    room->exitPanel()->confirmButton()->click();
    EXPECT_TRUE(room->viewArray().empty());
    EXPECT_FALSE(room->exitPanel());
}

TEST_F(RoomScreen, BackAsksBeforeLeavingTheRoomAndEveryPressIsConsumed) {
    enter();
    KeyRouter& keys = KeyRouter::instance();
    EXPECT_TRUE(keys.dispatchBack());
    ASSERT_TRUE(room->exitPanel());
    ExitPanel* q = room->exitPanel();
    EXPECT_EQ(q->tips(), QStringLiteral("您确认要退出房间吗"));
    EXPECT_EQ(q->title(), QStringLiteral("退出提示"));
    EXPECT_EQ(q->size(), QSize(400, 250));
    EXPECT_TRUE(PopUpManager::isModal(q));
    EXPECT_EQ(q->geometry().center(), room->geometry().center());
    // The second press consumes the key as a no, so it must not leave the room.
    EXPECT_TRUE(keys.dispatchBack()); // no
    EXPECT_FALSE(room->exitPanel());
    EXPECT_EQ(activeId(), ScreenId::Room);
    // While the shell's notice panel shows, the room never sees the key.
    shellPanelShowing = true;
    EXPECT_TRUE(keys.dispatchBack());
    EXPECT_FALSE(room->exitPanel());
    shellPanelShowing = false;
    EXPECT_TRUE(logFrom("leave:").isEmpty());
}

// One row per road out of the room; each runs the whole sequence once.
struct Road {
    const char* name;
    // Called with the room entered and the settings panel open, so each road also has at least one
    // pop-up to close.
    std::function<void()> take;
    ScreenId next;
    // What the next screen receives: the room number for a recommendation, otherwise an invalid
    // QVariant.
    QVariant data;
};

TEST_F(RoomScreen, EveryRoadOutRunsOneLeavingSequence) {
    const Road roads[] = {
        {"room exit yes",
         [this] {
             KeyRouter::instance().dispatchBack(); // closes the settings panel
             KeyRouter::instance().dispatchBack();
             room->exitPanel()->confirmButton()->click();
         },
         ScreenId::Hall,
         {}},
        {"title back", [this] { room->btBack->click(); }, ScreenId::Hall, {}},
        {"offline notice",
         [this] {
             // Sixteen silent ticks bring up the offline cover, whose notice is then clicked.
             tick(16);
             room->offlineTips->click();
         },
         ScreenId::Hall,
         {}},
        {"recommendation",
         [] {
             NotifyPanelEvent e(NotifyPanelEvent::ROOM_RECOMMEND_EVENT, true,
                                QVariant::fromValue<quint32>(555));
             NotifyPanelEvent::dispatcher().dispatchEvent(e);
         },
         ScreenId::RoomEntry, QVariant::fromValue<quint32>(555)},
        {"game centre to log-in",
         [this] { leaveThroughGameCentre(ScreenId::Login); },
         ScreenId::Login,
         {}},
        {"game centre to registration",
         [this] { leaveThroughGameCentre(ScreenId::Register); },
         ScreenId::Register,
         {}},
    };
    // The full order of leaving. Pop-ups close before the listeners are removed, because the room
    // takes part in closing them, and the room context is disposed of before the push, so the next
    // screen does not get this visit's image loader.
    const QStringList sequence = {"leave:checkRoom",
                                  "leave:closePopups",
                                  "leave:emptyGames",
                                  "leave:logout",
                                  "leave:dropRequests",
                                  "leave:removeListeners",
                                  "leave:release:userListFrame",
                                  "leave:release:leftVideoFrame",
                                  "leave:release:mainVideo",
                                  "leave:release:chatFrame",
                                  "leave:release:sendGiftFrame",
                                  "leave:release:broadcastFrame",
                                  "leave:release:propFrame",
                                  "leave:release:sealFrame",
                                  "leave:allowSleep",
                                  "leave:popAll",
                                  "leave:disposeRoomContext",
                                  "leave:push"};
    for (const Road& road : roads) {
        // Adds the name of the road to any failure inside the loop.
        SCOPED_TRACE(road.name);
        enter();
        transitionEnds();
        unit(UnitEvent::UNIT_SET);
        // Entering the room leaves calls of its own in these records, so they are emptied to hold
        // only what the road causes.
        native->clearCalls();
        log.lines.clear();
        keepAwake.calls.clear();
        FakeRoomTransport* t = transport();
        t->written.clear();
        const int showsBefore = shows;
        // Kept only to compare addresses after leaving; it must not be dereferenced then.
        ImageLoadHelper* loader = RoomContext::getInstanceOfLoadHelper();
        road.take();

        EXPECT_EQ(logFrom("leave:"), sequence);
        // Exactly one call, and fatal if not, since the next check indexes the first entry.
        ASSERT_EQ(native->callsOf("checkRoom").size(), 1u);
        EXPECT_EQ(native->callsOf("checkRoom")[0].args[0].toString(),
                  R"({"cmd":"ROOM_CHECK","roomid":"321","action":"out"})");
        EXPECT_TRUE(t->written.contains(QStringLiteral(R"({"cmd":"CS_CLOSE"})")));
        EXPECT_FALSE(t->open);
        EXPECT_EQ(keepAwake.calls.value(0), "sleep");
        EXPECT_FALSE(keepAwake.kept);
        EXPECT_GT(shows, showsBefore); // the settings panel's close let notices show
        EXPECT_EQ(nav->length(), 1);
        EXPECT_EQ(activeId(), road.next);
        EXPECT_EQ(nav->activeView()->data(), road.data);
        // A different loader shows that the room context was really renewed.
        EXPECT_NE(RoomContext::getInstanceOfLoadHelper(), loader);
        if (road.next == ScreenId::Login || road.next == ScreenId::Register) {
            // The game centre's own close ends after the push, with one more notice check.
            const qsizetype push = log.lines.indexOf("leave:push");
            // Everything after the push is compared, so a second leaving or a late close would
            // show up here.
            EXPECT_EQ(log.lines.mid(push + 1), QStringList{"show_notify"});
        }
        // Still alive until a later turn, and deaf to everything.
        ASSERT_TRUE(room);
        EXPECT_TRUE(room->isLeft());
        log.lines.clear();
        echo(Json{{"ping", 10}});
        publish(PanelEvent::OP_OPEN, PanelEvent::PANEL_SET);
        unit(UnitEvent::UNIT_MANAGER);
        // Well beyond the 16 ticks that would declare the user offline if the watchdog were still
        // running.
        tick(40);
        EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(", ").toStdString();
        // False means nobody consumed the key: the room's listener is gone and the shell's has no
        // panel showing.
        EXPECT_FALSE(KeyRouter::instance().dispatchBack());
        // Deletes the old screen before the next road enters the room again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(room);
        EXPECT_EQ(PopUpManager::count(), 0);
    }
}

TEST_F(RoomScreen, RecommendationsOfThisRoomOrNoRoomAreIgnored) {
    enter();
    // The first three carry a yes but no usable target: the current room, 0, and text that is not
    // a number. The last has a valid room, 555, but the answer is no.
    const std::pair<QVariant, bool> ignored[] = {{QVariant::fromValue<quint32>(kRoom), true},
                                                 {QVariant::fromValue<quint32>(0), true},
                                                 {QVariant(QStringLiteral("abc")), true},
                                                 {QVariant::fromValue<quint32>(555), false}};
    for (const auto& [data, yes] : ignored) {
        NotifyPanelEvent e(NotifyPanelEvent::ROOM_RECOMMEND_EVENT, yes, data);
        NotifyPanelEvent::dispatcher().dispatchEvent(e);
        EXPECT_EQ(activeId(), ScreenId::Room) << data.toString().toStdString();
    }
    EXPECT_TRUE(logFrom("leave:").isEmpty());
}

TEST_F(RoomScreen, LeavingClosesPopupsTopDownAndTakesTheExitQuestionAlong) {
    popups.mode = ScriptedGameCentre::Mode::OnEsc;
    enter();
    unit(UnitEvent::UNIT_GAME);
    unit(UnitEvent::UNIT_SET);
    // Holding the shared list keeps it alive after the room is gone, so the test can see that
    // leaving empties it. One entry is added because an empty list would prove nothing.
    auto games = room->gamePluginArray();
    games->push_back(std::make_shared<GamePlugin>());
    // The room-exit question cannot show over panels; a forgotten game centre can stay.
    KeyRouter::instance().dispatchBack(); // closes the settings panel
    KeyRouter::instance().dispatchBack(); // asks about the game
    ASSERT_TRUE(room->exitPanel());
    room->exitPanel()->confirmButton()->click(); // the module keeps running
    QPointer<ScriptedGameCentre> centre = popups.centres.back();
    ASSERT_TRUE(PopUpManager::isPopUp(centre));
    // The centre is still on the stack, so Back asks again, and this question is left open while
    // the room is left.
    KeyRouter::instance().dispatchBack();
    QPointer<ExitPanel> question = room->exitPanel();
    ASSERT_TRUE(question);
    log.lines.clear();
    NotifyPanelEvent e(NotifyPanelEvent::ROOM_RECOMMEND_EVENT, true,
                       QVariant::fromValue<quint32>(555));
    // Accepting a recommendation leaves the room at once, with the question and the centre still
    // on the stage.
    NotifyPanelEvent::dispatcher().dispatchEvent(e);
    EXPECT_EQ(activeId(), ScreenId::RoomEntry);
    // The forgotten game centre is ended, the question removed and its answer dropped.
    EXPECT_EQ(log.count("centre:end"), 1);
    EXPECT_FALSE(PopUpManager::isPopUp(centre));
    EXPECT_FALSE(PopUpManager::isPopUp(question));
    EXPECT_TRUE(games->empty());
    // The question may live on until its deferred deletion. A click on it then must not start a
    // second leaving, which the single checkRoom step confirms.
    if (question)
        question->confirmButton()->click();
    EXPECT_EQ(logFrom("leave:checkRoom").size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PopUpManager::count(), 0);
    // Names the class of each pop-up left over, which the bare count above cannot tell.
    for (QWidget* w : stageWidget.findChildren<QWidget*>())
        if (PopUpManager::isPopUp(w))
            ADD_FAILURE() << "left over: " << w->metaObject()->className();
}

TEST_F(RoomScreen, StackOfTwoClosesFromTheTopWhenLeaving) {
    enter();
    unit(UnitEvent::UNIT_GAME);
    unit(UnitEvent::UNIT_SET);
    log.lines.clear();
    room->btBack->click();
    // Settings first, then the game centre, and the notice check after the last close only.
    const qsizetype from = log.lines.indexOf("leave:closePopups");
    const qsizetype to = log.lines.indexOf("leave:emptyGames");
    // Takes the lines strictly between the two steps: with closePopups at 1 and emptyGames at 5,
    // mid(2, 3) returns entries 2 to 4. A notice check after the first close would appear as an
    // extra line.
    EXPECT_EQ(log.lines.mid(from + 1, to - from - 1),
              (QStringList{"close:1", "close:4", "show_notify"}));
    EXPECT_EQ(activeId(), ScreenId::Hall);
}

} // namespace
