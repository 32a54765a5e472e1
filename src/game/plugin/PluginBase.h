#pragma once

#include "game/plugin/Export.h"
#include "game/plugin/Unknown.h"

#include <QVariant>

// What every plug-in answers: its identifier, a description and a message hook that plug-ins
// may call on each other.
class ORVANE_EXPORT PluginBase : public Unknown {
public:
    // "AE581B29-8C87-4def-BBAE-25294437918C"
    [[nodiscard]] static const CLSID& IID();

    ~PluginBase() override;

    [[nodiscard]] Unknown* QueryInterface(const CLSID& iid) override;
    // The default is the invalid identifier, which the host refuses.
    [[nodiscard]] virtual PLUID GetPLUID() const;
    [[nodiscard]] virtual QString GetDescribe() const;
    // The default writes one line on the global log.
    virtual void OnMessage(const QString& msg, const QVariant& arg1, const QVariant& arg2);
};

// A value as the framework writes it in log lines: "null" for an empty value.
[[nodiscard]] ORVANE_EXPORT QString pluginValueText(const QVariant& value);
