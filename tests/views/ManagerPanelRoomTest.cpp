// The room management panel as the room screen opens and removes it.
#include "EntryFixture.h"

#include "component/CustomImageButton.h"
#include "component/ListCalloutComponent.h"
#include "component/ManagerLeftView.h"
#include "component/ManagerRightView.h"
#include "component/TitledListSection.h"
#include "event/NotifyPanelEvent.h"
#include "event/PanelEvent.h"
#include "panel/ManagerView.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/View.h"
#include "views/LorimoView.h"
#include "views/Screens.h"

#include <QAbstractButton>

namespace {

class StubScreen final : public View {};

class ManagerInRoom : public EntryTest {
protected:
    ManagerInRoom() {
        screens::registerAll();
        ViewNavigator::registerScreen(ScreenId::Hall, [] { return new StubScreen; });
        ViewNavigator::registerScreen(ScreenId::RoomEntry, [] { return new StubScreen; });
        stageWidget.resize(980, 640);
        nav = new ViewNavigator(&stageWidget);
        nav->setGeometry(stageWidget.rect());
        PopUpManager::setStage(&stageWidget);
        stageWidget.show();
    }
    ~ManagerInRoom() override {
        nav->popAll();
        PopUpManager::setStage(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void enter() {
        my()._Uin = 7;
        chat().login(QStringLiteral("ws://x:8165/client"), QStringLiteral("7"), QStringLiteral("k"),
                     kRoom, true, {}, QStringLiteral("me"));
        transport()->deliver(R"({"cmd":"LOGIN_SUCESS","uin":7})");
        transport()->deliver(R"({"cmd":"USERLIST","op":"LIST","list":[{"uin":7,"nick":"me",)"
                             R"("manager":1}]})");
        room = qobject_cast<LorimoView*>(nav->pushView(ScreenId::Room));
        ASSERT_TRUE(room);
    }
    static void panel(const QString& op) {
        PanelEvent e(PanelEvent::PANEL_EVENT, op, PanelEvent::PANEL_MANAGER);
        PanelEvent::panelDispatcher().dispatchEvent(e);
    }
    ManagerView* manager() const {
        return qobject_cast<ManagerView*>(room->managerView());
    }
    // Opens the black-list editor on the entry page.
    static ListCalloutComponent* openEditor(ManagerView* view) {
        view->leftView()->manalist()->tapRow(1);
        auto* radio =
            qobject_cast<QAbstractButton*>(view->rightView()->control(QStringLiteral("blacklist")));
        radio->click();
        return view->rightView()->listCallout();
    }

    QWidget stageWidget;
    ViewNavigator* nav = nullptr;
    QPointer<LorimoView> room;
};

TEST_F(ManagerInRoom, OpensAFreshModalPanelAndEveryWayOutClosesItsEditor) {
    enter();
    panel(PanelEvent::OP_OPEN);
    QPointer<ManagerView> first = manager();
    ASSERT_TRUE(first);
    EXPECT_TRUE(PopUpManager::isModal(first));
    EXPECT_EQ(first->size(), room->size());
    QPointer<ListCalloutComponent> editor = openEditor(first);
    ASSERT_TRUE(editor->isOpen());

    // The device Back key.
    EXPECT_TRUE(KeyRouter::instance().dispatchBack());
    EXPECT_FALSE(manager());
    EXPECT_TRUE(!editor || !editor->isOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);

    // A new opening is a fresh panel; its back control closes it through the room screen.
    panel(PanelEvent::OP_OPEN);
    ManagerView* second = manager();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->rightView()->currentState(), ManagerRightView::ViewState::ManaInfo);
    EXPECT_FALSE(second->rightView()->listCallout()->isOpen());
    editor = openEditor(second);
    second->btBack()->click();
    EXPECT_FALSE(manager());
    EXPECT_TRUE(!editor || !editor->isOpen());

    // Leaving the room.
    panel(PanelEvent::OP_OPEN);
    editor = openEditor(manager());
    NotifyPanelEvent recommend(NotifyPanelEvent::ROOM_RECOMMEND_EVENT, true,
                               QVariant::fromValue<quint32>(555));
    NotifyPanelEvent::dispatcher().dispatchEvent(recommend);
    EXPECT_TRUE(room.isNull() || room->isLeft());
    EXPECT_TRUE(!editor || !editor->isOpen());
}

} // namespace
