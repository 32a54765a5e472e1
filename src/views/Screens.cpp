#include "views/Screens.h"

#include "platform/ui/ViewNavigator.h"

namespace screens {

void registerAll() {}

} // namespace screens
