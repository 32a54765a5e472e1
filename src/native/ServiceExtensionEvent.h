#pragma once

#include "platform/core/Event.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Json.h"

// A "service_event" status of the native service. The type is the record's "cmd"; data holds
// the whole record.
class ServiceExtensionEvent : public Event {
public:
    static inline const QString LORIMO_VERSION = QStringLiteral("LORIMO_VERSION");
    static inline const QString ANE_READY = QStringLiteral("ANE_READY");
    static inline const QString ENTER_ROOM = QStringLiteral("ENTER_ROOM");

    ServiceExtensionEvent(QString type, Json data)
        : Event(std::move(type))
        , data(std::move(data)) {}

    [[nodiscard]] static EventDispatcher& dispatcher();

    Json data;
};
