// The plug-in host: construction, the queue and its deferrals, loads and their errors, scene
// bands and listeners, unloading and teardown, and real modules across the boundary.
#include "HostTestSupport.h"
#include "common/module/imessage/IMessageModule.h"
#include "common/module/imessage/IMessageRoot.h"
#include "fixtures/LogCapture.h"
#include "game/main/IPluginLoader.h"
#include "game/plugin/PluginError.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QTest>

namespace {

using namespace gametest;

const QString kPid = QStringLiteral("D067EFBB-1781-4AE2-887E-E28C975AD504");

// The identifier a test module carries (see the module source).
QString moduleId(const QString& cls) {
    // The hex digest of the class name is cut into groups of 8, 4, 4, 4 and 12 digits. The round
    // trip through PLUID gives the upper-case form that the host prints, so the result can be
    // compared as text.
    const QByteArray h = QCryptographicHash::hash(cls.toUtf8(), QCryptographicHash::Md5).toHex();
    return PLUID(QString::fromLatin1(h.mid(0, 8) + '-' + h.mid(8, 4) + '-' + h.mid(12, 4) + '-' +
                                     h.mid(16, 4) + '-' + h.mid(20, 12)))
        .toString();
}

// Keeps the console lines at log level and drops the six characters of "[log]:", so that tests
// compare the bare messages.
QStringList logLines(const LogCapture& console) {
    QStringList out;
    for (const QString& l : console.lines())
        if (l.startsWith(QStringLiteral("[log]:")))
            out << l.mid(6);
    return out;
}

// Exposes the registry to the tests.
class OpenHost : public Main {
public:
    using Main::Main;
    using Main::recordOf;
};

// Adds shorthands for loading with the fixture's recording state as the sink, so the notices of
// each load can be compared with the host's log of the same load.
class HostTest : public HostFixture {
protected:
    bool load(const QString& url, const QString& cls, bool queued = true,
              const QString& fn = QStringLiteral("CreatePlugin")) {
        return host->LoadPlugin(url, cls, fn, &state, queued);
    }
    // Lets every pending step run.
    void settle() {
        // A queued load takes two rounds: the first starts it, the second runs the module load on
        // its event turns and then the completion step as the clock moves. The next load starts in
        // the round after that, so two loads need four rounds and six leave some to spare.
        for (int i = 0; i < 6; ++i)
            run(1);
    }
    int starts() const {
        return static_cast<int>(state.notices.filter(QStringLiteral("start ")).size());
    }
    // Enters an in-process class and asks for a queued load of it.
    bool loadClass(const QString& cls, const Script& script) {
        addClass(cls, script);
        return load(carrier(cls), cls);
    }
    // Two plug-ins, "a" (idFor(1)) and "b" (idFor(2)), loaded and initialised.
    void loadTwo() {
        // gtest's ASSERT macros need a void function, which is why this helper returns nothing. A
        // failure ends the helper only; the test that called it goes on.
        ASSERT_TRUE(loadClass(QStringLiteral("A"), {QStringLiteral("a"), idFor(1)}));
        ASSERT_TRUE(loadClass(QStringLiteral("B"), {QStringLiteral("b"), idFor(2)}));
        settle();
    }
};

TEST_F(HostTest, ConstructionRegistersTheHostsOwnPlugin) {
    // Capturing starts before makeHost() because the host logs during its construction, when no
    // listener can be on its channel yet.
    LogCapture console;
    makeHost();
    EXPECT_EQ(logLines(console),
              (QStringList{QStringLiteral("Plugin Version:1.0.0.0"),
                           QStringLiteral("Main Version:1.0.0.0"),
                           QStringLiteral("[") + kPid + QStringLiteral("] OnLoad"),
                           QStringLiteral("[") + kPid + QStringLiteral("] OnInit"),
                           QStringLiteral("Plugin Init Complete:[PLUID]=") + kPid}));
    const QList<PLUID> ids = host->EnumPlugin();
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(ids[0].toString(), kPid);
    EXPECT_EQ(host->GetDescribe(), QStringLiteral("orvane未知主模块(20110831)"));
    EXPECT_EQ(dynamic_cast<PluginBase*>(host->FindPlugin(IMain::PID()))->GetDescribe(),
              QStringLiteral("orvane未知主模块(20110831)"));
    EXPECT_EQ(Main::VERSION(), QStringLiteral("1.0.0.0"));

    ASSERT_TRUE(loadClass(QStringLiteral("Probe"), {QStringLiteral("p"), idFor(1)}));
    settle();
    IMain* proxy = plugin(idFor(1))->proxy();
    ASSERT_NE(proxy, nullptr);
    // A plug-in holds a proxy and not the host itself, and that is how the host knows who is
    // calling: callerPluid() answers the plug-in's own identifier. The proxy answers IMain with
    // itself, so the query does not lead around it to the host, and it gives nothing for Debug or
    // Unknown.
    EXPECT_NE(proxy, static_cast<IMain*>(host.get()));
    EXPECT_EQ(proxy->QueryInterface(IMain::IID()), proxy);
    EXPECT_EQ(proxy->QueryInterface(Debug::IID()), nullptr);
    EXPECT_EQ(proxy->QueryInterface(Unknown::IID()), nullptr);
    EXPECT_EQ(proxy->callerPluid().toString(), idFor(1));
}

TEST_F(HostTest, TheApplicationsOwnAddressIsKnown) {
    container.show();
    makeHost();
    const QString own = QUrl::fromLocalFile(QCoreApplication::applicationFilePath()).toString();
    // The executable's address counts as loaded from the start, so the queued and the direct
    // request are both refused with false, and the sink hears nothing about either.
    EXPECT_FALSE(load(own, QStringLiteral("X")));
    EXPECT_FALSE(load(own, QStringLiteral("X"), false));
    EXPECT_TRUE(state.notices.isEmpty());
}

// A host whose QueryInterface misbehaves in chosen ways, to test the guard in the proxy that calls
// it. The Debug query raises, the PluginBase query asks the same proxy again from inside, and the
// special query answers normally. Asking for the special one last therefore shows whether the
// guard was released after a raise.
class ReentrantHost : public Main {
public:
    using Main::Main;
    Unknown* QueryInterface(const CLSID& iid) override {
        if (iid == Debug::IID())
            throw PluginError(QStringLiteral("query fault"));
        if (iid == PluginBase::IID()) {
            inner = ownProxy->QueryInterface(special());
            return nullptr;
        }
        if (iid == special())
            return this;
        return Main::QueryInterface(iid);
    }
    IMain* own() { return dynamic_cast<IMain*>(Main::QueryInterface(IMain::IID())); }
    static const CLSID& special() {
        static const CLSID id(QStringLiteral("12345678-0000-0000-0000-000000000001"));
        return id;
    }
    IMain* ownProxy = nullptr;
    // A non-null marker that is compared but not dereferenced: null afterwards proves that the
    // inner query ran and was answered with nothing.
    Unknown* inner = reinterpret_cast<Unknown*>(1);
};

TEST_F(HostTest, AQueryThatReentersTheHostAnswersNothing) {
    ReentrantHost h(&container, QString());
    IMain* own = h.own();
    ASSERT_NE(own, nullptr);
    // Must be set before the PluginBase query below, which uses the pointer without a check.
    h.ownProxy = own;
    EXPECT_EQ(own->QueryInterface(PluginBase::IID()), nullptr);
    EXPECT_EQ(h.inner, nullptr); // the re-entering query got nothing
    EXPECT_EQ(own->QueryInterface(ReentrantHost::special()), &h);
    EXPECT_THROW((void)own->QueryInterface(Debug::IID()), PluginError);
    EXPECT_EQ(own->QueryInterface(ReentrantHost::special()), &h); // the count is back at 0
    // This host is a local and not the fixture's host member, so the fixture's destructor does not
    // call Destroy() on it.
    h.Destroy();
}

TEST_F(HostTest, QueuedLoadsStartOneAtATimeAfterDeferrals) {
    makeHost();
    addClass(QStringLiteral("First"), {QStringLiteral("a"), idFor(1)});
    addClass(QStringLiteral("Second"), {QStringLiteral("b"), idFor(2)});
    const QString a = carrier(QStringLiteral("First"));
    const QString b = carrier(QStringLiteral("Second"));
    ASSERT_TRUE(load(a, QStringLiteral("First")));
    // An address is known from the moment it is queued, not only once it is loaded, so the same
    // request is refused while the first still waits.
    EXPECT_FALSE(load(a, QStringLiteral("First")));
    ASSERT_TRUE(load(b, QStringLiteral("Second")));
    run();
    EXPECT_TRUE(state.notices.isEmpty()); // nothing before 1 ms
    run(1);
    EXPECT_EQ(state.notices, QStringList{QStringLiteral("start ") + a + QStringLiteral(" queued")});
    run(); // the module loads on a later turn
    EXPECT_TRUE(hostLog().contains(QStringLiteral("Module Loaded:") + a));
    EXPECT_FALSE(hostLog().contains(QStringLiteral("Plugin Load Complete:[url]=") + a));
    run(1); // the completion step, 1 ms after ready; A signals init complete
    EXPECT_TRUE(hostLog().contains(QStringLiteral("Plugin Load Complete:[url]=") + a));
    EXPECT_EQ(starts(), 1);
    run(1); // B starts 1 ms after A's init-complete signal
    EXPECT_EQ(starts(), 2);
    EXPECT_EQ(state.notices.last(), QStringLiteral("start ") + b + QStringLiteral(" queued"));
    settle();
    EXPECT_EQ(starts(), 2);
    // Three because the host's own plug-in is registered beside the two loaded ones.
    EXPECT_EQ(host->EnumPlugin().size(), 3);
}

TEST_F(HostTest, APluginThatDefersItsInitHoldsTheQueue) {
    makeHost();
    addClass(QStringLiteral("Next"), {QStringLiteral("b"), idFor(2)});
    const QString late = packages.install(QStringLiteral("LateInitGame"));
    const QString next = carrier(QStringLiteral("Next"));
    ASSERT_TRUE(load(late, QStringLiteral("LateInitGame")));
    ASSERT_TRUE(load(next, QStringLiteral("Next")));
    settle();
    EXPECT_EQ(starts(), 1);
    // The plug-in is in the registry although its init is not complete. Being registered is not
    // enough to free the queue: the next load waits for the init-complete signal, which the module
    // sends here only when its FinishInit function is called.
    EXPECT_TRUE(host->FindPlugin(PLUID(moduleId(QStringLiteral("LateInitGame")))));
    EXPECT_FALSE(hostLog().contains(QStringLiteral("Plugin Init Complete:[PLUID]=") +
                                    moduleId(QStringLiteral("LateInitGame"))));
    CodeSpace::find(QStringLiteral("LateInitGame"))->call(QStringLiteral("FinishInit"));
    EXPECT_TRUE(hostLog().contains(QStringLiteral("Plugin Init Complete:[PLUID]=") +
                                   moduleId(QStringLiteral("LateInitGame"))));
    // The signal does not start the next load within the same call; it sets a step that falls due
    // 1 ms later.
    EXPECT_EQ(starts(), 1);
    run(1);
    EXPECT_EQ(starts(), 2);
}

TEST_F(HostTest, AfterAFailureTheNextStartsOneMillisecondLater) {
    makeHost();
    addClass(QStringLiteral("Next"), {QStringLiteral("b"), idFor(2)});
    const QString bad = packages.install(QStringLiteral("OldAbiGame"));
    const QString next = carrier(QStringLiteral("Next"));
    ASSERT_TRUE(load(bad, QStringLiteral("OldAbiGame")));
    ASSERT_TRUE(load(next, QStringLiteral("Next")));
    run(1);
    run(); // the module fails to load
    EXPECT_EQ(state.notices.last(),
              QStringLiteral("error ") + bad + QStringLiteral(" 模块接口版本不符"));
    // The failure has freed the queue, but the next start again comes through a 1 ms step, so the
    // count is still 1 until the clock moves.
    EXPECT_EQ(starts(), 1);
    run(1);
    EXPECT_EQ(state.notices.last(), QStringLiteral("start ") + next + QStringLiteral(" queued"));
}

TEST_F(HostTest, AMissingFileIsReportedBeforeTheStartNotice) {
    makeHost();
    const QString missing =
        QUrl::fromLocalFile(packages.root() + QStringLiteral("/no.main.so")).toString();
    // No event turn runs between this call and the check, so both notices come from inside
    // LoadPlugin. It still answers true: the return value says that the request was accepted,
    // while the failure is told through the sink.
    ASSERT_TRUE(load(missing, QStringLiteral("No"), false));
    EXPECT_EQ(state.notices,
              (QStringList{QStringLiteral("error ") + missing + QStringLiteral(" 文件不存在！"),
                           QStringLiteral("start ") + missing}));
    EXPECT_EQ(hostLog().last(), QStringLiteral("Plugin Load Start:[url]=") + missing);
    EXPECT_TRUE(load(missing, QStringLiteral("No"), false)); // forgotten again
}

TEST_F(HostTest, ADirectLoadRunsAtOnceBesideTheQueue) {
    makeHost();
    addClass(QStringLiteral("Queued"), {QStringLiteral("q"), idFor(1)});
    addClass(QStringLiteral("Direct"), {QStringLiteral("d"), idFor(3)});
    const QString q = carrier(QStringLiteral("Queued"));
    const QString d = carrier(QStringLiteral("Direct"));
    ASSERT_TRUE(load(d, QStringLiteral("Direct"), false));
    EXPECT_EQ(state.notices, QStringList{QStringLiteral("start ") + d}); // at once, not queued
    // The direct load in flight does not hold the queue.
    ASSERT_TRUE(load(q, QStringLiteral("Queued")));
    // The clock moves without run(), so no events are processed and the direct load is still
    // unfinished when the queued one starts.
    time.advance(1);
    EXPECT_EQ(state.notices.last(), QStringLiteral("start ") + q + QStringLiteral(" queued"));
    settle();
    EXPECT_TRUE(host->FindPlugin(PLUID(idFor(3))));
    EXPECT_TRUE(host->FindPlugin(PLUID(idFor(1))));
}

TEST_F(HostTest, AGoodQueuedLoadReportsEveryStepInOrder) {
    makeHost();
    ASSERT_TRUE(loadClass(QStringLiteral("Resident"), {QStringLiteral("r"), idFor(1)}));
    settle();
    journal.clear();
    log.lines.clear();
    // Forgets what the resident's own load wrote, so that the exact comparisons below see one load
    // only.
    state.notices.clear();

    const QString url = packages.install(QStringLiteral("EchoGame"));
    const QString echo2 = packages.install(QStringLiteral("MuteGame"));
    const QString id = moduleId(QStringLiteral("EchoGame"));
    // The one progress report comes with the whole file read, so loaded and total are both the
    // file size. That is why the expected texts use %2 twice.
    const auto size = QFileInfo(packages.pathOf(url)).size();
    const int childrenBefore = static_cast<int>(container.children().size());
    ASSERT_TRUE(load(url, QStringLiteral("EchoGame")));
    ASSERT_TRUE(load(echo2, QStringLiteral("MuteGame")));
    // Start, module load and completion take one call each. Stopping here leaves the second load
    // still queued, as its start is due 1 ms after the first one's init is complete.
    run(1);
    run();
    run(1);
    const QStringList expected{
        QStringLiteral("Plugin Load Start:[url]=") + url,
        QStringLiteral("Plugin Load Progress:[url]=%1 [progress]=%2/%2").arg(url).arg(size),
        QStringLiteral("Module Init Complete:") + url,
        QStringLiteral("Module Loaded:") + url,
        QStringLiteral("Plugin Load Complete:[url]=") + url,
        QStringLiteral("Plugin Init Complete:[PLUID]=") + id,
        QStringLiteral("Plugin InstallSuccess:[PLUID]=") + id,
        QStringLiteral("Plugin Loaded:[PLUID]=") + id,
    };
    EXPECT_EQ(hostLog(), expected); // no "Plugin AllComplete" while the second is queued
    EXPECT_EQ(state.notices,
              (QStringList{QStringLiteral("start ") + url + QStringLiteral(" queued"),
                           QStringLiteral("progress %1 %2/%2").arg(url).arg(size),
                           QStringLiteral("complete ") + url}));
    ASSERT_NE(state.lastPlugin, nullptr);
    EXPECT_EQ(state.lastPlugin->GetPLUID().toString(), id); // the host's cast across the boundary
    // The resident hears of the newcomer twice: once when it is registered, and again when its
    // init has succeeded.
    EXPECT_EQ(journal, (QStringList{QStringLiteral("r OnPluginLoad ") + id.right(2),
                                    QStringLiteral("r OnPluginInstallSuccess ") + id.right(2)}));
    // Loading alone puts nothing into the container; a plug-in's widgets get there only when
    // something adds them.
    EXPECT_EQ(static_cast<int>(container.children().size()), childrenBefore);
    settle();
    // The line marks the queue running empty. It comes once after both loads, not once for each.
    EXPECT_EQ(hostLog().last(), QStringLiteral("Plugin AllComplete"));
    EXPECT_EQ(hostLog().filter(QStringLiteral("Plugin AllComplete")).size(), 1);
}

TEST_F(HostTest, TheVisualInstanceIsNamedAfterThePlugin) {
    time.advance(0);
    // OpenHost makes recordOf() public. The fixture's pointer has the type Main, so the test casts
    // it back below, which is valid only because the object is created as an OpenHost here.
    host = std::make_unique<OpenHost>(&container, QString());
    const QString url = packages.install(QStringLiteral("EchoGame"));
    ASSERT_TRUE(load(url, QStringLiteral("EchoGame")));
    settle();
    const QString id = moduleId(QStringLiteral("EchoGame"));
    const PluginMgrDat* record = static_cast<OpenHost*>(host.get())->recordOf(PLUID(id));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->loader, nullptr);
    QObject* instance = record->loader->GetDisplayObject();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->objectName(), QStringLiteral("Plugin:") + id);
    // Without a parent the instance is no part of the container's scene, and Qt's parent ownership
    // does not delete it.
    EXPECT_EQ(instance->parent(), nullptr);
    EXPECT_EQ(record->url, url);
}

