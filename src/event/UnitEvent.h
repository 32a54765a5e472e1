#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>

// A tap on one function unit of the room's unit bar. The unit bar publishes it on
// unitDispatcher(); the room screen turns it into the opening of a pop-up panel.
class UnitEvent : public Event {
public:
    static inline const QString UNIT_EVENT = QStringLiteral("unit_event");

    static constexpr quint32 UNIT_GAME = 1;
    static constexpr quint32 UNIT_DICE = 2;
    static constexpr quint32 UNIT_SET = 3;
    static constexpr quint32 UNIT_MANAGER = 4;

    UnitEvent(const QString& type, quint32 unit);

    [[nodiscard]] std::unique_ptr<UnitEvent> clone() const;

    // Lives for the whole run; created on first use.
    static EventDispatcher& unitDispatcher();

    quint32 _unit = 0;
};
