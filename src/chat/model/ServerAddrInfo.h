#pragma once

#include "chat/model/SvrInfoEntry.h"

#include <QString>

#include <optional>

// The service entries of the current room. Reset at every log-in and log-out.
class ServerAddrInfo {
public:
    ServerAddrInfo() = default;
    void release();

    // The entries have been taken for this room; later address lists change only the channels.
    bool _bMediaStreamAddr = false;
    std::optional<SvrInfoEntry> _roomServerObject;
    std::optional<SvrInfoEntry> _giftListObject;
    std::optional<SvrInfoEntry> _emotionObject;
    std::optional<SvrInfoEntry> _inviteGameObject;
    QString _mediaAddr;
};
