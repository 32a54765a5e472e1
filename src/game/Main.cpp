/*
 * Turns load requests from plug-ins into registered, initialised plug-ins and takes them apart
 * again. A request goes from _LoadPlugin, directly or through the queue, to LoadModule; the
 * loader's notices then lead to completionStep or failureStep, and a completed load passes through
 * InsertPlugin and InstallPlugin. The registry, the set of loaded urls and the list of loaders are
 * shared state, and RemovePlugin clears one plug-in out of all three. Calls into plug-ins can come
 * back into the host and change the registry, so the loops that notify plug-ins run on a snapshot
 * and test each record again.
 */
#include "game/Main.h"

#include "game/Debug.h"
#include "game/Plugin.h"
#include "game/main/MobilePluginLoader.h"
#include "game/main/ModuleClass.h"
#include "game/main/PluginMain.h"
#include "game/main/SceneObject.h"
#include "game/plugin/IPluginState.h"
#include "game/plugin/PluginError.h"
#include "platform/core/ProcessWide.h"
#include "platform/core/Time.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Runs plug-in or module code; true when it returned, false (with the error's text) when it
// raised.
template <class Fn>
bool guarded(Fn&& fn, QString* error = nullptr) {
    // The error text is written only when fn raised, so whatever the caller had in it survives a
    // normal return.
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = pluginErrorText(e);
    } catch (...) {
        if (error)
            *error = unknownPluginErrorText();
    }
    return false;
}

// Objects waiting for their deletion on a later event-loop turn. The queued call that deletes
// them owns none of them: should the application go before that turn, Qt throws the call away
// under its posted-event lock, and a plug-in destroyed there (a widget's destructor removes its
// own posted events) would wait on that lock for ever. So what is still pending then stays,
// reachable, to the end of the process; a loop that ends through quit() deletes it first.
std::vector<std::shared_ptr<void>>& pendingDeletions() {
    return processWide([] { return new std::vector<std::shared_ptr<void>>(); });
}

// Runs from the queued call and from aboutToQuit. Several queued calls can be outstanding at once;
// the first takes everything and the later ones find an empty list.
void deletePending() {
    std::vector<std::shared_ptr<void>> batch;
    // The swap empties the shared list before any destructor runs, so a destructor that hands over
    // another object appends to a fresh list and not to the one being iterated.
    batch.swap(pendingDeletions());
    // In the order they were handed over; one that hands over more queues them anew.
    for (std::shared_ptr<void>& held : batch)
        guarded([&] { held.reset(); });
}

// Deletes on a later event-loop turn, after whatever is on the stack has returned.
void deleteOnNextTurn(std::shared_ptr<void> held) {
    if (!held)
        return;
    auto* app = QCoreApplication::instance();
    if (!app)
        return; // nothing is running any more: leave it, as its code may still be on the stack
    // Remembers which application object has the aboutToQuit connection, so it is made once per
    // application and made again when a new one replaces the old. The QPointer turns null when the
    // application dies, so a new object at the same address is not mistaken for the old one.
    static QPointer<QCoreApplication> watched;
    if (watched != app) {
        watched = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &deletePending);
    }
    pendingDeletions().push_back(std::move(held));
    QMetaObject::invokeMethod(app, &deletePending, Qt::QueuedConnection);
}

// The text form is the registry's key: lookups by id compare these strings, not the PLUID objects.
QString idText(const PLUID& id) {
    return id.toString();
}

} // namespace

// State of one load, shared by the loader's three callbacks and the deferred completion step.
struct Main::LoadJob {
    LoadRecord record;
    // Set only for loads taken from the queue; both functions free the queue for its next entry.
    std::function<void()> onComplete;
    std::function<void()> onFailure;
    bool queued = false;
    // Not owned: m_loaders holds the loader. It is null while the loader's constructor runs and
    // again once the loader has been destroyed through this job.
    MobilePluginLoader* loader = nullptr;
    // True while the loader's constructor is on the stack. A failure reported in that time cannot
    // destroy the loader yet, so failureStep sets failedEarly and LoadModule disposes of it after
    // the constructor returns.
    bool constructing = false;
    bool failedEarly = false;
};

