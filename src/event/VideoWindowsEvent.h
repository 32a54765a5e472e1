#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>

// Stops and restarts the room's mic video tiles: the room screen sends WINDOWS_CLOSE when the
// game centre opens (every tile stops, and gives up a mic the user holds), the game centre
// WINDOWS_OPEN when it closes (the tiles may play again).
class VideoWindowsEvent : public Event {
public:
    static inline const QString VIDEOWINDOWS_EVENT = QStringLiteral("videowindows_event");

    static constexpr quint32 WINDOWS_CLOSE = 1;
    static constexpr quint32 WINDOWS_OPEN = 2;

    VideoWindowsEvent(const QString& type, quint32 windowsOP);

    [[nodiscard]] std::unique_ptr<VideoWindowsEvent> clone() const;

    // Lives for the whole run; created on first use.
    static EventDispatcher& videoWindowsDispatcher();

    quint32 _windowsOP = 0;
};
