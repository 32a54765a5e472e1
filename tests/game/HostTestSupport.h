#pragma once

#include "GameTestSupport.h"
#include "fixtures/FakeTime.h"
#include "game/Debug.h"
#include "game/Main.h"
#include "game/Plugin.h"
#include "game/main/CodeSpace.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <functional>
#include <memory>

namespace gametest {

// A plug-in made in-process, whose hooks write to a shared journal and follow a script.
struct Script {
    Script(QString n, QString i, bool init = true, bool loadRaise = false, bool initRaise = false,
           bool idRaise = false, IDebug* l = nullptr)
        : name(std::move(n))
        , id(std::move(i))
        , initAnswer(init)
        , loadRaises(loadRaise)
        , initRaises(initRaise)
        , idRaises(idRaise)
        , listener(l) {}
    QString name;
    QString id;
    bool initAnswer = true;
    bool loadRaises = false;
    bool initRaises = false;
    bool idRaises = false;
    IDebug* listener = nullptr; // added to the plug-in's channel when it is made
    std::function<void(Plugin&)> onInit;
    std::function<void(Plugin&, const PLUID&)> onPluginLoad;
};

class ScriptedPlugin : public Plugin {
public:
    ScriptedPlugin(Script script, QStringList* journal)
        : m_script(std::move(script))
        , m_journal(journal) {}
    ~ScriptedPlugin() override;

    PLUID GetPLUID() const override;
    void OnLoad() override;
    bool OnInit(Unknown* host) override;
    void OnUnload() override;
    void OnPluginLoad(const PLUID& id) override;
    void OnPluginUnload(const PLUID& id) override;
    void OnPluginInstallSuccess(const PLUID& id) override;
    void OnPluginInstallError(const PLUID& id, const QString& error) override;

    [[nodiscard]] IMain* proxy() const { return dynamic_cast<IMain*>(GetMain()); }

    static int alive;

private:
    QString nameOf(const PLUID& id) const;
    Script m_script;
    QStringList* m_journal;
};

// A host over a container, with fake time, signed module files and a listener on its log.
class HostFixture : public ::testing::Test {
protected:
    HostFixture();
    ~HostFixture() override;

    // Enters an in-process class whose CreatePlugin makes a scripted plug-in.
    void addClass(const QString& cls, const Script& script);
    // A module file that carries in-process classes: any signed module under a name of its own.
    QString carrier(const QString& name);
    void makeHost();
    // The host's own channel.
    [[nodiscard]] Debug* hostChannel() const;
    // Turns of the event loop (module loads run there), then time moves on by ms.
    void run(int ms = 0);
    [[nodiscard]] QStringList hostLog() const { return log.logs(); }
    [[nodiscard]] ScriptedPlugin* plugin(const QString& id) const;

    FakeTime time;
    ModuleSigner signer;
    Packages packages{signer};
    QWidget container;
    RecordingListener log;
    RecordingState state;
    QStringList journal;
    std::unique_ptr<Main> host;
    QStringList classes;
};

[[nodiscard]] QString idFor(int n);

} // namespace gametest
