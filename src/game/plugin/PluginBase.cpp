#include "game/plugin/PluginBase.h"

#include "game/Debug.h"

PluginBase::~PluginBase() = default;

const CLSID& PluginBase::IID() {
    static const CLSID id(QStringLiteral("AE581B29-8C87-4def-BBAE-25294437918C"));
    return id;
}

Unknown* PluginBase::QueryInterface(const CLSID& iid) {
    if (iid == IID())
        return this;
    return Unknown::QueryInterface(iid);
}

PLUID PluginBase::GetPLUID() const {
    return PLUID::ERROR();
}

QString PluginBase::GetDescribe() const {
    return QStringLiteral("Unknown");
}

void PluginBase::OnMessage(const QString& msg, const QVariant& arg1, const QVariant& arg2) {
    Debug::Global::log(QStringLiteral("[") + GetPLUID().toString() +
                       QStringLiteral("] OnMessage: msg=") + msg + QStringLiteral(" arg1=") +
                       pluginValueText(arg1) + QStringLiteral(" arg2=") + pluginValueText(arg2));
}

QString pluginValueText(const QVariant& value) {
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr)
        return QStringLiteral("null");
    return value.toString();
}
