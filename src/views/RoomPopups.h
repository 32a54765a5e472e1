#pragma once

#include <QString>

#include <functional>

class ExitPanel;
class NGamePluginPanel;
class QWidget;
class ktv_Chat;

// Makes the room screen's pop-ups: the camera settings, room management and game centre panels.
// The room screen sizes, places and shows what it gets. Tests install their own maker to put in
// scripted doubles.
class RoomPopups {
public:
    virtual ~RoomPopups() = default;

    [[nodiscard]] virtual QWidget* makeSetDeviceView(ktv_Chat& chat, double scale);
    [[nodiscard]] virtual QWidget* makeManagerView(double scale);
    [[nodiscard]] virtual NGamePluginPanel* makeGamePluginPanel();

    // The maker in use: the app's, unless a test installed another.
    [[nodiscard]] static RoomPopups& current();
    // nullptr puts the app's maker back. The caller keeps ownership.
    static void setForTesting(RoomPopups* popups);
};
