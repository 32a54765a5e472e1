#pragma once

#include "game/plugin/Export.h"
#include "game/plugin/Unknown.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class IDebug;
class Plugin;

// The framework's log channel. Every plug-in owns one; each message is handed to the channel's
// listeners and written as a console line with its level prefix. The same five levels exist as
// class operations (Debug::Global) that reach the listeners of every live channel, in the
// order the channels were made. assert with a false condition and error raise a PluginError
// after the message has been delivered. Listeners that raise are skipped.
class ORVANE_EXPORT Debug : public Unknown {
public:
    // "2FF92F66-01DB-4900-A29C-6028C525168F"
    [[nodiscard]] static const CLSID& IID();

    // The class operations.
    struct ORVANE_EXPORT Global {
        static void(assert)(const QVariant& condition, const QString& message = {});
        static void waring(const QString& message);
        static void error(const QString& message);
        static void log(const QString& message);
        static void debug(const QString& message);
    };

    // Whether debug messages act. On in debug builds.
    static void setDebuggingRuntime(bool on);
    [[nodiscard]] static bool isDebuggingRuntime();

    explicit Debug(Plugin* owner);
    ~Debug() override;

    // Leaves the registry and forgets listeners, commands, host object and owner.
    virtual void Destroy();
    [[nodiscard]] Unknown* QueryInterface(const CLSID& iid) override;
    // The console: the first text names the command, the rest are its arguments.
    virtual QString execCommand(const QStringList& args);
    // False when the listener is there already.
    virtual bool addListener(IDebug* listener);
    // Always true.
    virtual bool removeListener(IDebug* listener);
    virtual void removeListenerAll();

    virtual void(assert)(const QVariant& condition, const QString& message = {});
    virtual void waring(const QString& message);
    virtual void error(const QString& message);
    virtual void log(const QString& message);
    virtual void debug(const QString& message);

    // Whether a condition counts as false: an empty value, false, 0, NaN, "", a null object.
    [[nodiscard]] static bool isFalsy(const QVariant& condition);

private:
    friend class Plugin;
    friend class DebugDelivery;
    // Records the host object and fills the console commands; called by the plug-in base.
    virtual void OnInit(Unknown* host);

    using Command = std::function<QString(const QStringList&)>;

    Unknown* m_IMainHandle = nullptr;
    Plugin* m_PluginHandle = nullptr;
    std::vector<std::pair<QString, Command>> m_Command;
    std::vector<IDebug*> m_Listener;
};