const QString& Main::VERSION() {
    static const QString version = QStringLiteral("1.0.0.0");
    return version;
}

// The host enters itself as the first plug-in, with a url and a proxy of its own. The url set and
// the registry therefore both start with one entry, which checkAllComplete relies on when it
// compares their sizes.
Main::Main(QWidget* container, const QString& basePath, const QString&)
    : IMain(this, IMain::PID())
    , m_basePath(basePath)
    , m_Scene(std::make_unique<SceneObject>(container)) {
    m_PluginMain =
        std::make_unique<PluginMain>([this] { return GetDescribe(); },
                                     [this](const QString& msg, const QVariant& a1,
                                            const QVariant& a2) { OnMessage(msg, a1, a2); },
                                     this);
    // Borrowed from m_PluginMain, which is why Destroy clears this pointer before giving that
    // object away.
    m_Debug = interface_cast<Debug>(m_PluginMain.get());
    log(QStringLiteral("Plugin Version:") + Plugin::VERSION());
    log(QStringLiteral("Main Version:") + VERSION());
    const QString url = m_Scene->getURL();
    auto record = std::make_shared<PluginMgrDat>();
    record->plugin = m_PluginMain.get();
    record->url = url;
    m_proxies.push_back(std::make_unique<IMain>(this, IMain::PID()));
    record->imain = m_proxies.back().get();
    m_PluginManage.emplace_back(idText(IMain::PID()), record);
    m_UrlLoaded.insert(url);
    guarded([&] {
        m_PluginMain->_onLoad(MainArcane{});
        m_PluginMain->_onInit(MainArcane{}, this);
    });
}

// Does nothing more when Destroy was already called.
Main::~Main() {
    Destroy();
}

// --- registry --------------------------------------------------------------------------------

Main::Record Main::find(const QString& id) const {
    for (const auto& [key, record] : m_PluginManage)
        if (key == id)
            return record;
    return nullptr;
}

Main::Record Main::findByPlugin(const Plugin* plugin) const {
    for (const auto& entry : m_PluginManage)
        if (entry.second->plugin == plugin)
            return entry.second;
    return nullptr;
}

// A copy for loops that call plug-ins. The shared pointers keep the records themselves alive, but
// a hook may unload a plug-in meanwhile, so callers ask registered() before they touch a record's
// plugin.
std::vector<Main::Record> Main::records() const {
    std::vector<Record> out;
    out.reserve(m_PluginManage.size());
    for (const auto& entry : m_PluginManage)
        out.push_back(entry.second);
    return out;
}

bool Main::registered(const Record& r) const {
    return std::any_of(m_PluginManage.begin(), m_PluginManage.end(),
                       [&](const auto& e) { return e.second == r; });
}

// Without effect once Destroy has cleared the channel. It is guarded because a log call can raise
// and must not break off the step that reports.
void Main::log(const QString& text) {
    if (m_Debug)
        guarded([&] { m_Debug->log(text); });
}

// Runs a step after the current call stack has unwound. The step is dropped when the host has gone
// or has begun to be destroyed, so steps may capture a plain this.
void Main::later(std::function<void()> step) {
    QPointer<Main> self(this);
    Time::source().singleShot(1, this, [self, step = std::move(step)] {
        if (self && self->alive())
            step();
    });
}

// --- forwarding targets ----------------------------------------------------------------------

Unknown* Main::_QueryInterface(MainArcane, const PLUID& caller, const CLSID& iid) {
    if (m_destroyed || m_QueryInterfaceDeep > 0)
        return nullptr;
    // A registered caller that asks for the host interface gets its own proxy, so that its later
    // calls carry its own id. This comes before the counter and does not count as a nested query.
    if (iid == IMain::IID())
        if (Record r = find(idText(caller)))
            return r->imain;
    // Blocks recursion: a query that comes back here while QueryInterface is still running gets
    // nullptr.
    ++m_QueryInterfaceDeep;
    Unknown* answer = nullptr;
    try {
        answer = QueryInterface(iid);
    } catch (...) {
        // The counter has to be reset before the error travels on, or each later query would be
        // refused as nested.
        m_QueryInterfaceDeep = 0;
        throw;
    }
    m_QueryInterfaceDeep = 0;
    return answer;
}

