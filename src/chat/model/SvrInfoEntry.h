#pragma once

#include "platform/core/Json.h"

#include <QString>

#include <cstdint>

// One entry of the room server's service address list, as the server sends it: "roomServer"
// (a host, to which ":" and the port are appended), "giftlist", "emotionList" and "gamelist"
// (full addresses, to which a query is appended).
struct SvrInfoEntry {
    QString name;
    QString addr;
    uint32_t port = 0;

    // From a server entry {"name", "addr", "port"}; missing keys give empty text and 0.
    [[nodiscard]] static SvrInfoEntry fromJson(const Json& entry) {
        return SvrInfoEntry{toText(entry, "name"), toText(entry, "addr"), toU32(entry, "port")};
    }
    bool operator==(const SvrInfoEntry&) const = default;
};
