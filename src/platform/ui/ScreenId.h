#pragma once

#include <QString>

// The screens of the app, as the view navigator knows them. A screen is made through the
// registry of ViewNavigator by its id, so screens that open each other never include each other.
enum class ScreenId {
    Hall,      // lmHallView: home
    Help,      // lmNewHelpView: the help tour
    Login,     // lmLoginView: member log-in
    Register,  // lmRegView: registration page
    RoomEntry, // lmLoginConnectView: from the hall into a room
    Room,      // LorimoView: the room screen
};

// The class name of the screen, for the log.
[[nodiscard]] QString screenName(ScreenId id);
