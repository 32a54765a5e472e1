/*
 * Resets the current site field by field, for new and released records alike.
 */
#include "chat/model/SiteInfo.h"

SiteInfo::SiteInfo() {
    release();
}

void SiteInfo::release() {
    _area = 0;
    _city = 0;
    _city_name = QString();
    _domain = QString();
    _footer_url = QString();
    _header_url = QString();
    _id = 0;
    _ishot = 0;
    _item_icon = QString();
    _item_url = QString();
    _province = 0;
    // Not 0 like the other numbers: 0 would count as a chosen site.
    _region_id = -1;
    _rooms_bg_url = QString();
    _rooms_load_url = QString();
    _status = 0;
    _uptime = 0;
    _video_url = QString();
    _weather_id = 0;
}
