#include "native/ServiceExtensionEvent.h"

EventDispatcher& ServiceExtensionEvent::dispatcher() {
    static EventDispatcher d;
    return d;
}
