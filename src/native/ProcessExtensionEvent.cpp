#include "native/ProcessExtensionEvent.h"

#include "platform/core/ProcessWide.h"

EventDispatcher& ProcessExtensionEvent::dispatcher() {
    return processWide([] { return new EventDispatcher(); });
}
