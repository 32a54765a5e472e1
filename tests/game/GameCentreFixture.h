/*
 * Builds the surroundings in which a game centre panel can be opened, given a game and watched
 * without a real server or clock. A chosen game travels from the click event to the panel, and for
 * "Cards" on to a plugin, root and module whose behaviour is set and recorded in one CardsScript.
 * Messages from the server go in through a fake transport, and what the client writes is read back
 * from it as JSON. Listeners collect window, close, tip and announcement traffic in string lists.
 * The session and several registries are global, so the destructor undoes the constructor's
 * changes in a fixed order.
 */
#pragma once

#include "GameTestSupport.h"
#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/MyInfo.h"
#include "common/module/imessage/IMessageModule.h"
#include "common/module/imessage/IMessageRoot.h"
#include "event/GamePluginClickEvent.h"
#include "event/PanelEvent.h"
#include "event/VideoWindowsEvent.h"
#include "fixtures/FakeRoomTransport.h"
#include "fixtures/FakeTime.h"
#include "fixtures/TestStage.h"
#include "game/Debug.h"
#include "game/Plugin.h"
#include "game/main/CodeSpace.h"
#include "game/plugin/IMain.h"
#include "game/plugin/PluginError.h"
#include "model/GamePlugin.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/ScreenId.h"
#include "platform/ui/Stage.h"
#include "plugin/NGamePluginPanel.h"
#include "plugin/ktvPlugin.h"
#include "utils/FileHelper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace gametest {

// What the in-process game "Cards" does, and what it was given.
struct CardsScript {
    int nullModules = 0;      // createModule answers nothing this many times first
    bool answersClose = true; // answers REQUEST_CLOSE with "Esc"
    // While false, the plugin passes the request for a message root to its base class. The value
    // is read at each query, so a test can change it between games.
    bool hasRoot = true;
    // Counts every call, including those answered with null.
    int creates = 0;
    Json createdWith;
    QString createdBase;
    // This pointer and the sink are borrowed from the latest createModule call and may dangle once
    // the game has closed.
    QObject* createdContainer = nullptr;
    IMessageInterface* createdSink = nullptr;
    std::vector<Json> received;
    QStringList journal;
};

class CardsModule final : public IMessageModule {
public:
    CardsModule(CardsScript& s, IMessageInterface* sink)
        : m_s(s)
        , m_sink(sink) {}
    // Records first and then answers. The "Esc" reply is sent from inside this call, so the sink
    // is re-entered before recvMessage returns.
    void recvMessage(const Json& message) override {
        m_s.received.push_back(message);
        // is_object() has to come before value(), which throws on JSON that is not an object.
        if (m_s.answersClose && message.is_object() && message.value("cmd", "") == "REQUEST_CLOSE")
            m_sink->recvMessage(Json{{"cmd", "Esc"}});
    }

private:
    CardsScript& m_s;
    IMessageInterface* m_sink;
};

class CardsRoot final : public IMessageRoot {
public:
    explicit CardsRoot(CardsScript& s)
        : m_s(s) {}
    IMessageModule* createModule(const QString&, QObject* container, IMessageInterface* sink,
                                 const QString& basePath, const Json& params) override {
        ++m_s.creates;
        m_s.createdWith = params;
        m_s.createdBase = basePath;
        m_s.createdContainer = container;
        m_s.createdSink = sink;
        // With nullModules at 2, the first two calls answer null and the third builds a module,
        // leaving creates at 3.
        if (m_s.nullModules > 0) {
            --m_s.nullModules;
            return nullptr;
        }
        // The root keeps ownership and hands out a borrowed pointer. A later successful call
        // replaces the module and destroys the one before it.
        m_module = std::make_unique<CardsModule>(m_s, sink);
        return m_module.get();
    }

private:
    CardsScript& m_s;
    std::unique_ptr<CardsModule> m_module;
};

class CardsPlugin final : public Plugin {
public:
    explicit CardsPlugin(CardsScript& s)
        : m_s(s)
        , m_root(s) {}
    PLUID GetPLUID() const override {
        return PLUID(QStringLiteral("CA4D5000-0000-0000-0000-000000000001"));
    }
    Unknown* QueryInterface(const CLSID& iid) override {
        // The root is a member of the plugin, so the pointer given out is valid only as long as
        // the plugin lives.
        if (m_s.hasRoot && iid == IMessageRoot::IID())
            return &m_root;
        return Plugin::QueryInterface(iid);
    }
    // Written to the script and not to the plugin, so that a test can still read it after the
    // plugin is gone.
    void OnUnload() override { m_s.journal << QStringLiteral("OnUnload"); }

private:
    CardsScript& m_s;
    CardsRoot m_root;
};

