#include "event/InputCalloutEvent.h"
#include "event/ListCalloutEvent.h"
#include "event/ManagerItemEvent.h"

// Each dispatcher lives for the whole run: a panel may still unsubscribe while the app shuts
// down.

EventDispatcher& ManagerItemEvent::managerItemSelectDispatcher() {
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}

EventDispatcher& ListCalloutEvent::dispatcher() {
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}

EventDispatcher& InputCalloutEvent::dispatcher() {
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
