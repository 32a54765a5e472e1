/*
 * Runs a plug-in through load, init and unload: each underscore operation writes to the log
 * channel, then calls a virtual hook that does nothing by default. The channel is made with the
 * plug-in and given up at unload, so channelLog drops its text from then on. Notices about other
 * plug-ins go to the console instead and do not depend on the channel.
 */
#include "game/Plugin.h"

#include "game/Debug.h"
#include "game/plugin/IMain.h"

#include <QDebug>

const QString& Plugin::VERSION() {
    static const QString version = QStringLiteral("1.0.0.0");
    return version;
}

Plugin::Plugin()
    : m_DebugInstance(std::make_unique<Debug>(this)) {}

Plugin::~Plugin() {
    // Unload moves the channel out of this member, so Destroy runs here only for a plug-in that
    // was not unloaded.
    if (m_DebugInstance)
        m_DebugInstance->Destroy();
}

Unknown* Plugin::QueryInterface(const CLSID& iid) {
    // After unload this answers nullptr for the channel's IID; the base class is not asked.
    if (iid == Debug::IID())
        return m_DebugInstance.get();
    return PluginBase::QueryInterface(iid);
}

void Plugin::channelLog(const QString& text) {
    if (m_DebugInstance)
        m_DebugInstance->log(text);
}

void Plugin::consoleLine(const QString& hook, const QString& rest) {
    qDebug().noquote() << QStringLiteral("[") + GetPLUID().toString() + QStringLiteral("] ") +
                              hook + QStringLiteral(": ") + rest;
}

void Plugin::_onLoad(MainArcane) {
    channelLog(QStringLiteral("[") + GetPLUID().toString() + QStringLiteral("] OnLoad"));
    OnLoad();
}

void Plugin::OnLoad() {}

void Plugin::_onUnload(MainArcane) {
    channelLog(QStringLiteral("[") + GetPLUID().toString() + QStringLiteral("] OnUnload"));
    if (m_DebugInstance) {
        // An error from Destroy must not stop the unload: the channel is still retired and
        // OnUnload still runs.
        try {
            m_DebugInstance->Destroy();
        } catch (...) {
        }
        m_RetiredDebug = std::move(m_DebugInstance);
    }
    // Cleared before the hook, so GetMain answers nullptr inside OnUnload.
    m_MainUnknown = nullptr;
    OnUnload();
}

void Plugin::OnUnload() {}

bool Plugin::_onInit(MainArcane, Unknown* host) {
    channelLog(QStringLiteral("[") + GetPLUID().toString() + QStringLiteral("] OnInit"));
    if (m_DebugInstance)
        m_DebugInstance->OnInit(host);
    // Set before the hook so that OnInit can already use GetMain; it stays set when the hook
    // answers false.
    m_MainUnknown = host;
    IMain* proxy = interface_cast<IMain>(host);
    if (!OnInit(host))
        return false;
    if (proxy)
        proxy->onInitComplete();
    return true;
}

bool Plugin::OnInit(Unknown*) {
    return true;
}

void Plugin::OnPluginLoad(const PLUID& id) {
    consoleLine(QStringLiteral("OnPluginLoad"), id.toString());
}

void Plugin::OnPluginUnload(const PLUID& id) {
    consoleLine(QStringLiteral("OnPluginUnload"), id.toString());
}

void Plugin::OnPluginInstallSuccess(const PLUID& id) {
    consoleLine(QStringLiteral("OnPluginInstallSuccess"), id.toString());
}

void Plugin::OnPluginInstallError(const PLUID& id, const QString& error) {
    consoleLine(QStringLiteral("OnPluginInstallError"),
                id.toString() + QStringLiteral("  ErrMsg: ") + error);
}
