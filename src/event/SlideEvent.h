#pragma once

#include "platform/core/Event.h"

#include <QString>

// The notification of a SlideBar, dispatched on the bar itself: SLIDING on every frame while
// a finger drags the strip, SLIDE_TO when a swipe ends on an item.
class SlideEvent : public Event {
public:
    static inline const QString SLIDING = QStringLiteral("sliding");
    static inline const QString SLIDE_TO = QStringLiteral("slide_to");

    explicit SlideEvent(const QString& type, qint32 index = -1)
        : Event(type)
        , index(index) {}

    qint32 index = -1;
    qint32 prevIndex = -1;
    // The finger's travel since the press in item widths; not capped (above 1 past one item).
    double percent = 0;
};
