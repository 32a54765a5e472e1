#pragma once

#include "standin/Standin.h"

// A stand-in for one test: on a loopback address of its own, every port picked by the system,
// no media servers.
inline standin::Standin::Options quietStandin(const char* address) {
    standin::Standin::Options o;
    o.address = QHostAddress(QString::fromLatin1(address));
    o.webPort = 0;
    o.dispatchPort = 0;
    o.media = false;
    return o;
}
