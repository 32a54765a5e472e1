#pragma once

#include <QString>

#include <cstdint>

// One small mic slot. _uin 0 = empty.
struct SmallVideoInfo {
    uint32_t _micindex = 0;
    QString _nick;
    uint32_t _uin = 0;
};
