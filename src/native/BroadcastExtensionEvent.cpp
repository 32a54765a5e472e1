#include "native/BroadcastExtensionEvent.h"

EventDispatcher& BroadcastExtensionEvent::dispatcher() {
    static EventDispatcher d;
    return d;
}
