#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>

// Published once per room visit by the room screen when it declares the connection lost; the
// video tiles stop on it.
class OffLineEvent : public Event {
public:
    static inline const QString OFFLINE_EVENT = QStringLiteral("offline_event");

    explicit OffLineEvent(const QString& type);

    [[nodiscard]] std::unique_ptr<OffLineEvent> clone() const;

    static EventDispatcher& dispatcher();
};