Unknown* Main::_FindPlugin(MainArcane, const PLUID&, const PLUID& id) {
    Record r = m_destroyed ? nullptr : find(idText(id));
    return r ? r->plugin : nullptr;
}

// Ids come in registration order, with the host's own among them; after destruction the list is
// empty.
QList<PLUID> Main::_EnumPlugin(MainArcane, const PLUID&) {
    QList<PLUID> ids;
    if (m_destroyed)
        return ids;
    for (const auto& entry : m_PluginManage)
        ids.append(PLUID(entry.first));
    return ids;
}

// True means the request was accepted, not that the plug-in is loaded; the outcome goes to
// loadstate. The load keeps only that pointer, so the sink must stay valid until the outcome has
// been reported.
bool Main::_LoadPlugin(MainArcane, const PLUID&, const QString& url, const QString& classname,
                       const QString& createplugin, IPluginState* loadstate, bool queued,
                       bool needInit) {
    if (!alive() || m_UrlLoaded.contains(url))
        return false;
    // Entered before the load starts, so a second request for the same url is refused while the
    // first is still waiting or running. A failed load and an unload take the url out again.
    m_UrlLoaded.insert(url);
    LoadRecord record{url, classname, createplugin, loadstate, needInit};
    if (queued) {
        m_LoadQueue.push_back(record);
        // If another queued load is running, this step finds the queue not ready and returns; the
        // entry stays and is picked up when that load ends.
        later([this] { LoadNextModule(); });
    } else {
        LoadModule(record);
    }
    return true;
}

bool Main::_UnloadPlugin(MainArcane, const PLUID&, Plugin* plugin, const QString& unloadClass,
                         const QString& unloadFunction) {
    if (m_destroyed)
        return false;
    return RemovePlugin(plugin, unloadClass, unloadFunction);
}

QPointF Main::_mousePos(MainArcane, const PLUID&) {
    if (m_destroyed || !m_Scene)
        return {};
    return {m_Scene->mouseX(), m_Scene->mouseY()};
}

QPointF Main::_sceneSize(MainArcane, const PLUID&) {
    if (m_destroyed || !m_Scene)
        return {};
    return {m_Scene->width(), m_Scene->height()};
}

// Top children occupy the last m_TopChildNum places of the scene. With 5 children of which 2 are
// top, the top band is 3 and 4: a new normal child goes in at 3 and moves the band to 4 and 5,
// while a new top child goes in at 5.
void Main::_addChild(MainArcane, const PLUID& caller, QWidget* child, bool top) {
    Record r = m_destroyed ? nullptr : find(idText(caller));
    if (!r || !child || !m_Scene)
        return;
    const int n = m_Scene->numChildren();
    if (!r->child.contains(child)) {
        r->child.append(child);
        if (top) {
            m_Scene->addChildAt(child, n);
            ++m_TopChildNum;
        } else {
            m_Scene->addChildAt(child, n - m_TopChildNum);
        }
        return;
    }
    // The child is already in the scene. Its present band must be read before the counter changes.
    const bool inTop = m_Scene->getChildIndex(child) >= n - m_TopChildNum;
    if (inTop && !top)
        --m_TopChildNum;
    else if (!inTop && top)
        ++m_TopChildNum;
    // Uses the updated counter. With 5 children and 2 on top, a child moved from place 4 to normal
    // leaves 1 on top and goes to 5 - 1 - 1 = 3, just below the remaining top child.
    m_Scene->setChildIndex(child, top ? n - 1 : n - m_TopChildNum - 1);
}

