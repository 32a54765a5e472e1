/*
 * Carries diagnostic messages from plugin code to listeners and the console, and answers text
 * commands. A channel joins a shared registry on construction and leaves it on Destroy() or
 * deletion. The member calls reach the listeners of their own channel, the Global ones those of
 * every registered channel; both end in DebugDelivery::run, which works on copies so that
 * listeners may change the lists meanwhile. OnInit() fills the command table that execCommand()
 * searches.
 */
#include "game/Debug.h"

#include "game/Plugin.h"
#include "game/plugin/IDebug.h"
#include "game/plugin/IMain.h"
#include "game/plugin/PluginError.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace {

// Every live channel, in the order of creation. It lives in the framework library, so the app
// and every module share it.
std::vector<Debug*>& registry() {
    static std::vector<Debug*> channels;
    return channels;
}

// Returned by reference so that setDebuggingRuntime() can assign to it; the build type decides
// only the starting value.
bool& debuggingRuntime() {
#ifdef NDEBUG
    static bool on = false;
#else
    static bool on = true;
#endif
    return on;
}

// Compares addresses without dereferencing, so it can be asked about a channel that has already
// been deleted.
bool isLive(const Debug* channel) {
    const auto& r = registry();
    return std::find(r.begin(), r.end(), channel) != r.end();
}

// The second field of statm counts resident pages: 2500 pages of 4096 bytes give 10240000. An
// unreadable file or a short line gives 0.
qint64 residentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readLine().trimmed().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields[1].toLongLong() * static_cast<qint64>(sysconf(_SC_PAGESIZE));
}

} // namespace

// Delivers one message: the listeners of the given channels in order (skipping any channel or
// listener removed meanwhile), then the console line.
class DebugDelivery {
public:
    template <class Call>
    static void run(const std::vector<Debug*> channels, const char* level, const QString& line,
                    Call call) {
        // The list is a by-value copy, so a listener may create or destroy channels without
        // disturbing this loop; channels created meanwhile do not get this message.
        for (Debug* channel : channels) {
            if (!isLive(channel))
                continue;
            // Copied because a listener may add or remove listeners during its call; one added to
            // this channel now first hears the next message.
            const std::vector<IDebug*> listeners = channel->m_Listener;
            for (IDebug* listener : listeners) {
                const auto& now = channel->m_Listener;
                if (!isLive(channel) || std::find(now.begin(), now.end(), listener) == now.end())
                    continue;
                // A throwing listener must not keep the message from the remaining listeners or
                // from the console, nor replace the PluginError that error() and assert throw
                // afterwards.
                try {
                    call(listener);
                } catch (...) {
                    qDebug().noquote() << QStringLiteral("[Debug] a listener failed at level ") +
                                              QLatin1String(level);
                }
            }
        }
        qDebug().noquote() << line;
    }
};

namespace {

template <class Call>
void deliver(const std::vector<Debug*>& channels, const char* level, const char* prefix,
             const QString& message, Call call) {
    DebugDelivery::run(channels, level, QLatin1String(prefix) + message, call);
}

// A channel that has left the registry yields an empty list: its listeners are skipped, but the
// console line is still printed.
std::vector<Debug*> self(Debug* d) {
    return isLive(d) ? std::vector<Debug*>{d} : std::vector<Debug*>{};
}

} // namespace

const CLSID& Debug::IID() {
    static const CLSID id(QStringLiteral("2FF92F66-01DB-4900-A29C-6028C525168F"));
    return id;
}

void Debug::setDebuggingRuntime(bool on) {
    debuggingRuntime() = on;
}

bool Debug::isDebuggingRuntime() {
    return debuggingRuntime();
}

// Decides whether assert fails. An invalid variant, null pointer, false, empty string, zero or NaN
// counts as false. The text "0" is not empty and so counts as true, as does a value of a type not
// handled here, such as an empty list.
bool Debug::isFalsy(const QVariant& c) {
    if (!c.isValid())
        return true;
    const QMetaType type = c.metaType();
    switch (type.id()) {
    case QMetaType::Nullptr:
        return true;
    case QMetaType::Bool:
        return !c.toBool();
    case QMetaType::QString:
        return c.toString().isEmpty();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = c.toDouble();
        return v == 0 || std::isnan(v);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return c.toLongLong() == 0 && c.toULongLong() == 0;
    default:
        break;
    }
    if (type.flags().testFlag(QMetaType::PointerToQObject))
        return c.value<QObject*>() == nullptr;
    return false;
}

// Registering here rather than in OnInit() lets Global messages reach this channel's listeners
// before it has a host.
Debug::Debug(Plugin* owner)
    : m_PluginHandle(owner) {
    registry().push_back(this);
}

Debug::~Debug() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// Leaving the registry first makes a delivery in progress skip this channel's remaining listeners.
// Afterwards the command table is empty, so execCommand() answers "Unknown command"; OnInit()
// would refill it but does not register the channel again.
void Debug::Destroy() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    removeListenerAll();
    m_Command.clear();
    m_IMainHandle = nullptr;
    m_PluginHandle = nullptr;
}

