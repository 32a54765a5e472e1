#pragma once

#include "game/main/PluginMgrDat.h"
#include "game/plugin/IMain.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class Debug;
class MobilePluginLoader;
class PluginMain;
class SceneObject;

// The plug-in host. It loads game modules one at a time through its queue, creates each
// module's plug-in through the entry function named by the caller, keeps the registry of
// plug-ins, drives their life cycle, gives each its own proxy of the host's services, keeps
// their scene children in two bands (normal and top) and their listeners on the scene
// container, and reports every step to the load-state sink and on its own log channel.
//
// Every call into plug-in or module code is guarded: no error of theirs leaves a host step
// or reaches the event loop. Plug-in objects are deleted on a later event-loop turn, never
// while their own code may be on the stack, and module code stays mapped. After Destroy()
// the host does nothing: deferred steps, late loader notices and calls through kept proxies
// are dropped.
class Main : public QObject, public IMain, public MainTargets {
    Q_OBJECT
public:
    [[nodiscard]] static const QString& VERSION(); // "1.0.0.0"

    // The third text is accepted and ignored.
    Main(QWidget* container, const QString& basePath, const QString& unused = {});
    ~Main() override;

    virtual void Destroy();

    // Log hooks; each writes one line on the host's log by default.
    virtual void OnLoadComplete(const QString& url);
    virtual void OnLoadStart(const QString& url, bool queued);
    virtual void OnLoadError(const QString& url, const QString& error);
    virtual void OnLoadProgress(const QString& url, quint32 loaded, quint32 total);
    virtual void OnPluginLoaded(Plugin* plugin);
    virtual void OnPluginUnload(const PLUID& id);
    virtual void OnPluginInstallSuccess(const PLUID& id);
    virtual void OnPluginInstallError(const PLUID& id, const QString& error);
    virtual void OnAllComplete();

    [[nodiscard]] virtual QString GetDescribe() const;
    virtual void OnMessage(const QString& msg, const QVariant& arg1, const QVariant& arg2);

    [[nodiscard]] const QString& basePath() const { return m_basePath; }
    [[nodiscard]] bool isDestroyed() const { return m_destroyed; }

    // Forwarding targets, reached through proxies only.
    Unknown* _QueryInterface(MainArcane, const PLUID& caller, const CLSID& iid) override;
    Unknown* _FindPlugin(MainArcane, const PLUID& caller, const PLUID& id) override;
    QList<PLUID> _EnumPlugin(MainArcane, const PLUID& caller) override;
    bool _LoadPlugin(MainArcane, const PLUID& caller, const QString& url, const QString& classname,
                     const QString& createplugin, IPluginState* loadstate, bool queued,
                     bool needInit) override;
    bool _UnloadPlugin(MainArcane, const PLUID& caller, Plugin* plugin, const QString& unloadClass,
                       const QString& unloadFunction) override;
    QPointF _mousePos(MainArcane, const PLUID& caller) override;
    QPointF _sceneSize(MainArcane, const PLUID& caller) override;
    void _addChild(MainArcane, const PLUID& caller, QWidget* child, bool top) override;
    void _removeChild(MainArcane, const PLUID& caller, QWidget* child) override;
    void _removeChildAll(MainArcane, const PLUID& caller) override;
    void _addEventListener(MainArcane, const PLUID& caller, const QString& type,
                           const SceneListener& listener) override;
    void _removeEventListener(MainArcane, const PLUID& caller, const QString& type,
                              const SceneListener& listener) override;
    void _onInitComplete(MainArcane, const PLUID& caller) override;

protected:
    // The registry record of a plug-in, for subclasses; nullptr when none is registered.
    [[nodiscard]] const PluginMgrDat* recordOf(const PLUID& id) const {
        return find(id.toString()).get();
    }

private:
    struct LoadRecord {
        QString url;
        QString classname;
        QString createplugin;
        IPluginState* loadstate = nullptr;
        bool needinit = true;
    };
    struct LoadJob;
    using Record = std::shared_ptr<PluginMgrDat>;

    [[nodiscard]] Record find(const QString& id) const;
    [[nodiscard]] Record findByPlugin(const Plugin* plugin) const;
    [[nodiscard]] std::vector<Record> records() const;
    [[nodiscard]] bool registered(const Record& r) const;
    [[nodiscard]] bool alive() const { return !m_destroyed && !m_destroying; }
    void log(const QString& text);
    void later(std::function<void()> step);

    QString InsertPlugin(std::unique_ptr<Plugin> plugin, const QString& url, IPluginLoader* loader);
    bool RemovePlugin(Plugin* plugin, const QString& unloadClass = {},
                      const QString& unloadFunction = {});
    QString InstallPlugin(const QString& id);
    void LoadNextModule();
    void LoadModule(const LoadRecord& record, std::function<void()> onComplete = {},
                    std::function<void()> onFailure = {});
    void completionStep(std::shared_ptr<LoadJob> job);
    void failureStep(std::shared_ptr<LoadJob> job, const QString& error);
    void checkAllComplete();
    void destroyLoader(IPluginLoader* loader);
    void _removeEventListenerAll(const QString& id);

    QString m_basePath;
    int m_QueryInterfaceDeep = 0;
    int m_TopChildNum = 0;
    std::unique_ptr<SceneObject> m_Scene;
    Debug* m_Debug = nullptr;
    std::unique_ptr<PluginMain> m_PluginMain;
    bool m_ReadyForNext = true;
    bool m_destroying = false;
    bool m_destroyed = false;
    // The registry, in registration order.
    std::vector<std::pair<QString, Record>> m_PluginManage;
    QSet<QString> m_UrlLoaded;
    std::deque<LoadRecord> m_LoadQueue;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
    std::vector<std::unique_ptr<MobilePluginLoader>> m_loaders;
    // Every proxy made, kept for the host's life, so a plug-in's kept proxy stays callable.
    std::vector<std::unique_ptr<IMain>> m_proxies;
};
