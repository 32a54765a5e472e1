/*
 * clone() carries over just the type and the selected user, so a listener's stop on the original
 * is not handed on here.
 */
#include "event/UserSelectEvent.h"

#include "platform/core/ProcessWide.h"

UserSelectEvent::UserSelectEvent(const QString& type, quint32 selectUser)
    : Event(type)
    , _selectUser(selectUser) {}

std::unique_ptr<UserSelectEvent> UserSelectEvent::clone() const {
    return std::make_unique<UserSelectEvent>(type(), _selectUser);
}

EventDispatcher& UserSelectEvent::userSelectDispatcher() {
    return processWide([] { return new EventDispatcher(); });
}
