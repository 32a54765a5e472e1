#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>

// The room-wide selected user: user-list rows, video tiles and every recipient picker publish
// it, and the pickers follow it. A listener may stop it so that later subscribers never see it
// (the user list does so for its loading and load-more rows).
class UserSelectEvent : public Event {
public:
    // Spelled with "select" twice; listeners match on this exact text.
    static inline const QString USERSELECT_EVENT = QStringLiteral("userselectselect_event");

    UserSelectEvent(const QString& type, quint32 selectUser);

    [[nodiscard]] std::unique_ptr<UserSelectEvent> clone() const;

    static EventDispatcher& userSelectDispatcher();

    quint32 _selectUser = 0;
};
