#include "event/OffLineEvent.h"

OffLineEvent::OffLineEvent(const QString& type)
    : Event(type) {}

std::unique_ptr<OffLineEvent> OffLineEvent::clone() const {
    return std::make_unique<OffLineEvent>(type());
}

EventDispatcher& OffLineEvent::dispatcher() {
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
