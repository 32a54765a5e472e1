#pragma once

#include "game/main/MainArcane.h"
#include "game/plugin/Export.h"
#include "game/plugin/PluginBase.h"

#include <memory>

class Debug;

// The base of every loaded plug-in and of the host's own plug-in. It owns the plug-in's log
// channel and goes through load, init and unload, driven by the host only (the underscore
// operations take the host's passkey). Subclasses override the hooks.
class ORVANE_EXPORT Plugin : public PluginBase {
public:
    [[nodiscard]] static const QString& VERSION(); // "1.0.0.0"

    Plugin();
    ~Plugin() override;

    // Answers IID of Debug with the plug-in's channel while it has one.
    [[nodiscard]] Unknown* QueryInterface(const CLSID& iid) override;

    // Logs "[id] OnLoad", then calls OnLoad. Errors of the hook pass to the host.
    void _onLoad(MainArcane);
    virtual void OnLoad();
    // Logs "[id] OnUnload", destroys and forgets the channel and the host object, then calls
    // OnUnload.
    void _onUnload(MainArcane);
    virtual void OnUnload();
    // Logs "[id] OnInit", hands the host object to the channel, remembers it and calls
    // OnInit; when that answers true, signals init complete on the plug-in's proxy at once.
    bool _onInit(MainArcane, Unknown* host);
    virtual bool OnInit(Unknown* host);

    // Another plug-in was registered, removed, finished or failed its install. The defaults
    // write a console line only.
    virtual void OnPluginLoad(const PLUID& id);
    virtual void OnPluginUnload(const PLUID& id);
    virtual void OnPluginInstallSuccess(const PLUID& id);
    virtual void OnPluginInstallError(const PLUID& id, const QString& error);

    // The host object handed over at init; nullptr before init and after unload.
    [[nodiscard]] Unknown* GetMain() const { return m_MainUnknown; }

private:
    void channelLog(const QString& text);
    void consoleLine(const QString& hook, const QString& rest);

    Unknown* m_MainUnknown = nullptr;
    std::unique_ptr<Debug> m_DebugInstance;
    // A destroyed channel lives on with the plug-in, since an unload can start inside one of
    // its own deliveries.
    std::unique_ptr<Debug> m_RetiredDebug;
};
