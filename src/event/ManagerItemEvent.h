#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <cstdint>

// A choice in the room management menu: _id is the chosen item (1 to 5), heard by the page view.
class ManagerItemEvent : public Event {
public:
    static inline const QString MANAGERITEMSELECT_EVENT = QStringLiteral("manageritemselect_event");

    ManagerItemEvent(const QString& type, uint32_t id)
        : Event(type)
        , _id(id) {}

    static EventDispatcher& managerItemSelectDispatcher();

    uint32_t _id = 0;
};
