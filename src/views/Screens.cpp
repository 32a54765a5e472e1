#include "views/Screens.h"

#include "chat/ktv_Chat.h"
#include "event/PanelEvent.h"
#include "panel/ManagerView.h"
#include "panel/SetDeviceView.h"
#include "platform/ui/ViewNavigator.h"
#include "ui/LeftVideoFrame.h"
#include "ui/MainVideoFrame.h"
#include "views/LorimoView.h"
#include "views/lmHallView.h"
#include "views/lmLoginConnectView.h"
#include "views/lmLoginView.h"
#include "views/lmNewHelpView.h"
#include "views/lmRegView.h"

#include <QHBoxLayout>
#include <QPointer>

#include <memory>

namespace screens {
namespace {

// The room's three mic tiles, the two small ones beside the main one, until the room screen
// lays out its own frames. A tile connects as it is made and expects the room's service
// addresses, which follow the log-in's answer, to be there by then: the tiles are made once the
// room screen has finished coming on stage, on a later event-loop turn than the log-in's answer.
QWidget* micTiles(LorimoView& room, QWidget* parent) {
    auto* tiles = new QWidget(parent);
    auto* row = new QHBoxLayout(tiles);
    row->addStretch(1);
    row->addStretch(1);
    auto make = [tiles, row] {
        row->insertWidget(1, new LeftVideoFrame(tiles, &ktv_Chat::getInstance()), 0, Qt::AlignTop);
        row->insertWidget(2, new MainVideoFrame(tiles, &ktv_Chat::getInstance()), 0, Qt::AlignTop);
    };
    ViewNavigator* nav = room.navigator();
    if (!nav) {
        make();
        return tiles;
    }
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(nav, &ViewNavigator::viewChangeComplete, tiles,
                             [once, make, nav, screen = QPointer<LorimoView>(&room)] {
                                 if (!screen || nav->activeView() != screen)
                                     return;
                                 QObject::disconnect(*once);
                                 make();
                             });
    return tiles;
}

} // namespace

void registerAll() {
    ViewNavigator::registerScreen(ScreenId::Hall, [] { return new lmHallView; });
    ViewNavigator::registerScreen(ScreenId::Help, [] { return new lmNewHelpView; });
    ViewNavigator::registerScreen(ScreenId::Login, [] { return new lmLoginView; });
    ViewNavigator::registerScreen(ScreenId::Register, [] { return new lmRegView; });
    ViewNavigator::registerScreen(ScreenId::RoomEntry, [] { return new lmLoginConnectView; });
    ViewNavigator::registerScreen(ScreenId::Room, [] { return new LorimoView; });
    LorimoView::setContentFactory(micTiles);
    LorimoView::setPanelFactory(PanelEvent::PANEL_SET, [](LorimoView& room) {
        return new SetDeviceView(&room, &ktv_Chat::getInstance());
    });
    LorimoView::setPanelFactory(PanelEvent::PANEL_MANAGER, [](LorimoView&) {
        return new ManagerView(nullptr, &ktv_Chat::getInstance());
    });
}

} // namespace screens
