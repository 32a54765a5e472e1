/*
 * A notice signal carries no fields of its own, so clone() rebuilds it from the type alone.
 */
#include "event/NotifyEvent.h"

NotifyEvent::NotifyEvent(const QString& type)
    : Event(type) {}

std::unique_ptr<NotifyEvent> NotifyEvent::clone() const {
    return std::make_unique<NotifyEvent>(type());
}

EventDispatcher& NotifyEvent::dispatcher() {
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