TEST_F(HostTest, LoadErrorsAreReportedAndForgotten) {
    makeHost();
    // The last flag is idRaises, so GetPLUID() raises "no id". The host reports that as a failed
    // query of CreatePlugin, with the raised text at the end.
    addClass(QStringLiteral("Raiser"), {QStringLiteral("x"), idFor(9), true, false, false, true});
    // EchoGame first, for the duplicate case.
    ASSERT_TRUE(load(packages.install(QStringLiteral("EchoGame")), QStringLiteral("EchoGame")));
    settle();
    const QString missing =
        QUrl::fromLocalFile(packages.root() + QStringLiteral("/none.main.so")).toString();
    struct Case {
        QString url;
        QString cls;
        QString fn;
        QString text;
    };
    const QString cp = QStringLiteral("CreatePlugin");
    // The cases follow a load through its stages: file, signature, entry class, entry function,
    // identifier, duplicate, OnLoad and OnInit. Unsigned is installed with sign set to false.
    // Other is an EchoGame module under another file name, so no class called Other is found in
    // it. EchoTwin carries the identifier of EchoGame, which stays loaded during the whole loop.
    const Case cases[] = {
        {missing, QStringLiteral("None"), cp, QStringLiteral("文件不存在！")},
        {packages.install(QStringLiteral("MuteGame"), QStringLiteral("Unsigned.main.so"), false),
         QStringLiteral("Unsigned"), cp, QStringLiteral("模块校验失败")},
        {packages.install(QStringLiteral("EchoGame"), QStringLiteral("Other.main.so")),
         QStringLiteral("Other"), cp,
         QStringLiteral("Other:CreatePlugin创建插件失败,查询入口类名有误.返回值为空")},
        {packages.install(QStringLiteral("NullEntryGame")), QStringLiteral("NullEntryGame"), cp,
         QStringLiteral("NullEntryGame:CreatePlugin创建插件失败,查询入口函数名有误.返回值为空")},
        {packages.install(QStringLiteral("MuteGame")), QStringLiteral("MuteGame"),
         QStringLiteral("Missing"), QStringLiteral("查询MuteGame:Missing接口失败no such function")},
        {carrier(QStringLiteral("Raiser")), QStringLiteral("Raiser"), cp,
         QStringLiteral("查询Raiser:CreatePlugin接口失败no id")},
        {packages.install(QStringLiteral("NoIdGame")), QStringLiteral("NoIdGame"), cp,
         QStringLiteral("PLUID值无效")},
        {packages.install(QStringLiteral("EchoTwin")), QStringLiteral("EchoTwin"), cp,
         moduleId(QStringLiteral("EchoGame")) + QStringLiteral(" already exist")},
        {packages.install(QStringLiteral("ThrowLoadGame")), QStringLiteral("ThrowLoadGame"), cp,
         moduleId(QStringLiteral("ThrowLoadGame")) + QStringLiteral(" Plugin Onload Error")},
        {packages.install(QStringLiteral("ThrowInitGame")), QStringLiteral("ThrowInitGame"), cp,
         QStringLiteral("OnInit失败 初始化失败")},
    };
    // Counted with EchoGame already in. Each case must leave the registry at this size, including
    // the one that fails in OnInit, when the plug-in has been registered already and has to be
    // taken out again.
    const int registered = static_cast<int>(host->EnumPlugin().size());
    for (const Case& c : cases) {
        log.lines.clear();
        state.notices.clear();
        ASSERT_TRUE(load(c.url, c.cls, true, c.fn)) << c.text.toStdString();
        settle();
        EXPECT_TRUE(hostLog().contains(QStringLiteral("Plugin Load Error:[url]=") + c.url +
                                       QStringLiteral(" [errmsg]=") + c.text))
            << c.text.toStdString() << "\n"
            << hostLog().join(u'\n').toStdString();
        EXPECT_TRUE(state.notices.contains(QStringLiteral("error ") + c.url + u' ' + c.text))
            << c.text.toStdString();
        EXPECT_EQ(static_cast<int>(host->EnumPlugin().size()), registered) << c.text.toStdString();
        // A known address would be refused, so a second accepted request proves that the failure
        // dropped it. The settle() after it lets this repeat fail too, before the next case clears
        // the lists.
        EXPECT_TRUE(load(c.url, c.cls, true, c.fn)) << c.text.toStdString(); // forgotten
        settle();
    }
}

