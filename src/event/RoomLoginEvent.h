#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <cstdint>
#include <memory>

// The app-wide request to enter a room. Sent on roomLoginDispatcher() by the shell (a native
// enter-room order, an accepted room recommendation) and by the hall's room tiles; heard by the
// hall, which opens the room-entry screen, and by its room grid, which drops its request. Both
// listen only while the hall is shown, so at any other moment the request has no effect.
// No request is ever sent for room 0.
class RoomLoginEvent : public Event {
public:
    static inline const QString ROOMLOGIN_EVENT = QStringLiteral("roomlogin_event");

    RoomLoginEvent(const QString& type, uint32_t roomID);

    [[nodiscard]] std::unique_ptr<RoomLoginEvent> clone() const;

    // Lives for the whole run; created on first use.
    static EventDispatcher& roomLoginDispatcher();

    uint32_t _roomID = 0;
};
