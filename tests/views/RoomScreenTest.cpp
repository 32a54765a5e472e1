// The first room screen: what the room entry, the notice centre and the panels rely on.
#include "EntryFixture.h"

#include "event/NotifyEvent.h"
#include "event/NotifyPanelEvent.h"
#include "event/PanelEvent.h"
#include "panel/ExitPanel.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/View.h"
#include "utils/RoomContext.h"
#include "views/LorimoView.h"

#include <QPushButton>
#include <QTest>

namespace {

class StubScreen final : public View {};

class RoomScreen : public EntryTest {
protected:
    RoomScreen() {
        ViewNavigator::registerScreen(ScreenId::Room, [] { return new LorimoView; });
        ViewNavigator::registerScreen(ScreenId::Hall, [] { return new StubScreen; });
        ViewNavigator::registerScreen(ScreenId::RoomEntry, [] { return new StubScreen; });
        stageWidget.resize(980, 640);
        nav = new ViewNavigator(&stageWidget);
        nav->setGeometry(stageWidget.rect());
        PopUpManager::setStage(&stageWidget);
        stageWidget.show();
        NotifyEvent::dispatcher().listen<NotifyEvent>(NotifyEvent::SHOW_NOTIFY_EVENT, &owner,
                                                      [this](NotifyEvent&) { ++shows; });
    }
    ~RoomScreen() override {
        nav->popAll();
        PopUpManager::setStage(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Logged into room 321 as user 7, then the room screen.
    void enter() {
        my()._Uin = 7;
        my()._Nick = QStringLiteral("stored");
        chat().login(QStringLiteral("ws://x:8165/client"), QStringLiteral("7"), QStringLiteral("k"),
                     kRoom, true, {}, QStringLiteral("stored"));
        transport()->deliver(R"({"cmd":"LOGIN_SUCESS","uin":7})");
        transport()->deliver(R"({"cmd":"USERLIST","op":"LIST","list":[{"uin":3,"nick":"别人"},)"
                             R"({"uin":7,"nick":"房间里的我"}]})");
        nav->popAll();
        room = qobject_cast<LorimoView*>(nav->pushView(ScreenId::Room));
        ASSERT_TRUE(room);
    }
    static void panel(const QString& op, quint32 kind) {
        PanelEvent e(PanelEvent::PANEL_EVENT, op, kind);
        PanelEvent::panelDispatcher().dispatchEvent(e);
    }
    static void noticeQueued() {
        NotifyEvent e(NotifyEvent::RECEIVE_NOTIFY_EVENT);
        NotifyEvent::dispatcher().dispatchEvent(e);
    }
    [[nodiscard]] ScreenId activeId() const { return nav->activeView()->screenId(); }

    QObject owner;
    QWidget stageWidget;
    ViewNavigator* nav = nullptr;
    QPointer<LorimoView> room;
    int shows = 0;
};

TEST_F(RoomScreen, TakesTheNickOfItsOwnRowAndLetsNoticesShow) {
    enter();
    EXPECT_EQ(my()._Nick.get(), QString::fromUtf8("房间里的我"));
    EXPECT_EQ(shows, 1); // once when it is on the screen
    noticeQueued();
    EXPECT_EQ(shows, 2);
}

TEST_F(RoomScreen, PanelsOpenOnceAndNoticesWaitUntilTheLastCloses) {
    int made = 0;
    LorimoView::setPanelFactory(PanelEvent::PANEL_SET, [&](LorimoView&) {
        ++made;
        return new QWidget;
    });
    enter();
    panel(PanelEvent::OP_OPEN, PanelEvent::PANEL_SET);
    panel(PanelEvent::OP_OPEN, PanelEvent::PANEL_SET);
    panel(PanelEvent::OP_OPEN, PanelEvent::PANEL_MANAGER); // nothing builds that kind yet
    EXPECT_EQ(made, 1);
    ASSERT_EQ(room->openPanels(), std::vector<quint32>{PanelEvent::PANEL_SET});
    QWidget* set = room->panelOf(PanelEvent::PANEL_SET);
    EXPECT_TRUE(PopUpManager::isModal(set));
    EXPECT_EQ(set->size(), room->size());
    const int before = shows;
    noticeQueued();
    EXPECT_EQ(shows, before);
    // Back closes the newest panel.
    EXPECT_TRUE(KeyRouter::instance().dispatchBack());
    EXPECT_TRUE(room->openPanels().empty());
    EXPECT_EQ(shows, before + 1);
    EXPECT_EQ(PopUpManager::count(), 0);
}

TEST_F(RoomScreen, BackAsksBeforeLeavingForTheHall) {
    enter();
    KeyRouter& keys = KeyRouter::instance();
    keys.dispatchBack();
    ASSERT_TRUE(room->exitQuestion());
    EXPECT_EQ(room->exitQuestion()->tips(), QStringLiteral("您确认要退出房间吗"));
    keys.dispatchBack(); // no
    EXPECT_FALSE(room->exitQuestion());
    EXPECT_EQ(activeId(), ScreenId::Room);
    keys.dispatchBack();
    ASSERT_TRUE(room->exitQuestion());
    EXPECT_EQ(PopUpManager::count(), 1);
    native->clearCalls();
    FakeRoomTransport* t = transport();
    room->exitQuestion()->confirmButton()->click();
    EXPECT_EQ(native->callsOf("checkRoom").size(), 1u);
    EXPECT_EQ(native->callsOf("checkRoom")[0].args[0].toString(),
              R"({"cmd":"ROOM_CHECK","roomid":"321","action":"out"})");
    EXPECT_FALSE(t->open);
    EXPECT_EQ(nav->length(), 1);
    EXPECT_EQ(activeId(), ScreenId::Hall);
    EXPECT_EQ(PopUpManager::count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(room);
    EXPECT_FALSE(keys.dispatchBack());
}

TEST_F(RoomScreen, AnAcceptedRecommendationOfAnotherRoomLeavesForItsEntry) {
    LorimoView::setPanelFactory(PanelEvent::PANEL_SET, [](LorimoView&) { return new QWidget; });
    enter();
    panel(PanelEvent::OP_OPEN, PanelEvent::PANEL_SET);
    const std::pair<quint32, bool> ignored[] = {{0, true}, {kRoom, true}, {88, false}};
    for (const auto& [roomNo, yes] : ignored) {
        NotifyPanelEvent e(NotifyPanelEvent::ROOM_RECOMMEND_EVENT, yes,
                           QVariant::fromValue<quint32>(roomNo));
        NotifyPanelEvent::dispatcher().dispatchEvent(e);
        EXPECT_EQ(activeId(), ScreenId::Room) << roomNo;
    }
    NotifyPanelEvent go(NotifyPanelEvent::ROOM_RECOMMEND_EVENT, true,
                        QVariant::fromValue<quint32>(88));
    NotifyPanelEvent::dispatcher().dispatchEvent(go);
    EXPECT_EQ(nav->length(), 1);
    EXPECT_EQ(activeId(), ScreenId::RoomEntry);
    EXPECT_EQ(nav->activeView()->data().toUInt(), 88u);
    // Its panels were closed on the way out; the room connection is gone.
    EXPECT_EQ(PopUpManager::count(), 0);
    EXPECT_FALSE(transport()->open);
}

} // namespace
