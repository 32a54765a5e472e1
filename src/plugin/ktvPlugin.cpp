/*
 * Joins requests for a module to the load that answers them. AddLoadPlugin keeps one entry per
 * full address and collects the commands that arrive while it loads; OnPluginLoadComplete passes
 * them to the callback with the plug-in's message root, then subscribes the host to the plug-in's
 * log channel. Destroy clears the callback first, and both reporting paths test it before calling.
 */
#include "plugin/ktvPlugin.h"

#include "common/module/imessage/IMessageRoot.h"
#include "game/Debug.h"
#include "game/Plugin.h"
#include "utils/GameDescriptor.h"

#include <QPointer>

namespace {

// Module code may raise anything; none of it leaves the host.
template <class F>
void shielded(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

} // namespace

ktvPlugin::ktvPlugin(QWidget* container, LoadComplete onLoadComplete, const QString& baseUrl)
    : Main(container, baseUrl)
    , m_LoadPluginComplete(std::move(onLoadComplete))
    , m_BaseUrl(baseUrl.isNull() ? QString(QLatin1String("")) : baseUrl) {}

ktvPlugin::~ktvPlugin() {
    // A virtual call in a destructor runs this class's own version, so the callback is dropped
    // before the base is torn down.
    Destroy();
}

QString ktvPlugin::entryClassName(const QString& url) {
    // Without a slash lastIndexOf gives -1 and the whole string is kept. "a/Chess.v2.bin" gives
    // "Chess", while "a/" and "a/.bin" give an empty name, which AddLoadPlugin refuses.
    const QString file = url.mid(url.lastIndexOf(u'/') + 1);
    const qsizetype dot = file.indexOf(u'.');
    return dot < 0 ? file : file.left(dot);
}

QString ktvPlugin::GetDescribe() const {
    return QStringLiteral("ktv例子");
}

void ktvPlugin::Destroy() {
    // Unloading a plug-in destroys its channel, and with it this listener.
    m_LoadPluginComplete = nullptr;
    Main::Destroy();
}

IMessageRoot* ktvPlugin::rootOf(Plugin* plugin) const {
    IMessageRoot* root = nullptr;
    shielded([&] { root = interface_cast<IMessageRoot>(plugin); });
    return root;
}

void ktvPlugin::AddLoadPlugin(const QString& path, const QString& cmd) {
    if (isDestroyed())
        return;
    const QString url = m_BaseUrl + path;
    for (LoadInfo& info : m_pluginManager) {
        if (info.m_url != url)
            continue;
        if (info.m_state == STATE_LOADED) {
            if (m_LoadPluginComplete) {
                // The copy keeps the function alive while it runs, since a Destroy from inside it
                // clears the member.
                const LoadComplete done = m_LoadPluginComplete;
                done(url, rootOf(info.m_pulgin), cmd);
            }
            return;
        }
        if (info.m_state == STATE_LOADING) {
            info.m_cmdList << cmd;
            return;
        }
    }
    // The path comes from the package's descriptor: only a plain name inside the base.
    const QString cls = entryClassName(url);
    if (!gamedescriptor::isSafeModulePath(path) || cls.isEmpty())
        return;
    if (!LoadPlugin(url, cls, QStringLiteral("CreatePlugin"), this, true))
        return;
    m_pluginManager.push_back(LoadInfo{url, nullptr, STATE_LOADING, {cmd}});
}

void ktvPlugin::OnPluginLoadComplete(const QString& url, Plugin* plugin) {
    QPointer<Main> self(this);
    for (size_t i = 0; i < m_pluginManager.size(); ++i) {
        if (m_pluginManager[i].m_url != url)
            continue;
        // List and state change before the first callback: a request made from inside one finds
        // the module loaded and is answered at once, instead of joining a list already taken.
        const QStringList waiting = std::exchange(m_pluginManager[i].m_cmdList, {});
        m_pluginManager[i].m_pulgin = plugin;
        m_pluginManager[i].m_state = STATE_LOADED;
        if (m_LoadPluginComplete) {
            IMessageRoot* root = rootOf(plugin);
            for (const QString& cmd : waiting) {
                // The callback may destroy this host (a close from inside it).
                if (!self || !m_LoadPluginComplete)
                    return;
                const LoadComplete done = m_LoadPluginComplete;
                done(url, root, cmd);
            }
        }
    }
    if (!self || isDestroyed())
        return;
    shielded([&] {
        if (auto* channel = interface_cast<Debug>(plugin))
            channel->addListener(this);
    });
}

void ktvPlugin::OnPluginLoadStart(const QString&, bool) {}
void ktvPlugin::OnPluginLoadError(const QString&, const QString&) {}
void ktvPlugin::OnPluginLoadProgress(const QString&, quint32, quint32) {}

// The parentheses stop the standard assert macro from expanding, as it needs "(" right after its
// name.
void(ktvPlugin::assert)(const QVariant&, const QString&) {}
void ktvPlugin::waring(const QString&) {}
void ktvPlugin::error(const QString&) {}
void ktvPlugin::log(const QString&) {}
void ktvPlugin::debug(const QString&) {}
