#include "event/UserSelectEvent.h"

UserSelectEvent::UserSelectEvent(const QString& type, quint32 selectUser)
    : Event(type)
    , _selectUser(selectUser) {}

std::unique_ptr<UserSelectEvent> UserSelectEvent::clone() const {
    return std::make_unique<UserSelectEvent>(type(), _selectUser);
}

EventDispatcher& UserSelectEvent::userSelectDispatcher() {
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
