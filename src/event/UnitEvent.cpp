#include "event/UnitEvent.h"

UnitEvent::UnitEvent(const QString& type, quint32 unit)
    : Event(type)
    , _unit(unit) {}

std::unique_ptr<UnitEvent> UnitEvent::clone() const {
    return std::make_unique<UnitEvent>(type(), _unit);
}

EventDispatcher& UnitEvent::unitDispatcher() {
    // Never destroyed: listeners may still unsubscribe while the app shuts down.
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
