#include "game/plugin/PluginError.h"

PluginError::PluginError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

PluginError::~PluginError() = default;

QString pluginErrorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

QString unknownPluginErrorText() {
    return QStringLiteral("unknown error");
}
