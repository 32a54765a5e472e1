#include "event/RoomLoginEvent.h"

RoomLoginEvent::RoomLoginEvent(const QString& type, uint32_t roomID)
    : Event(type)
    , _roomID(roomID) {}

std::unique_ptr<RoomLoginEvent> RoomLoginEvent::clone() const {
    return std::make_unique<RoomLoginEvent>(type(), _roomID);
}

EventDispatcher& RoomLoginEvent::roomLoginDispatcher() {
    // Never destroyed: listeners may still unsubscribe while the app shuts down.
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
