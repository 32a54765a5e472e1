#pragma once

#include "platform/core/Observable.h"

#include <QString>

#include <cstdint>

// The hall's current site (city). _region_id below 0 means no site is chosen, and the hall
// asks for no room list then.
class SiteInfo : public ObservableRecord {
public:
    SiteInfo();
    void release();

    Prop<uint32_t> _area{this, "_area"};
    Prop<uint32_t> _city{this, "_city"};
    Prop<QString> _city_name{this, "_city_name"};
    Prop<QString> _domain{this, "_domain"};
    Prop<QString> _footer_url{this, "_footer_url"};
    Prop<QString> _header_url{this, "_header_url"};
    Prop<uint32_t> _id{this, "_id"};
    Prop<uint32_t> _ishot{this, "_ishot"};
    Prop<QString> _item_icon{this, "_item_icon"};
    Prop<QString> _item_url{this, "_item_url"};
    Prop<uint32_t> _province{this, "_province"};
    Prop<double> _region_id{this, "_region_id", -1};
    Prop<QString> _rooms_bg_url{this, "_rooms_bg_url"};
    Prop<QString> _rooms_load_url{this, "_rooms_load_url"};
    Prop<uint32_t> _status{this, "_status"};
    Prop<uint32_t> _uptime{this, "_uptime"};
    Prop<QString> _video_url{this, "_video_url"};
    Prop<uint32_t> _weather_id{this, "_weather_id"};
};
