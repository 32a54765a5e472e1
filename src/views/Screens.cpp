#include "views/Screens.h"

#include "chat/ktv_Chat.h"
#include "event/PanelEvent.h"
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

namespace screens {

void registerAll() {
    ViewNavigator::registerScreen(ScreenId::Hall, [] { return new lmHallView; });
    ViewNavigator::registerScreen(ScreenId::Help, [] { return new lmNewHelpView; });
    ViewNavigator::registerScreen(ScreenId::Login, [] { return new lmLoginView; });
    ViewNavigator::registerScreen(ScreenId::Register, [] { return new lmRegView; });
    ViewNavigator::registerScreen(ScreenId::RoomEntry, [] { return new lmLoginConnectView; });
    ViewNavigator::registerScreen(ScreenId::Room, [] { return new LorimoView; });
    // The room shows its three mics under the top bar: the two small ones on the left.
    LorimoView::setContentFactory([](LorimoView&, QWidget* parent) {
        auto* mics = new QWidget(parent);
        auto* row = new QHBoxLayout(mics);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(new LeftVideoFrame(mics, &ktv_Chat::getInstance()), 0, Qt::AlignTop);
        row->addWidget(new MainVideoFrame(mics, &ktv_Chat::getInstance()), 0, Qt::AlignTop);
        row->addStretch(1);
        return mics;
    });
    LorimoView::setPanelFactory(PanelEvent::PANEL_SET, [](LorimoView& room) {
        return new SetDeviceView(&room, &ktv_Chat::getInstance());
    });
}

} // namespace screens
