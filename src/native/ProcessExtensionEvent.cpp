#include "native/ProcessExtensionEvent.h"

EventDispatcher& ProcessExtensionEvent::dispatcher() {
    static EventDispatcher d;
    return d;
}
