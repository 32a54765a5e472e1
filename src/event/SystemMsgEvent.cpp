#include "event/SystemMsgEvent.h"

SystemMsgEvent::SystemMsgEvent(const QString& type, QString msg)
    : Event(type)
    , _msg(std::move(msg)) {}

std::unique_ptr<SystemMsgEvent> SystemMsgEvent::clone() const {
    return std::make_unique<SystemMsgEvent>(type(), _msg);
}

EventDispatcher& SystemMsgEvent::systemMsgDispatcher() {
    // Never destroyed: listeners may still unsubscribe while the app shuts down.
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