void Main::_removeChild(MainArcane, const PLUID& caller, QWidget* child) {
    Record r = m_destroyed ? nullptr : find(idText(caller));
    if (!r || !child || !r->child.contains(child))
        return;
    r->child.removeAll(child);
    if (!m_Scene)
        return;
    // The place has to be read before removal, since it tells whether the top band shrinks. A
    // negative place means the scene no longer holds the child, and then the counter stays.
    const int index = m_Scene->getChildIndex(child);
    if (index >= 0 && index >= m_Scene->numChildren() - m_TopChildNum)
        --m_TopChildNum;
    m_Scene->removeChild(child);
}

void Main::_removeChildAll(MainArcane, const PLUID& caller) {
    Record r = m_destroyed ? nullptr : find(idText(caller));
    if (!r)
        return;
    // Copied because _removeChild takes entries out of the record's own list. Entries whose widget
    // has died meanwhile are null and are simply dropped from the record.
    const QList<QPointer<QWidget>> children = r->child;
    for (const QPointer<QWidget>& child : children) {
        if (child)
            _removeChild(MainArcane{}, caller, child);
        else
            r->child.removeAll(child);
    }
}

void Main::_addEventListener(MainArcane, const PLUID& caller, const QString& type,
                             const SceneListener& listener) {
    Record r = m_destroyed ? nullptr : find(idText(caller));
    if (!r || !listener)
        return;
    auto it = std::find_if(r->event.begin(), r->event.end(),
                           [&](const auto& e) { return e.first == type; });
    if (it == r->event.end()) {
        r->event.emplace_back(type, std::vector<SceneListener>{});
        it = r->event.end() - 1;
    }
    // A listener counts once per caller and type; a repeated add reaches neither the record nor
    // the scene.
    if (std::find(it->second.begin(), it->second.end(), listener) != it->second.end())
        return;
    it->second.push_back(listener);
    if (m_Scene)
        m_Scene->addEventListener(type, listener);
}

void Main::_removeEventListener(MainArcane, const PLUID& caller, const QString& type,
                                const SceneListener& listener) {
    Record r = m_destroyed ? nullptr : find(idText(caller));
    if (!r)
        return;
    auto it = std::find_if(r->event.begin(), r->event.end(),
                           [&](const auto& e) { return e.first == type; });
    if (it != r->event.end()) {
        it->second.erase(std::remove(it->second.begin(), it->second.end(), listener),
                         it->second.end());
        // A type without listeners loses its entry, so the record lists only types in use.
        if (it->second.empty())
            r->event.erase(it);
    }
    if (m_Scene)
        m_Scene->removeEventListener(type, listener);
}

void Main::_removeEventListenerAll(const QString& id) {
    Record r = find(id);
    if (!r)
        return;
    // _removeEventListener erases from the record's lists and may erase a whole type, so the loops
    // need their own copy.
    const auto copy = r->event;
    for (const auto& [type, listeners] : copy)
        for (const SceneListener& listener : listeners)
            _removeEventListener(MainArcane{}, PLUID(id), type, listener);
}

// This report is what moves the queue on after a successful load. The step is deferred because a
// plug-in may report from inside its own _onInit, when completionStep has not yet marked the queue
// as ready.
void Main::_onInitComplete(MainArcane, const PLUID& caller) {
    if (!alive())
        return;
    log(QStringLiteral("Plugin Init Complete:[PLUID]=") + idText(caller));
    later([this] { LoadNextModule(); });
}

// --- loading ---------------------------------------------------------------------------------

void Main::LoadNextModule() {
    // One queued load runs at a time. m_ReadyForNext stays false from here until the load's
    // completion or failure function sets it.
    if (!alive() || !m_ReadyForNext || m_LoadQueue.empty())
        return;
    m_ReadyForNext = false;
    const LoadRecord record = m_LoadQueue.front();
    m_LoadQueue.pop_front();
    LoadModule(
        record, [this] { m_ReadyForNext = true; }, [this] { m_ReadyForNext = true; });
}

