#pragma once

#include "platform/core/Json.h"

#include <QString>

#include <cstdint>

// A notice of the native service: a broadcast text or a room recommendation.
struct Broadcast {
    static inline const QString TAG_BROADCAST = QStringLiteral("broadcast");
    static inline const QString TAG_ROOM_RECOMMEND = QStringLiteral("room_recommend");

    QString tag;
    QString content;
    QString img_url;
    QString time;
    uint32_t roomid = 0;

    // Reads a "broadcast_event" status record; missing or malformed fields stay empty or 0.
    [[nodiscard]] static Broadcast fromRecord(const Json& record);
};
