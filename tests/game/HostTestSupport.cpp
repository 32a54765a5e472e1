/*
 * Runs a plug-in host in a test with scripted in-process plug-ins. addClass() enters a module
 * class whose CreatePlugin builds a ScriptedPlugin, carrier() supplies a signed file to load it
 * by, and makeHost() creates the host over the container; run() then drives the event loop and the
 * fake clock. The plug-ins append their hooks to the fixture's one journal, so a test can check
 * the order of calls across plug-ins.
 */
#include "HostTestSupport.h"

#include "game/plugin/IMain.h"
#include "game/plugin/PluginError.h"

namespace gametest {

int ScriptedPlugin::alive = 0;

QString idFor(int n) {
    // Pads n with zeros to twelve decimal digits, so idFor(1) ends in 000000000001.
    return QStringLiteral("AAAAAAAA-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

ScriptedPlugin::~ScriptedPlugin() {
    --alive;
}

// Shortens an identifier for the journal: the host's own becomes "host", another keeps its last
// two characters, so idFor(2) is written as 02.
QString ScriptedPlugin::nameOf(const PLUID& id) const {
    if (id.IsEqual(IMain::PID()))
        return QStringLiteral("host");
    return id.toString().right(2);
}

PLUID ScriptedPlugin::GetPLUID() const {
    if (m_script.idRaises)
        throw PluginError(QStringLiteral("no id"));
    return PLUID(m_script.id);
}

void ScriptedPlugin::OnLoad() {
    *m_journal << m_script.name + QStringLiteral(" OnLoad");
    if (m_script.loadRaises)
        throw PluginError(QStringLiteral("load fault"));
}

bool ScriptedPlugin::OnInit(Unknown*) {
    *m_journal << m_script.name + QStringLiteral(" OnInit");
    if (m_script.initRaises)
        throw PluginError(QStringLiteral("init fault"));
    if (m_script.onInit)
        m_script.onInit(*this);
    return m_script.initAnswer;
}

void ScriptedPlugin::OnUnload() {
    *m_journal << m_script.name + QStringLiteral(" OnUnload");
}

void ScriptedPlugin::OnPluginLoad(const PLUID& id) {
    *m_journal << m_script.name + QStringLiteral(" OnPluginLoad ") + nameOf(id);
    if (m_script.onPluginLoad)
        m_script.onPluginLoad(*this, id);
}

void ScriptedPlugin::OnPluginUnload(const PLUID& id) {
    *m_journal << m_script.name + QStringLiteral(" OnPluginUnload ") + nameOf(id);
}

void ScriptedPlugin::OnPluginInstallSuccess(const PLUID& id) {
    *m_journal << m_script.name + QStringLiteral(" OnPluginInstallSuccess ") + nameOf(id);
}

void ScriptedPlugin::OnPluginInstallError(const PLUID& id, const QString& error) {
    *m_journal << m_script.name + QStringLiteral(" OnPluginInstallError ") + nameOf(id) + u' ' +
                      error;
}

HostFixture::HostFixture() {
    container.resize(400, 300);
}

HostFixture::~HostFixture() {
    // The host goes before the classes it loaded from are removed, and the event turns after that
    // let pending deletions run while the fixture's members still exist.
    if (host)
        host->Destroy();
    host.reset();
    for (const QString& cls : classes)
        CodeSpace::removeForTesting(cls);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void HostFixture::addClass(const QString& cls, const Script& script) {
    classes << cls;
    // The functions below outlive this call, so they hold the script by value and a plain pointer
    // to the journal, which belongs to the fixture.
    QStringList* j = &journal;
    CodeSpace::add(std::make_shared<const ModuleClass>(
        cls, std::vector<std::pair<QString, ModuleClass::Function>>{
                 {QStringLiteral("CreatePlugin"),
                  [script, j]() -> Unknown* {
                      ++ScriptedPlugin::alive;
                      auto* p = new ScriptedPlugin(script, j);
                      // Added before the host gets the object, so the listener hears the OnLoad
                      // line too.
                      if (script.listener)
                          interface_cast<Debug>(p)->addListener(script.listener);
                      return p;
                  }},
                 {QStringLiteral("Unload"), [j]() -> Unknown* {
                      *j << QStringLiteral("unload function");
                      // The journal entry comes before the raise, so a test can tell that the
                      // function was called.
                      throw PluginError(QStringLiteral("ignored"));
                  }}}));
}

QString HostFixture::carrier(const QString& name) {
    return packages.install(QStringLiteral("NoRootGame"), name + QStringLiteral(".main.so"));
}

void HostFixture::makeHost() {
    host = std::make_unique<Main>(&container, packages.root());
    hostChannel()->addListener(&log);
}

Debug* HostFixture::hostChannel() const {
    return interface_cast<Debug>(host->FindPlugin(IMain::PID()));
}

void HostFixture::run(int ms) {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    if (ms > 0)
        time.advance(ms);
}

ScriptedPlugin* HostFixture::plugin(const QString& id) const {
    return dynamic_cast<ScriptedPlugin*>(host->FindPlugin(PLUID(id)));
}

} // namespace gametest