// Starts the loader and ties its notices to one shared job. A load without onComplete is a direct
// one: it neither waits for the queue nor frees it.
void Main::LoadModule(const LoadRecord& record, std::function<void()> onComplete,
                      std::function<void()> onFailure) {
    auto job = std::make_shared<LoadJob>();
    job->record = record;
    job->queued = static_cast<bool>(onComplete);
    job->onComplete = std::move(onComplete);
    job->onFailure = std::move(onFailure);
    QPointer<Main> self(this);
    // Completion is deferred even when the loader reports it from its constructor, so job->loader
    // is set by the time completionStep looks at it.
    auto complete = [self, job](const QString&) {
        if (!self || !self->alive())
            return;
        self->later([self, job] { self->completionStep(job); });
    };
    auto failure = [self, job](const QString&, const QString& error) {
        if (self && self->alive())
            self->failureStep(job, error);
    };
    auto progress = [self, job](const QString&, quint32 loaded, quint32 total) {
        if (!self || !self->alive())
            return;
        guarded([&] { self->OnLoadProgress(job->record.url, loaded, total); });
        if (job->record.loadstate)
            guarded([&] {
                job->record.loadstate->OnPluginLoadProgress(job->record.url, loaded, total);
            });
    };
    job->constructing = true;
    auto loader = std::make_unique<MobilePluginLoader>(record.url, record.classname, complete,
                                                       failure, progress, m_Debug, record.needinit);
    job->constructing = false;
    // The load failed inside the constructor, so the loader never enters m_loaders and is disposed
    // of here.
    if (job->failedEarly) {
        loader->destroy();
        deleteOnNextTurn(std::move(loader));
    } else {
        job->loader = loader.get();
        m_loaders.push_back(std::move(loader));
    }
    // A failure notice during construction runs hooks, and one of them may have destroyed the
    // host.
    if (!alive())
        return;
    guarded([&] { OnLoadStart(record.url, job->queued); });
    if (record.loadstate)
        guarded([&] { record.loadstate->OnPluginLoadStart(record.url, job->queued); });
}

// The job is held by value: destroying its loader drops the functions that carry it.
void Main::completionStep(std::shared_ptr<LoadJob> job) {
    const LoadRecord& rec = job->record;
    guarded([&] { OnLoadComplete(rec.url); });

    QString error;
    Plugin* plugin = nullptr;
    QString raised;
    // Finds the entry class, calls its create function and registers the result. Expected failures
    // set error and return; a raised one ends up in raised and is turned into a message below.
    const bool ok = guarded(
        [&] {
            std::shared_ptr<const ModuleClass> cls =
                job->loader ? job->loader->GetInterface(rec.classname) : nullptr;
            if (!cls) {
                error = rec.classname + u':' + rec.createplugin +
                        QStringLiteral("创建插件失败,查询入口类名有误.返回值为空");
                return;
            }
            Unknown* made = cls->call(rec.createplugin);
            // Owned at once, so an object that turns out not to be a Plugin is still deleted. A
            // null result also fails the cast and takes the same path.
            std::unique_ptr<Unknown> owned(made);
            plugin = dynamic_cast<Plugin*>(made);
            if (!plugin) {
                guarded([&] { owned.reset(); });
                error = rec.classname + u':' + rec.createplugin +
                        QStringLiteral("创建插件失败,查询入口函数名有误.返回值为空");
                return;
            }
            owned.release();
            std::unique_ptr<Plugin> held(plugin);
            bool valid = false;
            try {
                valid = plugin->GetPLUID().IsValid();
            } catch (...) {
                // The raising plug-in code may still be on the stack, so deletion waits for a
                // later turn; the rethrow lets the outer guard collect the text.
                deleteOnNextTurn(std::move(held));
                plugin = nullptr;
                throw;
            }
            if (!valid) {
                deleteOnNextTurn(std::move(held));
                plugin = nullptr;
                error = QStringLiteral("PLUID值无效");
                return;
            }
            error = InsertPlugin(std::move(held), rec.url, job->loader);
        },
        &raised);
    if (!ok)
        error = QStringLiteral("查询") + rec.classname + u':' + rec.createplugin +
                QStringLiteral("接口失败") + raised;
    // Plug-in code run above may have destroyed the host.
    if (!alive())
        return;

    // Frees the queue on success and on error alike. On success the next load still waits for
    // _onInitComplete; on error no such report can be relied on, so the step is queued below.
    if (job->onComplete)
        job->onComplete();

    if (!error.isEmpty()) {
        // Lets the same url be requested again.
        m_UrlLoaded.remove(rec.url);
        if (job->loader) {
            // RemovePlugin may already have handled this loader when registration failed;
            // destroyLoader then finds no entry in m_loaders and does not hand it over for
            // deletion a second time.
            destroyLoader(job->loader);
            job->loader = nullptr;
        }
        guarded([&] { OnLoadError(rec.url, error); });
        if (rec.loadstate)
            guarded([&] { rec.loadstate->OnPluginLoadError(rec.url, error); });
        if (job->queued)
            later([this] { LoadNextModule(); });
    } else {
        guarded([&] { OnPluginLoaded(plugin); });
        if (rec.loadstate)
            guarded([&] { rec.loadstate->OnPluginLoadComplete(rec.url, plugin); });
    }
    if (alive())
        guarded([&] { checkAllComplete(); });
}

