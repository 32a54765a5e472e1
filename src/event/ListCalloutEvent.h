#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <cstdint>

// The list editor's traffic: a row's delete button (DELETE_BTN_CLICKED, heard by the editor)
// and an entry to add or remove (CHANGE_EVENT, heard by the page view). adddel is 1 to add,
// 2 to remove; mtype is the list type.
class ListCalloutEvent : public Event {
public:
    static inline const QString DELETE_BTN_CLICKED = QStringLiteral("deleteButonClicked");
    static inline const QString CHANGE_EVENT = QStringLiteral("chageEvent");

    ListCalloutEvent(const QString& type, uint32_t uin, int32_t adddel = 0, int32_t mtype = 0)
        : Event(type)
        , uin(uin)
        , adddel(adddel)
        , mtype(mtype) {}

    static EventDispatcher& dispatcher();

    uint32_t uin = 0;
    int32_t adddel = 0;
    int32_t mtype = 0;
};
