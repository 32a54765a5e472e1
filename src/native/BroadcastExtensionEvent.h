#pragma once

#include "native/Broadcast.h"
#include "platform/core/Event.h"
#include "platform/core/EventDispatcher.h"

// A "broadcast_event" status of the native service, typed by the record's "cmd".
class BroadcastExtensionEvent : public Event {
public:
    static inline const QString BROADCAST_MESSAGE = QStringLiteral("BROADCAST_MESSAGE");

    BroadcastExtensionEvent(QString type, Broadcast data)
        : Event(std::move(type))
        , data(std::move(data)) {}

    [[nodiscard]] static EventDispatcher& dispatcher();

    Broadcast data;
};
