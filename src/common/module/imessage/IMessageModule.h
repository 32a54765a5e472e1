#pragma once

#include "common/module/imessage/IMessageInterface.h"
#include "game/plugin/Export.h"
#include "game/plugin/Unknown.h"

// The base of a game's message module. It has no identifier of its own. Payloads reaching it
// come from the network: module code treats them as untrusted data.
class ORVANE_EXPORT IMessageModule : public Unknown, public IMessageInterface {
public:
    ~IMessageModule() override;

    // Raises "未重载消息接口"; every module overrides it.
    void recvMessage(const Json& message) override;
    [[nodiscard]] virtual QString getModuleId() const;
};
