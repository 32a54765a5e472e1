#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <cstdint>

// A choice in the hall menu, followed by the room grid: the favourites (_isLocal), a category
// (_id its number), or the first page of a newly set site's region (_isHallInit, _id the
// region).
class HallItemSelectEvent : public Event {
public:
    static inline const QString HALLITEMSELECT_EVENT = QStringLiteral("hallitemselect_event");

    HallItemSelectEvent(const QString& type, uint32_t id, QString label, bool isLocal,
                        bool isHallInit = false)
        : Event(type)
        , _id(id)
        , _label(std::move(label))
        , _isLocal(isLocal)
        , _isHallInit(isHallInit) {}

    static EventDispatcher& hallItemSelectDispatcher();

    uint32_t _id = 0;
    QString _label;
    bool _isLocal = false;
    bool _isHallInit = false;
};