TEST_F(HostTest, AnInitThatRaisesUnloadsThePluginAndTellsTheOthers) {
    makeHost();
    addClass(QStringLiteral("Faulty"), {QStringLiteral("f"), idFor(2), true, false, true});
    ASSERT_TRUE(loadClass(QStringLiteral("Resident"), {QStringLiteral("r"), idFor(1)}));
    settle();
    journal.clear();
    LogCapture console;
    const QString url = carrier(QStringLiteral("Faulty"));
    ASSERT_TRUE(load(url, QStringLiteral("Faulty")));
    settle();
    // OnInit raises after the plug-in was registered and announced, so the load has to be undone
    // step by step: f gets its own OnUnload, then r is told of the unload, and last r gets the
    // install error with the raised text. Without the middle step r would go on counting on a
    // plug-in that is gone.
    EXPECT_EQ(journal, (QStringList{QStringLiteral("f OnLoad"), QStringLiteral("r OnPluginLoad 02"),
                                    QStringLiteral("f OnInit"), QStringLiteral("f OnUnload"),
                                    QStringLiteral("r OnPluginUnload 02"),
                                    QStringLiteral("r OnPluginInstallError 02 init fault")}));
    const QStringList lines = logLines(console);
    const auto at = [&](const QString& l) { return lines.indexOf(l); };
    EXPECT_LT(at(QStringLiteral("Plugin Unload:[PLUID]=") + idFor(2)),
              at(QStringLiteral("[") + idFor(2) + QStringLiteral("] OnUnload")));
    // indexOf answers -1 for a missing line, which would pass the comparison above, so the
    // presence of the line is checked as well.
    EXPECT_GE(at(QStringLiteral("Plugin Unload:[PLUID]=") + idFor(2)), 0);
    EXPECT_TRUE(lines.contains(QStringLiteral("Plugin InstallError:[PLUID]=") + idFor(2)));
    EXPECT_TRUE(lines.contains(QStringLiteral("Plugin Load Error:[url]=") + url +
                               QStringLiteral(" [errmsg]=OnInit失败 init fault")));
    EXPECT_FALSE(host->FindPlugin(PLUID(idFor(2))));
}

