#pragma once

#include <QString>

#include <cstdint>

// One relayed gift or prop waiting for its chat line.
struct GiftChatInfo {
    explicit GiftChatInfo(QString giftcmd = {}, int32_t gifttype = 0, int32_t count = 0,
                          QString giftName = {}, QString fromNick = {}, QString toNick = {},
                          QString giftPath = {}, QString giftIcon = {})
        : giftcmd(std::move(giftcmd))
        , gifttype(gifttype)
        , count(count)
        , giftName(std::move(giftName))
        , fromNick(std::move(fromNick))
        , toNick(std::move(toNick))
        , giftPath(std::move(giftPath))
        , giftIcon(std::move(giftIcon)) {}

    QString giftcmd;
    int32_t gifttype = 0; // 1 gift, 2 prop
    int32_t count = 0;
    QString giftName;
    QString fromNick;
    QString toNick;
    QString giftPath; // kept; the chat shows only the icon
    int32_t currentCount = 0;
    QString giftIcon;
};
