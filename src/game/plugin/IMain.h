#pragma once

#include "game/main/MainArcane.h"
#include "game/plugin/Export.h"
#include "game/plugin/SceneEvent.h"
#include "game/plugin/Unknown.h"

#include <QList>
#include <QPointF>
#include <QString>

class IPluginState;
class Plugin;
class QWidget;

// The host's forwarding targets: each proxy call arrives here with the identifier of the
// plug-in that the proxy serves.
class ORVANE_EXPORT MainTargets {
public:
    virtual ~MainTargets();

    virtual Unknown* _QueryInterface(MainArcane, const PLUID& caller, const CLSID& iid) = 0;
    virtual Unknown* _FindPlugin(MainArcane, const PLUID& caller, const PLUID& id) = 0;
    virtual QList<PLUID> _EnumPlugin(MainArcane, const PLUID& caller) = 0;
    virtual bool _LoadPlugin(MainArcane, const PLUID& caller, const QString& url,
                             const QString& classname, const QString& createplugin,
                             IPluginState* loadstate, bool queued, bool needInit) = 0;
    virtual bool _UnloadPlugin(MainArcane, const PLUID& caller, Plugin* plugin,
                               const QString& unloadClass, const QString& unloadFunction) = 0;
    virtual QPointF _mousePos(MainArcane, const PLUID& caller) = 0;
    virtual QPointF _sceneSize(MainArcane, const PLUID& caller) = 0;
    virtual void _addChild(MainArcane, const PLUID& caller, QWidget* child, bool top) = 0;
    virtual void _removeChild(MainArcane, const PLUID& caller, QWidget* child) = 0;
    virtual void _removeChildAll(MainArcane, const PLUID& caller) = 0;
    virtual void _addEventListener(MainArcane, const PLUID& caller, const QString& type,
                                   const SceneListener& listener) = 0;
    virtual void _removeEventListener(MainArcane, const PLUID& caller, const QString& type,
                                      const SceneListener& listener) = 0;
    virtual void _onInitComplete(MainArcane, const PLUID& caller) = 0;
};

// The host's services as one plug-in sees them: a proxy that forwards every call to the host
// together with the identifier of the plug-in it serves. The host is one too, for its own
// plug-in.
class ORVANE_EXPORT IMain : public Unknown {
public:
    // "0AD8B7E0-84BF-4f14-9AB7-74887A6F6611"
    [[nodiscard]] static const CLSID& IID();
    // The host's own plug-in: "D067EFBB-1781-4ae2-887E-E28C975AD504"
    [[nodiscard]] static const PLUID& PID();

    IMain(MainTargets* host, const PLUID& caller);
    ~IMain() override;

    // For IID of IMain: the caller's own proxy.
    [[nodiscard]] Unknown* QueryInterface(const CLSID& iid) override;

    [[nodiscard]] Unknown* FindPlugin(const PLUID& id);
    [[nodiscard]] QList<PLUID> EnumPlugin();
    bool LoadPlugin(const QString& url, const QString& classname, const QString& createplugin,
                    IPluginState* loadstate = nullptr, bool queued = false, bool needInit = true);
    bool UnloadPlugin(Plugin* plugin, const QString& unloadClass = {},
                      const QString& unloadFunction = {});
    [[nodiscard]] QPointF mousePos();
    [[nodiscard]] QPointF sceneSize();
    void addChild(QWidget* child, bool top = false);
    void removeChild(QWidget* child);
    void removeChildAll();
    void addEventListener(const QString& type, const SceneListener& listener);
    void removeEventListener(const QString& type, const SceneListener& listener);
    void onInitComplete();

    [[nodiscard]] const PLUID& callerPluid() const { return m_CallerPluid; }

private:
    MainTargets* m_IMainInner;
    PLUID m_CallerPluid;
};
