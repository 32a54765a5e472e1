/*
 * Gives a module its default behaviour: receiving throws, and the identifier is empty.
 */
#include "common/module/imessage/IMessageModule.h"

#include "game/plugin/PluginError.h"

IMessageModule::~IMessageModule() = default;

void IMessageModule::recvMessage(const Json&) {
    throw PluginError(QStringLiteral("未重载消息接口"));
}

QString IMessageModule::getModuleId() const {
    return {};
}