TEST_F(HostTest, LifeCycleLinesAndDefaultHooks) {
    makeHost();
    RecordingListener heard;
    RecordingListener quietHeard;
    addClass(QStringLiteral("Watched"),
             {QStringLiteral("w"), idFor(1), true, false, false, false, &heard});
    // A plug-in that keeps every default hook.
    struct Quiet : Plugin {
        PLUID GetPLUID() const override { return PLUID(idFor(7)); }
    };
    // This class is entered by hand and not through addClass(), so its name is noted here for the
    // fixture's destructor to remove. Its function also refers to locals of this test and must not
    // be called after the test ends.
    classes << QStringLiteral("Quiet");
    Plugin* quiet = nullptr;
    bool hadMainAtLoad = true;
    CodeSpace::add(std::make_shared<const ModuleClass>(
        QStringLiteral("Quiet"), std::vector<std::pair<QString, ModuleClass::Function>>{
                                     {QStringLiteral("CreatePlugin"), [&]() -> Unknown* {
                                          quiet = new Quiet;
                                          interface_cast<Debug>(quiet)->addListener(&quietHeard);
                                          // CreatePlugin runs before the host hands the plug-in
                                          // its proxy. GetMain() is still null at this point, so a
                                          // plug-in cannot use the host from its constructor.
                                          hadMainAtLoad = quiet->GetMain() != nullptr;
                                          return quiet;
                                      }}}));
    ASSERT_TRUE(load(carrier(QStringLiteral("Quiet")), QStringLiteral("Quiet")));
    settle();
    ASSERT_NE(quiet, nullptr);
    EXPECT_FALSE(hadMainAtLoad);
    EXPECT_NE(quiet->GetMain(), nullptr);

    LogCapture console;
    ASSERT_TRUE(load(carrier(QStringLiteral("Watched")), QStringLiteral("Watched")));
    settle();
    const QString w = idFor(1);
    EXPECT_EQ(heard.logs().mid(0, 2),
              (QStringList{QStringLiteral("[") + w + QStringLiteral("] OnLoad"),
                           QStringLiteral("[") + w + QStringLiteral("] OnInit")}));
    const QString q = QStringLiteral("[") + idFor(7) + QStringLiteral("] ");
    EXPECT_TRUE(console.lines().contains(q + QStringLiteral("OnPluginLoad: ") + w));
    EXPECT_TRUE(console.lines().contains(q + QStringLiteral("OnPluginInstallSuccess: ") + w));

    // The default OnMessage writes one global line, heard on every channel.
    quietHeard.lines.clear();
    log.lines.clear();
    // Called directly on the plug-in, with no host in between. The text carries the identifier of
    // the plug-in that got the message, so a reader of another channel can still tell where it
    // came from.
    quiet->OnMessage(QStringLiteral("m"), 1, QVariant());
    const QString message = q + QStringLiteral("OnMessage: msg=m arg1=1 arg2=null");
    EXPECT_EQ(quietHeard.logs(), QStringList{message});
    EXPECT_EQ(log.logs(), QStringList{message});
    EXPECT_TRUE(heard.logs().contains(message));

    ScriptedPlugin* watched = plugin(w);
    ASSERT_NE(watched, nullptr);
    EXPECT_TRUE(host->UnloadPlugin(watched));
    EXPECT_EQ(heard.logs().last(), QStringLiteral("[") + w + QStringLiteral("] OnUnload"));
    // An unloaded plug-in is deleted only on a later event turn, so the pointer can still be asked
    // here. It has lost its host and its channel by now, but still answers its base interface with
    // itself.
    EXPECT_EQ(watched->GetMain(), nullptr);
    EXPECT_EQ(watched->QueryInterface(Debug::IID()), nullptr);
    EXPECT_EQ(watched->QueryInterface(PluginBase::IID()), watched);
    EXPECT_TRUE(console.lines().contains(q + QStringLiteral("OnPluginUnload: ") + w));
    // None of the default hook lines reached a listener.
    EXPECT_TRUE(quietHeard.logs().filter(QStringLiteral("OnPlugin")).isEmpty());

    ASSERT_TRUE(
        loadClass(QStringLiteral("Faulty"), {QStringLiteral("f"), idFor(2), true, false, true}));
    settle();
    EXPECT_TRUE(console.lines().contains(q + QStringLiteral("OnPluginInstallError: ") + idFor(2) +
                                         QStringLiteral("  ErrMsg: init fault")));
    host->Destroy(); // before the listeners go
}

