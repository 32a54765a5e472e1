#pragma once

#include "game/Main.h"
#include "game/plugin/IDebug.h"
#include "game/plugin/IPluginState.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class IMessageRoot;
class Plugin;

// The game centre's host: loads a game's module from a path relative to its base address and
// answers every game command waiting on that module with the loaded plug-in's message root.
// One host load per module address; later requests for the same address wait on it, or are
// answered at once when it is loaded. It hears its plug-ins' log channels and drops their
// lines. After Destroy() it calls nothing back.
class ktvPlugin final : public Main, public IPluginState, public IDebug {
public:
    using LoadComplete =
        std::function<void(const QString& url, IMessageRoot* root, const QString& cmd)>;

    static constexpr qint32 STATE_UNLOAD = 1;
    static constexpr qint32 STATE_LOADING = 2;
    static constexpr qint32 STATE_LOADED = 3;

    // What the host knows of one module address.
    struct LoadInfo {
        QString m_url;
        Plugin* m_pulgin = nullptr;
        qint32 m_state = STATE_UNLOAD;
        QStringList m_cmdList;
    };

    ktvPlugin(QWidget* container, LoadComplete onLoadComplete, const QString& baseUrl = {});
    ~ktvPlugin() override;

    // Loads base address + path for the game command. A path that is not a plain relative
    // name inside the base (empty, absolute, "..", backslash, control characters, or no class
    // name) starts nothing.
    void AddLoadPlugin(const QString& path, const QString& cmd);

    // The entry class of a module address: after its last "/", before the first ".".
    [[nodiscard]] static QString entryClassName(const QString& url);

    [[nodiscard]] QString GetDescribe() const override;
    void Destroy() override;

    [[nodiscard]] const QString& baseUrl() const { return m_BaseUrl; }
    [[nodiscard]] const std::vector<LoadInfo>& loadInfos() const { return m_pluginManager; }

    // IPluginState
    void OnPluginLoadComplete(const QString& url, Plugin* plugin) override;
    void OnPluginLoadStart(const QString& url, bool queued) override;
    void OnPluginLoadError(const QString& url, const QString& error) override;
    void OnPluginLoadProgress(const QString& url, quint32 loaded, quint32 total) override;

    // IDebug: the plug-ins' log lines go nowhere.
    void(assert)(const QVariant& condition, const QString& message) override;
    void waring(const QString& message) override;
    void error(const QString& message) override;
    void log(const QString& message) override;
    void debug(const QString& message) override;

private:
    [[nodiscard]] IMessageRoot* rootOf(Plugin* plugin) const;

    LoadComplete m_LoadPluginComplete;
    QString m_BaseUrl;
    std::vector<LoadInfo> m_pluginManager;
};
