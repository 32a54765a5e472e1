#include "game/plugin/IMain.h"

MainTargets::~MainTargets() = default;

const CLSID& IMain::IID() {
    static const CLSID id(QStringLiteral("0AD8B7E0-84BF-4f14-9AB7-74887A6F6611"));
    return id;
}

const PLUID& IMain::PID() {
    static const PLUID id(QStringLiteral("D067EFBB-1781-4ae2-887E-E28C975AD504"));
    return id;
}

IMain::IMain(MainTargets* host, const PLUID& caller)
    : m_IMainInner(host)
    , m_CallerPluid(caller.toString()) {}

IMain::~IMain() = default;

Unknown* IMain::QueryInterface(const CLSID& iid) {
    return m_IMainInner->_QueryInterface(MainArcane{}, m_CallerPluid, iid);
}

Unknown* IMain::FindPlugin(const PLUID& id) {
    return m_IMainInner->_FindPlugin(MainArcane{}, m_CallerPluid, id);
}

QList<PLUID> IMain::EnumPlugin() {
    return m_IMainInner->_EnumPlugin(MainArcane{}, m_CallerPluid);
}

bool IMain::LoadPlugin(const QString& url, const QString& classname, const QString& createplugin,
                       IPluginState* loadstate, bool queued, bool needInit) {
    return m_IMainInner->_LoadPlugin(MainArcane{}, m_CallerPluid, url, classname, createplugin,
                                     loadstate, queued, needInit);
}

bool IMain::UnloadPlugin(Plugin* plugin, const QString& unloadClass,
                         const QString& unloadFunction) {
    return m_IMainInner->_UnloadPlugin(MainArcane{}, m_CallerPluid, plugin, unloadClass,
                                       unloadFunction);
}

QPointF IMain::mousePos() {
    return m_IMainInner->_mousePos(MainArcane{}, m_CallerPluid);
}

QPointF IMain::sceneSize() {
    return m_IMainInner->_sceneSize(MainArcane{}, m_CallerPluid);
}

void IMain::addChild(QWidget* child, bool top) {
    m_IMainInner->_addChild(MainArcane{}, m_CallerPluid, child, top);
}

void IMain::removeChild(QWidget* child) {
    m_IMainInner->_removeChild(MainArcane{}, m_CallerPluid, child);
}

void IMain::removeChildAll() {
    m_IMainInner->_removeChildAll(MainArcane{}, m_CallerPluid);
}

void IMain::addEventListener(const QString& type, const SceneListener& listener) {
    m_IMainInner->_addEventListener(MainArcane{}, m_CallerPluid, type, listener);
}

void IMain::removeEventListener(const QString& type, const SceneListener& listener) {
    m_IMainInner->_removeEventListener(MainArcane{}, m_CallerPluid, type, listener);
}

void IMain::onInitComplete() {
    m_IMainInner->_onInitComplete(MainArcane{}, m_CallerPluid);
}