TEST_F(HostTest, ConsoleCommandsOfAPluginsChannel) {
    makeHost();
    ASSERT_TRUE(loadClass(QStringLiteral("Probe"), {QStringLiteral("p"), idFor(1)}));
    settle();
    Debug* d = interface_cast<Debug>(plugin(idFor(1)));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->execCommand({QStringLiteral("help")}),
              QStringLiteral("debug\nplugin\nfindplugin\nmemory\nenumplugin\nhelp\n"));
    EXPECT_EQ(d->execCommand({QStringLiteral("debug")}), QStringLiteral("调试模块(20110713)"));
    EXPECT_EQ(d->execCommand({QStringLiteral("plugin")}),
              QStringLiteral("PID:") + idFor(1) + QStringLiteral(" Desc:Unknown"));
    // The identifier goes in as lower case and comes back as upper case, because the command turns
    // the text into a PLUID and prints that.
    EXPECT_EQ(d->execCommand({QStringLiteral("findplugin"), kPid.toLower()}), kPid);
    EXPECT_EQ(d->execCommand({QStringLiteral("findplugin"), idFor(5)}), QStringLiteral("null"));
    EXPECT_EQ(d->execCommand({QStringLiteral("enumplugin")}), kPid + u',' + idFor(1));
    EXPECT_TRUE(d->execCommand({QStringLiteral("memory")}).startsWith(QStringLiteral("Memory:")));
    // The amount differs from run to run, so after the seven characters of "Memory:" the test asks
    // only for a number above 0.
    EXPECT_GT(d->execCommand({QStringLiteral("memory")}).mid(7).toLongLong(), 0);
    EXPECT_EQ(d->execCommand({QStringLiteral("nothing")}), QStringLiteral("Unknown command"));
}

