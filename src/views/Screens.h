#pragma once

// Registers the factory of every screen the app has with ViewNavigator. The shell calls it once,
// before its first push. A screen joins by one line in Screens.cpp calling its own
// registration, e.g. ViewNavigator::registerScreen(ScreenId::Hall, [] { return new lmHallView; }).
namespace screens {
void registerAll();
} // namespace screens
