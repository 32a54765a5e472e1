/*
 * Creates the room's pop-up panels with no parent, so whoever calls a make method must parent or
 * delete the result. current() prefers the maker held in injected() and otherwise uses one static
 * instance.
 */
#include "views/RoomPopups.h"

#include "chat/ktv_Chat.h"
#include "panel/ManagerView.h"
#include "panel/SetDeviceView.h"
#include "plugin/NGamePluginPanel.h"

namespace {

RoomPopups*& injected() {
    static RoomPopups* popups = nullptr;
    return popups;
}

} // namespace

QWidget* RoomPopups::makeSetDeviceView(ktv_Chat& chat, double scale) {
    return new SetDeviceView(nullptr, &chat, scale);
}

QWidget* RoomPopups::makeManagerView(double scale) {
    return new ManagerView(nullptr, &ktv_Chat::getInstance(), scale);
}

NGamePluginPanel* RoomPopups::makeGamePluginPanel() {
    return new NGamePluginPanel;
}

RoomPopups& RoomPopups::current() {
    if (RoomPopups* p = injected())
        return *p;
    // Built on the first call that finds no installed maker, then reused.
    static RoomPopups app;
    return app;
}

void RoomPopups::setForTesting(RoomPopups* popups) {
    injected() = popups;
}
