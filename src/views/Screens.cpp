/*
 * Gives ViewNavigator one factory lambda per ScreenId. The lambdas capture nothing and return a
 * new view without a parent, so no screen is built during registration and each run of a factory
 * yields a fresh view.
 */
#include "views/Screens.h"

#include "platform/ui/ViewNavigator.h"
#include "views/LorimoView.h"
#include "views/lmHallView.h"
#include "views/lmLoginConnectView.h"
#include "views/lmLoginView.h"
#include "views/lmNewHelpView.h"
#include "views/lmRegView.h"

namespace screens {

void registerAll() {
    ViewNavigator::registerScreen(ScreenId::Hall, [] { return new lmHallView; });
    ViewNavigator::registerScreen(ScreenId::Help, [] { return new lmNewHelpView; });
    ViewNavigator::registerScreen(ScreenId::Login, [] { return new lmLoginView; });
    ViewNavigator::registerScreen(ScreenId::Register, [] { return new lmRegView; });
    ViewNavigator::registerScreen(ScreenId::RoomEntry, [] { return new lmLoginConnectView; });
    // The room places its own tiles and panes and makes its pop-ups through RoomPopups.
    ViewNavigator::registerScreen(ScreenId::Room, [] { return new LorimoView; });
}

} // namespace screens