void Main::failureStep(std::shared_ptr<LoadJob> job, const QString& error) {
    // A copy, so the record does not depend on what the hooks below do. Unlike completion, this
    // step runs directly inside the loader's notice, and the loader's deletion is therefore left
    // to a later turn.
    const LoadRecord rec = job->record;
    if (job->onFailure)
        job->onFailure();
    m_UrlLoaded.remove(rec.url);
    if (job->loader) {
        destroyLoader(job->loader);
        job->loader = nullptr;
    } else if (job->constructing) {
        job->failedEarly = true;
    }
    guarded([&] { OnLoadError(rec.url, error); });
    if (rec.loadstate)
        guarded([&] { rec.loadstate->OnPluginLoadError(rec.url, error); });
    if (!alive())
        return;
    guarded([&] { checkAllComplete(); });
    if (job->queued)
        later([this] { LoadNextModule(); });
}

// Every url in the set is the host's, a loaded plug-in's or a pending load's. With the host and
// two loads, the first success gives 3 urls against 2 records and nothing happens; the second
// gives 3 against 3. Had it failed instead, its url would be gone and 2 against 2 would also count
// as complete. The hook can run again after later loads.
void Main::checkAllComplete() {
    if (static_cast<std::size_t>(m_UrlLoaded.size()) <= m_PluginManage.size())
        OnAllComplete();
}

void Main::destroyLoader(IPluginLoader* loader) {
    if (!loader)
        return;
    guarded([&] { loader->destroy(); });
    // The entry leaves m_loaders at once, but the object lives on for a turn, since the call may
    // come from the loader's own notice.
    auto it = std::find_if(m_loaders.begin(), m_loaders.end(),
                           [&](const auto& l) { return l.get() == loader; });
    if (it != m_loaders.end()) {
        std::unique_ptr<MobilePluginLoader> held = std::move(*it);
        m_loaders.erase(it);
        deleteOnNextTurn(std::move(held));
    }
}

// --- registering and unloading ---------------------------------------------------------------

QString Main::InsertPlugin(std::unique_ptr<Plugin> owned, const QString& url,
                           IPluginLoader* loader) {
    // Takes ownership and returns an error text, empty on success. On every failing path the
    // plug-in is handed over for later deletion.
    Plugin* plugin = owned.get();
    const QString id = idText(plugin->GetPLUID());
    if (find(id)) {
        deleteOnNextTurn(std::move(owned));
        return id + QStringLiteral(" already exist");
    }
    if (loader)
        if (QObject* display = loader->GetDisplayObject())
            display->setObjectName(QStringLiteral("Plugin:") + id);
    auto record = std::make_shared<PluginMgrDat>();
    record->plugin = plugin;
    record->url = url;
    record->loader = loader;
    // Registered before _onLoad, so the plug-in can already be found by id while that call runs,
    // and RemovePlugin can undo everything if it raises.
    m_PluginManage.emplace_back(id, record);
    m_plugins.push_back(std::move(owned));

    if (!guarded([&] { plugin->_onLoad(MainArcane{}); })) {
        RemovePlugin(plugin);
        return id + QStringLiteral(" Plugin Onload Error");
    }
    // The others hear of the newcomer before it is initialised. The host's own plug-in is among
    // them.
    for (const Record& other : records()) {
        if (other == record || !registered(other))
            continue;
        guarded([&] { other->plugin->OnPluginLoad(PLUID(id)); });
    }
    // A hook above may have unloaded the newcomer; InstallPlugin then finds no record and returns
    // an empty text.
    return InstallPlugin(id);
}

