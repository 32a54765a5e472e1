#include "event/HallIOErrorEvent.h"
#include "event/HallItemSelectEvent.h"
#include "event/ReleaseEvent.h"
#include "event/SiteEvent.h"

// Each dispatcher lives for the whole run: listeners may still unsubscribe while the app shuts
// down.

EventDispatcher& ReleaseEvent::releaseDispatcher() {
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}

EventDispatcher& HallIOErrorEvent::dispatcher() {
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}

EventDispatcher& SiteEvent::dispatcher() {
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}

EventDispatcher& HallItemSelectEvent::hallItemSelectDispatcher() {
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