// A stage of 980 x 640 with pop-ups on it, on fake time; the session logged in on a fake room
// transport as user 4242; installed, signed packages under a temporary user folder; the
// in-process game "Cards" (class Cards, carried by a signed module file).
class GameCentreFixture : public ::testing::Test {
protected:
    static constexpr uint32_t kUin = 4242;

    GameCentreFixture() {
        testing_support::openStage(stageWidget, QSize(980, 640));
        FileHelper::setUserDirectory(packages.root());
        // The session is a singleton shared with other tests, so its own factory is kept for the
        // destructor to put back.
        realTransports = chat().commandLayer().transportFactory();
        // Set before login(), so that a connection opened from there gets the fake.
        chat().commandLayer().setTransportFactory([this](const ktv_ws_ex::StartArgs& a) {
            auto t = std::make_unique<FakeRoomTransport>(a);
            // Noted before ownership moves to the caller. The QPointer turns null by itself when
            // the transport is destroyed.
            transport = t.get();
            return t;
        });
        chat().login(QStringLiteral("ws://127.0.0.1:8165/client"), QStringLiteral("4242"),
                     QStringLiteral("key"), 1001, true, QString(), QStringLiteral("me"));
        // Filled in by hand, as no server answers the login here. The number matches the "4242"
        // passed above.
        chat().myInfo()._Uin = kUin;
        chat().myInfo()._bTourists = false;
        chat().listen<ktv_ChatEvent>(ktv_ChatEvent::SENDJSON, &owner, [this](ktv_ChatEvent& e) {
            announced << toText(e.param, "jsonStr");
        });
        VideoWindowsEvent::videoWindowsDispatcher().listen<VideoWindowsEvent>(
            VideoWindowsEvent::VIDEOWINDOWS_EVENT, &owner, [this](VideoWindowsEvent& e) {
                log << QStringLiteral("windows:%1").arg(e._windowsOP);
            });
        PanelEvent::panelDispatcher().listen<PanelEvent>(
            PanelEvent::PANEL_EVENT, &owner, [this](PanelEvent& e) {
                // Other panel operations and kinds are ignored, so log holds only requests to
                // close a plugin panel.
                if (e._op != PanelEvent::OP_CLOSE || e._panelKind != PanelEvent::PANEL_PLUGIN)
                    return;
                const QVariant& d = e._dataObject;
                // Three outcomes: a ScreenId logs its screen name, any other valid payload logs
                // "close:?", and no payload logs "close:null".
                log << (d.metaType() == QMetaType::fromType<ScreenId>()
                            ? QStringLiteral("close:") + screenName(d.value<ScreenId>())
                        : d.isValid() ? QStringLiteral("close:?")
                                      : QStringLiteral("close:null"));
            });
        CardsScript* s = &cards;
        // The entry lives in a global table and points at this fixture's script, so the destructor
        // must remove it by the same name.
        CodeSpace::add(std::make_shared<const ModuleClass>(
            QStringLiteral("Cards"), std::vector<std::pair<QString, ModuleClass::Function>>{
                                         {QStringLiteral("CreatePlugin"),
                                          [s]() -> Unknown* { return new CardsPlugin(*s); }}}));
        cardsModule = QStringLiteral("Cards.main.so");
        // The carrier folder is NoRootGame while the module file is named after Cards; cardsGame()
        // has to use the same pair.
        packages.install(QStringLiteral("NoRootGame"), cardsModule);
    }
    ~GameCentreFixture() override {
        // The centres, and the game hosts they hold, go before the scripts their games write to.
        PopUpManager::removeAll();
        PopUpManager::setStage(nullptr);
        // processEvents() does not run deleteLater() deletions outside a running event loop, so
        // they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        stageWidget.reset();
        settle();
        // Before logout(), so that events published from there no longer reach the lambdas above.
        chat().removeOwner(&owner);
        chat().logout();
        if (realTransports)
            chat().commandLayer().setTransportFactory(realTransports);
        CodeSpace::removeForTesting(QStringLiteral("Cards"));
        FileHelper::setUserDirectory({});
        settle();
    }

    static ktv_Chat& chat() { return ktv_Chat::getInstance(); }

