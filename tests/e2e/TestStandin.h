#pragma once

#include "platform/core/Hosts.h"
#include "standin/Standin.h"

// A whole stand-in for one test case, on a loopback address of its own with the dispatch on its
// fixed port and room life sped up; the client's hosts point at it (hosts::resetForTesting
// undoes that).
inline bool startTestStandin(standin::Standin& backend, const char* address, bool media) {
    standin::Standin::Options o;
    o.address = QHostAddress(QString::fromLatin1(address));
    o.webPort = 0;
    o.media = media;
    o.lifeIntervalMs = 150;
    if (!backend.start(o))
        return false;
    // The stand-in serves the game list on its web root.
    hosts::setForTesting({backend.webRootHost(), backend.chatProxyHost(), backend.webRootHost()});
    return true;
}
