/*
 * Supplies the dispatcher for service events through processWide, which receives the lambda that
 * allocates it.
 */
#include "native/ServiceExtensionEvent.h"

#include "platform/core/ProcessWide.h"

EventDispatcher& ServiceExtensionEvent::dispatcher() {
    return processWide([] { return new EventDispatcher(); });
}