    // The in-process game: type CMD_GAME, command G, in the folder of its carrier.
    static GamePluginPtr makeGame(const QString& name, const QString& type,
                                  const QString& folder = {}, const QString& module = {}) {
        auto g = std::make_shared<GamePlugin>();
        g->setName(name);
        g->setType(type);
        g->setCmd(name.toUpper());
        // For example, name "Dice" without a folder gives command DICE, Dice.zip, halvex/Dice/ and
        // Dice.main.so. With folder "Box" the archive and path become Box.zip and halvex/Box/,
        // while the module name stays.
        const QString dir = folder.isEmpty() ? name : folder;
        g->setFilename(dir + QStringLiteral(".zip"));
        g->setSavepath(QStringLiteral("halvex/") + dir + u'/');
        g->setModulefile(module.isEmpty() ? name + QStringLiteral(".main.so") : module);
        return g;
    }
    GamePluginPtr cardsGame() {
        auto g = makeGame(QStringLiteral("Cards"), GamePlugin::TYPE_CMD_GAME,
                          QStringLiteral("NoRootGame"), cardsModule);
        // Replaces the "CARDS" that makeGame derives from the name.
        g->setCmd(QStringLiteral("G"));
        return g;
    }
    // A real test module installed in a folder of its own, with a signature unless told not.
    GamePluginPtr realGame(const QString& cls, bool sign = true) {
        packages.install(cls, {}, sign);
        auto g = makeGame(cls, GamePlugin::TYPE_CMD_GAME);
        g->setCmd(QStringLiteral("G"));
        return g;
    }

    // A centre as the room screen opens it.
    NGamePluginPanel* openCentre() {
        auto* centre = new NGamePluginPanel;
        centre->resize(stage::size());
        centre->setup([this] { log << QStringLiteral("callback"); });
        centre->open();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // a pointer.
        EXPECT_TRUE(PopUpManager::addPopUp(centre, false));
        centre->bindData(std::make_shared<GamePluginArray>());
        // There is no context object, so the connection lasts as long as the centre, which must
        // therefore be destroyed before tips. Tips raised by the steps above are not recorded.
        QObject::connect(centre, &NGamePluginPanel::tipsChanged,
                         [this](const QString& t) { tips << t; });
        return centre;
    }
    // A centre whose game has been chosen and whose module has loaded.
    NGamePluginPanel* startGame(const GamePluginPtr& g) {
        // The centre comes first: the choice is published synchronously and is not kept for a
        // panel opened later.
        NGamePluginPanel* centre = openCentre();
        choose(g);
        run();
        return centre;
    }
    static void choose(const GamePluginPtr& g) {
        GamePluginClickEvent e(GamePluginClickEvent::GAME_PLUGIN_SELECT_EVENT, g);
        GamePluginClickEvent::dispatcher().dispatchEvent(e);
    }
    // Event-loop turns and fake milliseconds, enough for a queued load to end.
    void run(int rounds = 6) {
        // The default of 6 rounds moves the fake clock 6 ms and settles 7 times, which makes 21
        // passes over the event queue.
        for (int i = 0; i < rounds; ++i) {
            settle();
            time.advance(1);
        }
        settle();
    }
    static void settle() {
        // Several passes, because handling one event may post another.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void fromServer(const Json& message) { transport->deliver(message); }
    static Json mod(const std::string& type, const std::string& cmd, const Json& payload) {
        // mod("A", "B", p) gives CMD_MOD around A around B, with p as the innermost "msg".
        return Json{{"cmd", "CMD_MOD"},
                    {"msg", {{"cmd", type}, {"msg", {{"cmd", cmd}, {"msg", payload}}}}}};
    }
    // What the room server received, as JSON values, in order.
    [[nodiscard]] std::vector<Json> written() const {
        std::vector<Json> out;
        // The transport is null before one was created and after it was destroyed; the answer is
        // then an empty list.
        if (!transport)
            return out;
        // Text that does not parse is skipped, so the result can be shorter than
        // transport->written.
        for (const QString& t : transport->written)
            if (auto j = json::parse(t))
                out.push_back(*j);
        return out;
    }
    [[nodiscard]] std::vector<Json> writtenGame() const {
        std::vector<Json> out;
        for (const Json& j : written())
            if (j.value("cmd", "") == "CMD_GAME")
                out.push_back(j);
        return out;
    }
    static Json auth(const std::string& cmd) {
        return Json{
            {"cmd", "CMD_GAME"},
            {"msg",
             {{"cmd", "CMD_GIFT"}, {"msg", {{"cmd", cmd}, {"msg", {{"cmd", "CMD_AUTH"}}}}}}}};
    }
    // Sums the listeners for two session events. Compared before opening and after closing a
    // centre, it shows whether any stayed behind.
    [[nodiscard]] int sessionListeners() const {
        return chat().listenerCount(ktv_ChatEvent::MODCMD) +
               chat().listenerCount(ktv_ChatEvent::DAOJUSYSTEMMESSAGE);
    }

    FakeTime time;
    // Declared before packages, which is initialised with it; members are built in the order of
    // declaration.
    ModuleSigner signer;
    Packages packages{signer};
    std::unique_ptr<QWidget> stageWidget;
    QObject owner;
    QPointer<FakeRoomTransport> transport;
    ktv_ws_ex::TransportFactory realTransports;
    CardsScript cards;
    QString cardsModule;
    QStringList log;
    QStringList tips;
    QStringList announced;
};

} // namespace gametest