// Clearing the table first keeps a repeated call from doubling the commands. The lambdas read the
// handles through this when they run, so they see a handle that has since become null and answer
// "null" or an empty list.
void Debug::OnInit(Unknown* host) {
    m_IMainHandle = host;
    m_Command.clear();
    m_Command.emplace_back(QStringLiteral("debug"),
                           [](const QStringList&) { return QStringLiteral("调试模块(20110713)"); });
    m_Command.emplace_back(QStringLiteral("plugin"), [this](const QStringList&) {
        if (!m_PluginHandle)
            return QStringLiteral("null");
        return QStringLiteral("PID:") + m_PluginHandle->GetPLUID().toString() +
               QStringLiteral(" Desc:") + m_PluginHandle->GetDescribe();
    });
    m_Command.emplace_back(QStringLiteral("findplugin"), [this](const QStringList& args) {
        IMain* proxy = interface_cast<IMain>(m_IMainHandle);
        Unknown* found = proxy ? proxy->FindPlugin(PLUID(args.value(0))) : nullptr;
        auto* plugin = dynamic_cast<PluginBase*>(found);
        return plugin ? plugin->GetPLUID().toString() : QStringLiteral("null");
    });
    m_Command.emplace_back(QStringLiteral("memory"), [](const QStringList&) {
        return QStringLiteral("Memory:") + QString::number(residentBytes());
    });
    m_Command.emplace_back(QStringLiteral("enumplugin"), [this](const QStringList&) {
        IMain* proxy = interface_cast<IMain>(m_IMainHandle);
        QStringList ids;
        if (proxy)
            for (const PLUID& id : proxy->EnumPlugin())
                ids << id.toString();
        return ids.join(u',');
    });
    m_Command.emplace_back(QStringLiteral("help"), [this](const QStringList&) {
        QString text;
        for (const auto& [name, command] : m_Command)
            text += name + u'\n';
        return text;
    });
}

Unknown* Debug::QueryInterface(const CLSID& iid) {
    if (iid == IID())
        return this;
    return Unknown::QueryInterface(iid);
}

// The first argument is the command name and the rest go to the command: "findplugin" followed by
// an id passes on just the id. An exception is not passed to the caller; its text is both sent as
// a warning and returned.
QString Debug::execCommand(const QStringList& args) {
    const QString name = args.value(0);
    const auto it = std::find_if(m_Command.begin(), m_Command.end(),
                                 [&](const auto& c) { return c.first == name; });
    if (args.isEmpty() || it == m_Command.end())
        return QStringLiteral("Unknown command");
    // Copied so that the callable outlives its table entry if the command itself leads to
    // Destroy() or OnInit(), which clear the table.
    const Command command = it->second;
    QString failure;
    try {
        return command(args.mid(1));
    } catch (const std::exception& e) {
        failure = QStringLiteral("execCommand ") + pluginErrorText(e);
    } catch (...) {
        failure = QStringLiteral("execCommand ") + unknownPluginErrorText();
    }
    waring(failure);
    return failure;
}

// Refuses null and duplicates, so a listener hears a message once per channel. Only the pointer is
// kept and nothing here deletes it, so a listener must be removed before it dies.
bool Debug::addListener(IDebug* listener) {
    if (!listener || std::find(m_Listener.begin(), m_Listener.end(), listener) != m_Listener.end())
        return false;
    m_Listener.push_back(listener);
    return true;
}

// Returns true even when the listener was not registered.
bool Debug::removeListener(IDebug* listener) {
    m_Listener.erase(std::remove(m_Listener.begin(), m_Listener.end(), listener), m_Listener.end());
    return true;
}

void Debug::removeListenerAll() {
    m_Listener.clear();
}

// The parentheses around the name keep the standard assert macro from expanding, here and at the
// listener call. A condition that holds has no effect; a falsy one is delivered first and then
// thrown as PluginError.
void(Debug::assert)(const QVariant& condition, const QString& message) {
    if (!isFalsy(condition))
        return;
    deliver(self(this), "assert", "[assert]:", message,
            [&](IDebug* l) { (l->assert)(condition, message); });
    throw PluginError(message);
}

void Debug::waring(const QString& message) {
    deliver(self(this), "waring", "[waring]:", message, [&](IDebug* l) { l->waring(message); });
}

// Does not return normally: the throw follows the delivery, so listeners and console have the
// message before the caller unwinds.
void Debug::error(const QString& message) {
    deliver(self(this), "error", "[error]:", message, [&](IDebug* l) { l->error(message); });
    throw PluginError(message);
}

void Debug::log(const QString& message) {
    deliver(self(this), "log", "[log]:", message, [&](IDebug* l) { l->log(message); });
}

// With the runtime switch off, the message reaches neither the listeners nor the console.
void Debug::debug(const QString& message) {
    if (!isDebuggingRuntime())
        return;
    deliver(self(this), "debug", "[debug]:", message, [&](IDebug* l) { l->debug(message); });
}

// Same rule as the member assert, but for all registered channels. A listener added to two
// channels is called twice, while the console line appears once, even with no channel registered.
void(Debug::Global::assert)(const QVariant& condition, const QString& message) {
    if (!isFalsy(condition))
        return;
    deliver(registry(), "assert", "[assert]:", message,
            [&](IDebug* l) { (l->assert)(condition, message); });
    throw PluginError(message);
}

void Debug::Global::waring(const QString& message) {
    deliver(registry(), "waring", "[waring]:", message, [&](IDebug* l) { l->waring(message); });
}

// Throws even when no channel is registered, so callers cannot rely on code after this call.
void Debug::Global::error(const QString& message) {
    deliver(registry(), "error", "[error]:", message, [&](IDebug* l) { l->error(message); });
    throw PluginError(message);
}

void Debug::Global::log(const QString& message) {
    deliver(registry(), "log", "[log]:", message, [&](IDebug* l) { l->log(message); });
}

void Debug::Global::debug(const QString& message) {
    if (!isDebuggingRuntime())
        return;
    deliver(registry(), "debug", "[debug]:", message, [&](IDebug* l) { l->debug(message); });
}
