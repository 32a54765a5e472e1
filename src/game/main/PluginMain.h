#pragma once

#include "game/Plugin.h"

#include <functional>

// The host's own plug-in, registered under IMain::PID. Its description and messages are the
// host's.
class PluginMain final : public Plugin {
public:
    using DescribeFn = std::function<QString()>;
    using MessageFn = std::function<void(const QString&, const QVariant&, const QVariant&)>;

    PluginMain(DescribeFn describe, MessageFn message, Unknown* host);
    ~PluginMain() override;

    void OnUnload() override;
    [[nodiscard]] QString GetDescribe() const override;
    [[nodiscard]] PLUID GetPLUID() const override;
    void OnMessage(const QString& msg, const QVariant& arg1, const QVariant& arg2) override;

private:
    DescribeFn m_FnDescrite;
    MessageFn m_FnOnMessage;
    Unknown* m_ArgThis;
};
