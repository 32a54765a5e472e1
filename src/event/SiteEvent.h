#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <cstdint>

// The site signals of the hall: the city drop-down opening and closing, a city tapped in the
// picker, and the located site stored by the category menu.
class SiteEvent : public Event {
public:
    static inline const QString SITE_LIST_OPEN = QStringLiteral("site_list_open");
    static inline const QString SITE_LIST_CLOSE = QStringLiteral("site_list_close");
    static inline const QString SITE_LIST_CLICK = QStringLiteral("site_list_click");
    static inline const QString SITE_INFO_LOADED = QStringLiteral("site_info_loaded");
    static inline const QString SITE_ROOM_CASE_LOADED = QStringLiteral("site_room_case_loaded");

    explicit SiteEvent(const QString& type, QString domain = {}, QString cityName = {},
                       int32_t index = 0)
        : Event(type)
        , _domain(std::move(domain))
        , _city_name(std::move(cityName))
        , _index(index) {}

    static EventDispatcher& dispatcher();

    QString _domain;
    QString _city_name;
    int32_t _index = 0;
};
