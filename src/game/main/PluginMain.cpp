/*
 * Passes description requests and messages on to the host's callables until unload. After that, or
 * with a null host, GetDescribe falls back to the base class and messages are dropped.
 */
#include "game/main/PluginMain.h"

#include "game/plugin/IMain.h"

PluginMain::PluginMain(DescribeFn describe, MessageFn message, Unknown* host)
    : m_FnDescrite(std::move(describe))
    , m_FnOnMessage(std::move(message))
    , m_ArgThis(host) {}

PluginMain::~PluginMain() = default;

void PluginMain::OnUnload() {
    // Releases whatever the callables captured, not just the host pointer.
    m_FnDescrite = nullptr;
    m_FnOnMessage = nullptr;
    m_ArgThis = nullptr;
}

QString PluginMain::GetDescribe() const {
    return m_ArgThis && m_FnDescrite ? m_FnDescrite() : Plugin::GetDescribe();
}

PLUID PluginMain::GetPLUID() const {
    return IMain::PID();
}

void PluginMain::OnMessage(const QString& msg, const QVariant& arg1, const QVariant& arg2) {
    if (m_ArgThis && m_FnOnMessage)
        m_FnOnMessage(msg, arg1, arg2);
}