// A host whose lookup raises, to see what a console command does with an error that comes from the
// host.
class FaultyFindHost : public Main {
public:
    using Main::Main;
    Unknown* _FindPlugin(MainArcane, const PLUID&, const PLUID&) override {
        throw PluginError(QStringLiteral("查找失败"));
    }
};

TEST_F(HostTest, AConsoleCommandThatRaisesAnswersItsText) {
    // makeHost() would build a plain Main, so the host is made by hand, and the recording listener
    // is put on the plug-in's channel through the script instead of on the host's.
    host = std::make_unique<FaultyFindHost>(&container, QString());
    ASSERT_TRUE(loadClass(QStringLiteral("Probe"),
                          {QStringLiteral("p"), idFor(1), true, false, false, false, &log}));
    settle();
    Plugin* p = state.lastPlugin; // FindPlugin raises on this host
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetPLUID().toString(), idFor(1));
    Debug* d = interface_cast<Debug>(p);
    LogCapture console;
    // The error does not leave execCommand(): its text becomes the answer, and it also goes out at
    // level waring, once to the console and once to the listeners of the channel.
    EXPECT_EQ(d->execCommand({QStringLiteral("findplugin"), idFor(1)}),
              QStringLiteral("execCommand 查找失败"));
    EXPECT_EQ(console.lines(), QStringList{QStringLiteral("[waring]:execCommand 查找失败")});
    EXPECT_EQ(log.lines.last(), QStringLiteral("waring:execCommand 查找失败"));
}

