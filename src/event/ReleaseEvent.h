#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

// The hall is about to leave for the log-in, registration or help screen: the room grid stops
// listening and ends its running request.
class ReleaseEvent : public Event {
public:
    static inline const QString RELEASE_EVENT = QStringLiteral("release_event");

    explicit ReleaseEvent(const QString& type = RELEASE_EVENT)
        : Event(type) {}

    static EventDispatcher& releaseDispatcher();
};
