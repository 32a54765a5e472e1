#pragma once

#include <QString>

#include <cstdint>

// Records of the native friend protocol.
struct Group {
    int32_t id = 0;
    QString name;
};

struct Friend {
    QString uin;
    QString nick;
    Group group;
};
