#include "views/Screens.h"

#include "platform/ui/ViewNavigator.h"
#include "views/lmLoginView.h"
#include "views/lmNewHelpView.h"
#include "views/lmRegView.h"

namespace screens {

void registerAll() {
    ViewNavigator::registerScreen(ScreenId::Help, [] { return new lmNewHelpView; });
    ViewNavigator::registerScreen(ScreenId::Login, [] { return new lmLoginView; });
    ViewNavigator::registerScreen(ScreenId::Register, [] { return new lmRegView; });
}

} // namespace screens
