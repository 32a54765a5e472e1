#pragma once

#include "game/plugin/Export.h"
#include "platform/core/Json.h"

// Receives one message object. The game centre's panel implements it for its game module's
// messages; a game's message module implements it for the payloads relayed to it.
class ORVANE_EXPORT IMessageInterface {
public:
    virtual ~IMessageInterface();
    virtual void recvMessage(const Json& message) = 0;
};