QString Main::InstallPlugin(const QString& id) {
    Record record = find(id);
    if (!record)
        return {};
    QString error;
    const bool ok = guarded(
        [&] {
            if (!record->imain) {
                // The proxy carries the plug-in's id, by which the forwarding targets recognise
                // the caller. It is made at most once per record.
                m_proxies.push_back(std::make_unique<IMain>(this, PLUID(id)));
                record->imain = m_proxies.back().get();
            }
            record->plugin->_onInit(MainArcane{}, record->imain);
        },
        &error);
    if (!ok) {
        // The plug-in may have been unloaded from within its own _onInit. Removal comes before the
        // error hooks, so the other plug-ins hear of the unload first and then of the failed
        // install.
        if (registered(record))
            guarded([&] { RemovePlugin(record->plugin); });
        guarded([&] { OnPluginInstallError(PLUID(id), error); });
        for (const Record& other : records())
            if (registered(other))
                guarded([&] { other->plugin->OnPluginInstallError(PLUID(id), error); });
        return QStringLiteral("OnInit失败 ") + error;
    }
    guarded([&] { OnPluginInstallSuccess(PLUID(id)); });
    for (const Record& other : records()) {
        if (other == record || !registered(other))
            continue;
        guarded([&] { other->plugin->OnPluginInstallSuccess(PLUID(id)); });
    }
    return {};
}

// Returns false for null, for the host's own plug-in and for one that is not registered. The last
// case also stops a nested unload of the same plug-in from its own _onUnload, as its record is
// gone by then.
bool Main::RemovePlugin(Plugin* plugin, const QString& unloadClass, const QString& unloadFunction) {
    if (!plugin || plugin == m_PluginMain.get())
        return false;
    Record record = findByPlugin(plugin);
    if (!record)
        return false;
    QString id;
    for (const auto& [key, r] : m_PluginManage)
        if (r == record)
            id = key;
    if (id == idText(IMain::PID()))
        return false;

    // Children and listeners go while the record is still registered, because both calls look it
    // up by id and would do nothing afterwards.
    _removeChildAll(MainArcane{}, PLUID(id));
    _removeEventListenerAll(id);
    // The module's own unload function needs the loader to resolve its class, so it runs before
    // the loader is destroyed. Both names must be given.
    if (!unloadClass.isEmpty() && !unloadFunction.isEmpty() && record->loader) {
        guarded([&] {
            if (auto cls = record->loader->GetInterface(unloadClass))
                cls->call(unloadFunction);
        });
    }
    destroyLoader(record->loader);
    record->loader = nullptr;
    m_UrlLoaded.remove(record->url);
    // Out of the registry before any hook runs, so that hooks no longer find the plug-in by id.
    // The object itself is still held in m_plugins for _onUnload.
    m_PluginManage.erase(std::remove_if(m_PluginManage.begin(), m_PluginManage.end(),
                                        [&](const auto& e) { return e.second == record; }),
                         m_PluginManage.end());
    guarded([&] { OnPluginUnload(PLUID(id)); });
    guarded([&] { plugin->_onUnload(MainArcane{}); });
    for (const Record& other : records())
        if (registered(other))
            guarded([&] { other->plugin->OnPluginUnload(PLUID(id)); });

    auto it = std::find_if(m_plugins.begin(), m_plugins.end(),
                           [&](const auto& p) { return p.get() == plugin; });
    if (it != m_plugins.end()) {
        std::unique_ptr<Plugin> held = std::move(*it);
        m_plugins.erase(it);
        // The unload may have been requested by the plug-in's own code, which then still has to
        // return.
        deleteOnNextTurn(std::move(held));
    }
    return true;
}

