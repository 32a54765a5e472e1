#pragma once

#include "platform/core/Observable.h"

#include <QString>

#include <cstdint>
#include <memory>

// One entry of the room's gift, prop or game catalogue. The room screen builds these from the
// catalogue answer; the chat session holds them in its catalogue lists and empties those for
// each room. Every field notifies bound views when it changes.
class GiftObject : public ObservableRecord {
public:
    static constexpr uint32_t KIND_GIFT = 1;
    static constexpr uint32_t KIND_PROP = 2;
    static constexpr uint32_t KIND_GAME = 3;

    GiftObject(const QString& Cmd, const QString& CmdPath, uint32_t ParentType,
               const QString& PropsIco, uint32_t PropsMoney, const QString& PropsName,
               uint32_t PropsSize, uint32_t Kind)
        : _Cmd(this, "_Cmd", Cmd)
        , _CmdPath(this, "_CmdPath", CmdPath)
        , _ParentType(this, "_ParentType", ParentType)
        , _PropsIco(this, "_PropsIco", PropsIco)
        , _PropsMoney(this, "_PropsMoney", PropsMoney)
        , _PropsName(this, "_PropsName", PropsName)
        , _PropsSize(this, "_PropsSize", PropsSize)
        , _Kind(this, "_Kind", Kind) {}

    // Sent as the gift command, and the key by which relayed gifts and games are matched.
    Prop<QString> _Cmd;
    Prop<QString> _CmdPath;
    Prop<uint32_t> _ParentType;
    // For gifts and props already a GIF address.
    Prop<QString> _PropsIco;
    Prop<uint32_t> _PropsMoney;
    Prop<QString> _PropsName;
    Prop<uint32_t> _PropsSize;
    Prop<uint32_t> _Kind;
};

using GiftObjectPtr = std::shared_ptr<GiftObject>;
