#pragma once

#include <QString>

#include <cstdint>

// One entry of the hall's site chooser.
class SiteListInfo {
public:
    SiteListInfo() { release(); }
    void release() {
        _mainKey.clear();
        _city_name.clear();
        _domain.clear();
        _ishot = 0;
    }

    QString _mainKey; // the key of the site-list answer under which the site is listed
    QString _city_name;
    QString _domain;
    uint32_t _ishot = 0;
};