void Main::Destroy() {
    if (m_destroyed || m_destroying)
        return;
    // From here alive() is false: new loads, deferred steps and loader notices are dropped.
    // m_destroyed stays false until the end, so plug-ins can still reach scene and lookup calls
    // while they unload.
    m_destroying = true;
    const QString ownId = idText(IMain::PID());
    // The host's own record goes first, so its plug-in gets no unload notices for the others; it
    // is unloaded separately after them.
    m_PluginManage.erase(std::remove_if(m_PluginManage.begin(), m_PluginManage.end(),
                                        [&](const auto& e) { return e.first == ownId; }),
                         m_PluginManage.end());
    for (const Record& r : records())
        if (registered(r))
            RemovePlugin(r->plugin);
    // Loads still in flight end here: their loaders drop their notices.
    while (!m_loaders.empty())
        destroyLoader(m_loaders.back().get());
    if (m_PluginMain)
        guarded([&] { m_PluginMain->_onUnload(MainArcane{}); });
    if (m_Scene)
        m_Scene->destroy();
    m_Scene.reset();
    m_PluginManage.clear();
    m_UrlLoaded.clear();
    m_LoadQueue.clear();
    // The channel came from m_PluginMain, so it is let go before that object is handed over.
    m_Debug = nullptr;
    deleteOnNextTurn(std::move(m_PluginMain));
    m_destroyed = true;
}

// --- hooks -----------------------------------------------------------------------------------

void Main::OnLoadComplete(const QString& url) {
    log(QStringLiteral("Plugin Load Complete:[url]=") + url);
}

void Main::OnLoadStart(const QString& url, bool) {
    log(QStringLiteral("Plugin Load Start:[url]=") + url);
}

void Main::OnLoadError(const QString& url, const QString& error) {
    log(QStringLiteral("Plugin Load Error:[url]=") + url + QStringLiteral(" [errmsg]=") + error);
}

// With 512 of 2048 loaded the line ends in [progress]=512/2048.
void Main::OnLoadProgress(const QString& url, quint32 loaded, quint32 total) {
    log(QStringLiteral("Plugin Load Progress:[url]=") + url + QStringLiteral(" [progress]=") +
        QString::number(loaded) + u'/' + QString::number(total));
}

void Main::OnPluginLoaded(Plugin* plugin) {
    log(QStringLiteral("Plugin Loaded:[PLUID]=") + idText(plugin->GetPLUID()));
}

void Main::OnPluginUnload(const PLUID& id) {
    log(QStringLiteral("Plugin Unload:[PLUID]=") + idText(id));
}

void Main::OnPluginInstallSuccess(const PLUID& id) {
    log(QStringLiteral("Plugin InstallSuccess:[PLUID]=") + idText(id));
}

void Main::OnPluginInstallError(const PLUID& id, const QString&) {
    log(QStringLiteral("Plugin InstallError:[PLUID]=") + idText(id));
}

void Main::OnAllComplete() {
    log(QStringLiteral("Plugin AllComplete"));
}

// Reaches m_PluginMain through the function passed to it in the constructor.
QString Main::GetDescribe() const {
    return QStringLiteral("orvane未知主模块(20110831)");
}

// Receives the messages of m_PluginMain through the second function passed to it, and only logs
// them; once Destroy has cleared the channel they are ignored.
void Main::OnMessage(const QString& msg, const QVariant& arg1, const QVariant& arg2) {
    if (!m_Debug || !m_PluginMain)
        return;
    log(QStringLiteral("[") + idText(IMain::PID()) + QStringLiteral("] OnMessage: msg=") + msg +
        QStringLiteral(" arg1=") + pluginValueText(arg1) + QStringLiteral(" arg2=") +
        pluginValueText(arg2));
}
