#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

// A hall request failed (site list, site, categories or rooms): the hall turns the room grid
// into its tap-to-retry state.
class HallIOErrorEvent : public Event {
public:
    static inline const QString IOError = QStringLiteral("ioError");

    explicit HallIOErrorEvent(const QString& type = IOError, bool bUpdate = false)
        : Event(type)
        , _bUpdate(bUpdate) {}

    static EventDispatcher& dispatcher();

    bool _bUpdate = false;
};
