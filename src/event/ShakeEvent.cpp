#include "event/ShakeEvent.h"

ShakeEvent::ShakeEvent(const QString& type, quint32 shakeKind)
    : Event(type)
    , _shakeKind(shakeKind) {}

std::unique_ptr<ShakeEvent> ShakeEvent::clone() const {
    return std::make_unique<ShakeEvent>(type(), _shakeKind);
}

EventDispatcher& ShakeEvent::shakeDispatcher() {
    // Never destroyed: listeners may still unsubscribe while the app shuts down.
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
