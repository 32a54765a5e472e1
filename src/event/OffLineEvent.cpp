/*
 * Builds and copies the offline signal from its type alone, and obtains the dispatcher through
 * processWide with a creating lambda.
 */
#include "event/OffLineEvent.h"

#include "platform/core/ProcessWide.h"

OffLineEvent::OffLineEvent(const QString& type)
    : Event(type) {}

std::unique_ptr<OffLineEvent> OffLineEvent::clone() const {
    return std::make_unique<OffLineEvent>(type());
}

EventDispatcher& OffLineEvent::dispatcher() {
    return processWide([] { return new EventDispatcher(); });
}
