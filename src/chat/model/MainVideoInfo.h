#pragma once

#include <QString>

#include <cstdint>

// The main mic slot. _uin 0 = empty.
struct MainVideoInfo {
    QString _status; // the "op" of the last status message
    uint32_t _uin = 0;
    QString _nick;
    QString _time; // the "tdis" of the last status message
};
