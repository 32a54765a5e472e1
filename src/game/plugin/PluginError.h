#pragma once

#include "game/plugin/Export.h"

#include <QString>

#include <stdexcept>

// The error raised by the plug-in framework and by plug-ins: a std::runtime_error whose what()
// is the message in UTF-8.
class ORVANE_EXPORT PluginError : public std::runtime_error {
public:
    explicit PluginError(const QString& message);
    ~PluginError() override;

    [[nodiscard]] QString text() const { return QString::fromUtf8(what()); }
};

// The text of an error caught at a call into plug-in or module code.
[[nodiscard]] ORVANE_EXPORT QString pluginErrorText(const std::exception& e);
[[nodiscard]] ORVANE_EXPORT QString unknownPluginErrorText();
