/*
 * Builds and copies the toggle event; its dispatcher comes from processWide(), which is given a
 * factory that allocates it on the heap.
 */
#include "event/ActionControlEvent.h"

#include "platform/core/ProcessWide.h"

ActionControlEvent::ActionControlEvent(const QString& type, quint32 controlKind)
    : Event(type)
    , _controlKind(controlKind) {}

std::unique_ptr<ActionControlEvent> ActionControlEvent::clone() const {
    return std::make_unique<ActionControlEvent>(type(), _controlKind);
}

EventDispatcher& ActionControlEvent::dispatcher() {
    return processWide([] { return new EventDispatcher(); });
}
