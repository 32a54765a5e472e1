/*
 * Gets the event's dispatcher from processWide, given a function that creates it.
 */
#include "native/BroadcastExtensionEvent.h"

#include "platform/core/ProcessWide.h"

EventDispatcher& BroadcastExtensionEvent::dispatcher() {
    return processWide([] { return new EventDispatcher(); });
}
