#include "views/Screens.h"

#include "platform/ui/ViewNavigator.h"
#include "views/LorimoView.h"
#include "views/lmLoginConnectView.h"

namespace screens {

void registerAll() {
    ViewNavigator::registerScreen(ScreenId::RoomEntry, [] { return new lmLoginConnectView; });
    ViewNavigator::registerScreen(ScreenId::Room, [] { return new LorimoView; });
}

} // namespace screens