TEST_F(HostTest, SceneBandsKeepTopChildrenOnTop) {
    // These widgets are in the container before the host exists. They have to stay at the bottom
    // of the order, and nothing the plug-ins do may move or remove them.
    for (const char* name : {"own1", "own2", "own3"})
        (new QWidget(&container))->setObjectName(QLatin1String(name));
    makeHost();
    loadTwo();
    IMain* proxy = plugin(idFor(1))->proxy();
    IMain* other = plugin(idFor(2))->proxy();
    const auto order = [&] {
        QStringList out;
        // Qt keeps sibling widgets in stacking order with the lowest first, so the joined names
        // read from bottom to top.
        for (QWidget* w : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            out << w->objectName();
        return out.join(u',');
    };
    // The test owns the labels. This local goes before the fixture's container does, so a label
    // that still has the container as its parent is not deleted twice.
    std::vector<std::unique_ptr<QLabel>> keep;
    const auto make = [&](const char* name) {
        keep.push_back(std::make_unique<QLabel>(QLatin1String(name)));
        keep.back()->setObjectName(QLatin1String(name));
        return keep.back().get();
    };
    QLabel* a = make("A");
    QLabel* b = make("B");
    QLabel* c = make("C");
    QLabel* d = make("D");
    proxy->addChild(a);
    proxy->addChild(b, true);
    proxy->addChild(c);
    // C was added last but without the top flag, so it goes in just below the top band, which
    // holds only B here.
    EXPECT_EQ(order(), QStringLiteral("own1,own2,own3,A,C,B"));
    // Adding a child again does not duplicate it. With the top flag it moves from the normal band
    // to the very top, above B.
    proxy->addChild(a, true);
    EXPECT_EQ(order(), QStringLiteral("own1,own2,own3,C,B,A"));
    proxy->removeChild(b);
    EXPECT_EQ(b->parentWidget(), nullptr);
    proxy->addChild(d);
    EXPECT_EQ(order(), QStringLiteral("own1,own2,own3,C,D,A")); // a top band of one: A
    proxy->removeChild(a);
    proxy->addChild(b);
    // A was the last child of the top band. With the band empty there is nothing to stay below, so
    // B, now added without the flag, lands above D.
    EXPECT_EQ(order(), QStringLiteral("own1,own2,own3,C,D,B")); // no top band: the very top

    // Another plug-in's objects are left alone, and so are the container's own.
    other->removeChild(c);
    other->removeChild(container.findChild<QWidget*>(QStringLiteral("own1")));
    EXPECT_EQ(order(), QStringLiteral("own1,own2,own3,C,D,B"));

    // Unloading takes the plug-in's children out; its kept proxy then does nothing.
    EXPECT_TRUE(host->UnloadPlugin(plugin(idFor(1))));
    EXPECT_EQ(order(), QStringLiteral("own1,own2,own3"));
    proxy->addChild(a);
    EXPECT_EQ(a->parentWidget(), nullptr);
    proxy->removeChildAll();
}

TEST_F(HostTest, SceneListenersLeaveWithTheirPlugin) {
    makeHost();
    loadTwo();
    IMain* proxy = plugin(idFor(1))->proxy();
    IMain* other = plugin(idFor(2))->proxy();
    QStringList heard;
    const SceneListener first = makeSceneListener([&](const SceneEvent&) { heard << "1"; });
    const SceneListener second = makeSceneListener([&](const SceneEvent&) { heard << "2"; });
    const SceneListener others = makeSceneListener([&](const SceneEvent&) { heard << "o"; });
    proxy->addEventListener(QStringLiteral("click"), first);
    // Added twice but heard once: the click below gives 1, 2, o and not 1, 1, 2, o. Listeners are
    // called in the order they were added, across plug-ins.
    proxy->addEventListener(QStringLiteral("click"), first);
    proxy->addEventListener(QStringLiteral("click"), second);
    other->addEventListener(QStringLiteral("click"), others);
    QTest::mouseClick(&container, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(heard, (QStringList{"1", "2", "o"}));

    // Removing a function that is not in the caller's list still takes it off the container.
    proxy->removeEventListener(QStringLiteral("click"), others);
    heard.clear();
    QTest::mouseClick(&container, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(heard, (QStringList{"1", "2"}));

    EXPECT_TRUE(host->UnloadPlugin(plugin(idFor(1))));
    heard.clear();
    QTest::mouseClick(&container, Qt::LeftButton, {}, QPoint(5, 5));
    // Listeners 1 and 2 left with their plug-in. The one of the other plug-in, which is still
    // loaded, stays silent only because it was taken off the container above.
    EXPECT_TRUE(heard.isEmpty());
    proxy->addEventListener(QStringLiteral("click"), first); // a gone plug-in's proxy: nothing
    QTest::mouseClick(&container, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(HostTest, UnloadRules) {
    makeHost();
    loadTwo();
    Plugin stranger;
    // The host's own plug-in cannot be unloaded this way; only Destroy() ends it. It is refused
    // just like a plug-in the host does not know and like null, and the registry keeps its three
    // entries.
    EXPECT_FALSE(host->UnloadPlugin(dynamic_cast<Plugin*>(host->FindPlugin(IMain::PID()))));
    EXPECT_FALSE(host->UnloadPlugin(&stranger));
    EXPECT_FALSE(host->UnloadPlugin(nullptr));
    EXPECT_EQ(host->EnumPlugin().size(), 3);

    journal.clear();
    // The class is named but the function name is empty, so no unload function is called and the
    // unload still succeeds.
    EXPECT_TRUE(host->UnloadPlugin(plugin(idFor(1)), QStringLiteral("A"), QString()));
    EXPECT_FALSE(journal.contains(QStringLiteral("unload function")));
    // The unload function raises after writing its line. The host drops that error, so the answer
    // is still true and the plug-in leaves the registry.
    EXPECT_TRUE(
        host->UnloadPlugin(plugin(idFor(2)), QStringLiteral("B"), QStringLiteral("Unload")));
    EXPECT_EQ(journal.filter(QStringLiteral("unload function")).size(), 1);
    EXPECT_EQ(host->EnumPlugin().size(), 1);
    // Their addresses are free again.
    EXPECT_TRUE(load(carrier(QStringLiteral("A")), QStringLiteral("A")));
}

TEST_F(HostTest, APluginCanUnloadItselfFromItsOwnHook) {
    makeHost();
    Script selfish{QStringLiteral("s"), idFor(1)};
    // This runs while the host is telling its plug-ins about a new one. The unload therefore takes
    // an entry out of the registry in the middle of that round, with the hook of the same plug-in
    // still on the stack.
    selfish.onPluginLoad = [](Plugin& p, const PLUID&) {
        dynamic_cast<IMain*>(p.GetMain())->UnloadPlugin(&p);
    };
    ASSERT_TRUE(loadClass(QStringLiteral("Selfish"), selfish));
    settle();
    const int alive = ScriptedPlugin::alive;
    ASSERT_TRUE(loadClass(QStringLiteral("Trigger"), {QStringLiteral("t"), idFor(2)}));
    run(1);
    run();
    time.advance(1); // Trigger registers; Selfish unloads itself inside its OnPluginLoad
    EXPECT_TRUE(journal.contains(QStringLiteral("s OnUnload")));
    EXPECT_FALSE(host->FindPlugin(PLUID(idFor(1))));
    EXPECT_TRUE(host->FindPlugin(PLUID(idFor(2))));
    // Trigger adds one, and Selfish is not deleted yet because its own hook was still running when
    // it was unloaded, hence alive + 1. The next turn deletes Selfish and brings the count back to
    // alive.
    EXPECT_EQ(ScriptedPlugin::alive, alive + 1); // deleted on a later turn only
    run();
    EXPECT_EQ(ScriptedPlugin::alive, alive);
}

// Qt throws queued calls away under its posted-event lock (so when the application goes before
// their turn); an unloaded plug-in must never be deleted in there, where a widget's destructor
// would wait on that lock for ever. It stays pending and goes with the next deletion's turn.
TEST_F(HostTest, ADeletionIsNeverRunByQtThrowingItsTurnAway) {
    makeHost();
    loadTwo();
    const int alive = ScriptedPlugin::alive;
    ASSERT_TRUE(host->UnloadPlugin(plugin(idFor(1))));
    // Drops the posted call that was to delete the first plug-in, without running it. The count
    // right after must not change: throwing the call away may not delete the plug-in as a side
    // effect.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    EXPECT_EQ(ScriptedPlugin::alive, alive);
    run();
    // Even an ordinary turn does not delete it now, since its own turn is gone and nothing else
    // has asked for a deletion yet.
    EXPECT_EQ(ScriptedPlugin::alive, alive);

    ASSERT_TRUE(host->UnloadPlugin(plugin(idFor(2))));
    EXPECT_EQ(ScriptedPlugin::alive, alive);
    run();
    // Two fewer, because the turn posted for the second plug-in also deletes the one left over
    // from the first unload.
    EXPECT_EQ(ScriptedPlugin::alive, alive - 2);
}

TEST_F(HostTest, DestroyUnloadsEveryPluginAndTheHostsOwnLast) {
    makeHost();
    loadTwo();
    IMain* kept = plugin(idFor(1))->proxy();
    journal.clear();
    LogCapture console;
    host->Destroy();
    // Plug-ins go in the order they were loaded. b is still there to hear that a has left, but
    // nobody is left to hear about b, so no such line follows its OnUnload.
    EXPECT_EQ(journal,
              (QStringList{QStringLiteral("a OnUnload"), QStringLiteral("b OnPluginUnload 01"),
                           QStringLiteral("b OnUnload")}));
    const QStringList lines = logLines(console);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("[") + kPid + QStringLiteral("] OnUnload"));
    EXPECT_TRUE(console.lines()
                    .filter(QStringLiteral("[") + kPid + QStringLiteral("] OnPlugin"))
                    .isEmpty());

    // A kept proxy answers nothing.
    EXPECT_TRUE(kept->EnumPlugin().isEmpty());
    EXPECT_EQ(kept->FindPlugin(IMain::PID()), nullptr);
    EXPECT_EQ(kept->QueryInterface(IMain::IID()), nullptr);
    // The file is freshly made and its address was not refused for being known, so the false comes
    // from the host being closed.
    EXPECT_FALSE(kept->LoadPlugin(carrier(QStringLiteral("A")), QStringLiteral("A"),
                                  QStringLiteral("CreatePlugin")));
    EXPECT_EQ(kept->mousePos(), QPointF());
    EXPECT_EQ(kept->sceneSize(), QPointF());
    kept->onInitComplete();
    host->Destroy(); // harmless
}

TEST_F(HostTest, AfterDestroyLateStepsAndNoticesDoNothing) {
    makeHost();
    ASSERT_TRUE(loadClass(QStringLiteral("A"), {QStringLiteral("a"), idFor(1)}));
    // The start step has run, but the module itself loads on an event turn that has not come yet.
    run(1); // A's load is in flight
    ASSERT_TRUE(loadClass(QStringLiteral("B"), {QStringLiteral("b"), idFor(2)})); // a step is due
    const QStringList before = state.notices;
    LogCapture console;
    host->Destroy();
    settle();
    // Neither load gets an error or a complete notice after Destroy(); a sink must not wait for
    // one. The empty journal shows that neither plug-in got as far as OnLoad.
    EXPECT_EQ(state.notices, before);
    EXPECT_TRUE(console.lines().filter(QStringLiteral("Module")).isEmpty());
    EXPECT_TRUE(journal.isEmpty());
}

// The sink a game centre would be: records what the module sends.
struct Sink : IMessageInterface {
    void recvMessage(const Json& m) override { got.push_back(m); }
    std::vector<Json> got;
};

TEST_F(HostTest, RealModulesAcrossTheBoundary) {
    makeHost();
    ASSERT_TRUE(load(packages.install(QStringLiteral("EchoGame")), QStringLiteral("EchoGame")));
    ASSERT_TRUE(load(packages.install(QStringLiteral("MuteGame")), QStringLiteral("MuteGame")));
    ASSERT_TRUE(load(packages.install(QStringLiteral("ThrowGame")), QStringLiteral("ThrowGame")));
    ASSERT_TRUE(load(packages.install(QStringLiteral("NoRootGame")), QStringLiteral("NoRootGame")));
    // The four loads run one after another and take at least two rounds each, so they need eight
    // or more; four calls give 24.
    for (int i = 0; i < 4; ++i)
        settle();
    // The registry hands out Unknown pointers. This cast succeeds only if the host and the module
    // share the run-time type of Plugin, so it tests the library boundary as well.
    auto* echo =
        dynamic_cast<Plugin*>(host->FindPlugin(PLUID(moduleId(QStringLiteral("EchoGame")))));
    ASSERT_NE(echo, nullptr);

    // The app's class-level log reaches a listener on the module's channel.
    RecordingListener onModule;
    interface_cast<Debug>(echo)->addListener(&onModule);
    Debug::Global::log(QStringLiteral("来自应用"));
    // The line is written on the application's side. If the module had a private copy of the
    // channels, its listener would hear nothing.
    EXPECT_EQ(onModule.logs(), QStringList{QStringLiteral("来自应用")});

    IMessageRoot* root = interface_cast<IMessageRoot>(echo);
    ASSERT_NE(root, nullptr);
    Sink sink;
    const Json params = {{"cmd", "DICE"}, {"url", ""}, {"selfuin", 1001}};
    IMessageModule* module =
        root->createModule(QString(), &container, &sink, QStringLiteral("file:///pkg/"), params);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(root->numModule(), 1u);
    EXPECT_NE(container.findChild<QLabel*>(QStringLiteral("EchoGame")), nullptr);
    module->recvMessage(Json{{"n", 1}});
    module->recvMessage(Json::array({1, 2}));
    ASSERT_EQ(sink.got.size(), 2u);
    // The first reply also carries the arguments given to createModule(), while the second below
    // has only the echo. Comparing whole Json values shows that numbers, empty strings, nested
    // objects and arrays all cross the boundary unchanged.
    EXPECT_EQ(sink.got[0],
              (Json{{"cmd", "CMD_NETWORK"},
                    {"instance", true},
                    {"msg",
                     {{"echo", {{"n", 1}}},
                      {"created",
                       {{"id", ""}, {"base", "file:///pkg/"}, {"params", params}}}}}}));
    EXPECT_EQ(sink.got[1], (Json{{"cmd", "CMD_NETWORK"},
                                 {"instance", true},
                                 {"msg", {{"echo", Json::array({1, 2})}}}}));
    module->recvMessage(Json{{"cmd", "REQUEST_CLOSE"}});
    // EchoGame does not echo a close request but answers it with Esc. MuteGame gives no answer to
    // the same message further down, so whoever sends the request cannot count on a reply.
    EXPECT_EQ(sink.got.back(), (Json{{"cmd", "Esc"}}));

    auto* mute =
        dynamic_cast<Plugin*>(host->FindPlugin(PLUID(moduleId(QStringLiteral("MuteGame")))));
    ASSERT_NE(mute, nullptr);
    Sink muteSink;
    IMessageModule* quiet =
        interface_cast<IMessageRoot>(mute)->createModule(QString(), &container, &muteSink);
    quiet->recvMessage(Json{{"cmd", "REQUEST_CLOSE"}});
    EXPECT_TRUE(muteSink.got.empty());

    // Errors raised in module code are the host side's to catch.
    auto* thrower =
        dynamic_cast<Plugin*>(host->FindPlugin(PLUID(moduleId(QStringLiteral("ThrowGame")))));
    ASSERT_NE(thrower, nullptr);
    IMessageRoot* throwRoot = interface_cast<IMessageRoot>(thrower);
    Sink throwSink;
    // The module raises on the first createModule() and succeeds on the second, so the same root
    // serves this check and the one after it. A failed creation must not leave the root unusable.
    EXPECT_THROW(throwRoot->createModule(QString(), &container, &throwSink), PluginError);
    IMessageModule* faulty = throwRoot->createModule(QString(), &container, &throwSink);
    ASSERT_NE(faulty, nullptr);
    // The first call had to raise PluginError itself, while here any std::exception will do. Both
    // checks depend on the error keeping its type when it passes from the module into the host's
    // code.
    EXPECT_THROW(faulty->recvMessage(Json{{"x", 1}}), std::exception);

    auto* plain =
        dynamic_cast<Plugin*>(host->FindPlugin(PLUID(moduleId(QStringLiteral("NoRootGame")))));
    ASSERT_NE(plain, nullptr);
    // A plug-in without the message interface is still a full plug-in: this query answers null,
    // and its debug channel works as usual. Callers have to check the result before they create a
    // module.
    EXPECT_EQ(interface_cast<IMessageRoot>(plain), nullptr);
    EXPECT_NE(interface_cast<Debug>(plain), nullptr);

    // Unloading takes the module's label out of the scene; the module deletes it later.
    EXPECT_TRUE(host->UnloadPlugin(echo));
    EXPECT_EQ(container.findChild<QLabel*>(QStringLiteral("EchoGame")), nullptr);
}

} // namespace
