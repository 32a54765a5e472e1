/*
 * Checks the centre from loading a game to closing: the host loads the module, the centre
 * authorises the game with the room server, and from then on server records reach the module and
 * its messages go back in an envelope. Most tests open a centre, choose a game and call run() to
 * let the load finish, since records sent earlier are not heard. The fixture's cards object
 * scripts a module and records what it was given, while log and tips collect the closing steps and
 * the status texts. The last group repeats the main paths with modules loaded from real packages.
 */
#include "GameCentreFixture.h"

#include "component/CustomImageButton.h"
#include "plugin/GamePluginInnerPanel.h"

#include <QLabel>

namespace gametest {

// ---- the host ---------------------------------------------------------------------------------

TEST(GameCentreHost, EntryClassAndAddressOfEachModulePath) {
    FakeTime time;
    QWidget scene;
    const QString base = QStringLiteral("file:///games/Cards/");
    // The entry class is the last path segment up to its first dot: "sub/GameA.x.y" loses the
    // folder and both suffixes and gives "GameA", and a name without a dot is kept whole.
    const struct {
        const char* path;
        const char* cls;
    } rows[] = {{"Cards.main.mod", "Cards"}, {"sub/GameA.x.y", "GameA"}, {"NoDot", "NoDot"}};
    for (const auto& row : rows) {
        ktvPlugin host(&scene, {}, base);
        host.AddLoadPlugin(QString::fromUtf8(row.path), QStringLiteral("G"));
        ASSERT_EQ(host.loadInfos().size(), 1u) << row.path;
        EXPECT_EQ(host.loadInfos()[0].m_url, base + QString::fromUtf8(row.path));
        // Adding a plug-in only records it as loading, and its address is the base and the path
        // simply joined.
        EXPECT_EQ(host.loadInfos()[0].m_state, ktvPlugin::STATE_LOADING);
        EXPECT_EQ(ktvPlugin::entryClassName(host.loadInfos()[0].m_url), QString::fromUtf8(row.cls));
    }
    // What the descriptor names must stay a plain name inside the base.
    for (const char* refused :
         {"", "/abs/Cards.so", "../Cards.so", "a/../../x.so", "a\\b.so", "sub/", "Cards\n.so"}) {
        // A new host for each name, so that an empty list speaks for that name alone.
        // "a/../../x.so" begins inside the base but climbs out of it, and "sub/" names a folder
        // and no module.
        ktvPlugin host(&scene, {}, base);
        host.AddLoadPlugin(QString::fromUtf8(refused), QStringLiteral("G"));
        EXPECT_TRUE(host.loadInfos().empty()) << refused;
    }
    ktvPlugin host(&scene, {}, {});
    EXPECT_EQ(host.baseUrl(), QString(QLatin1String("")));
    // The host lists itself as a plug-in under IMain::PID(). Code that looks for the game's
    // plug-in by walking EnumPlugin() therefore has to skip this id.
    auto* own = dynamic_cast<PluginBase*>(host.FindPlugin(IMain::PID()));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->GetDescribe(), QStringLiteral("ktv例子"));
}

// Two commands for one module, both added before its load has ended, must share a single load.
// Each still gets its own callback, in the order they were added and with the same message root.
TEST_F(GameCentreFixture, OneLoadPerModuleAndEveryWaitingCommandIsAnswered) {
    QWidget scene;
    RecordingListener hostLog;
    QStringList calls;
    std::vector<IMessageRoot*> roots;
    const QString base =
        QUrl::fromLocalFile(packages.root() + QStringLiteral("/halvex/NoRootGame")).toString() +
        u'/';
    ktvPlugin host(
        &scene,
        [&](const QString& url, IMessageRoot* root, const QString& cmd) {
            calls << url + u' ' + cmd;
            roots.push_back(root);
        },
        base);
    interface_cast<Debug>(host.FindPlugin(IMain::PID()))->addListener(&hostLog);
    host.AddLoadPlugin(cardsModule, QStringLiteral("A"));
    host.AddLoadPlugin(cardsModule, QStringLiteral("B"));
    // Adding a command answers nothing by itself while the module is loading; the callbacks come
    // once run() lets the load finish.
    EXPECT_TRUE(calls.isEmpty());
    run();
    const QString url = base + cardsModule;
    EXPECT_EQ(calls, (QStringList{url + QStringLiteral(" A"), url + QStringLiteral(" B")}));
    // Fatal on a wrong size, because both entries are read by index next.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_TRUE(roots[0]);
    EXPECT_EQ(roots[0], roots[1]);
    EXPECT_EQ(host.loadInfos()[0].m_state, ktvPlugin::STATE_LOADED);
    EXPECT_TRUE(host.loadInfos()[0].m_cmdList.isEmpty());
    // Counts loads through the host's debug log, one "Plugin Load Start:" line for each. The count
    // has to stay at 1 after the third command too.
    const auto starts = [&] {
        const QStringList lines = hostLog.logs();
        return std::count_if(lines.begin(), lines.end(), [](const QString& l) {
            return l.startsWith(QStringLiteral("Plugin Load Start:"));
        });
    };
    EXPECT_EQ(starts(), 1);
    // Loaded already: answered before the call returns, and nothing new is loaded.
    host.AddLoadPlugin(cardsModule, QStringLiteral("C"));
    EXPECT_EQ(calls.last(), url + QStringLiteral(" C"));
    EXPECT_EQ(roots.back(), roots[0]);
    run();
    EXPECT_EQ(starts(), 1);
    EXPECT_EQ(host.loadInfos().size(), 1u);
}

// ---- the list ---------------------------------------------------------------------------------

TEST_F(GameCentreFixture, TheListInsideTheCentreGetsTheRoomsGamesEvenWhenHandedOverEarly) {
    auto games = std::make_shared<GamePluginArray>();
    games->push_back(makeGame(QStringLiteral("Cards"), GamePlugin::TYPE_CMD_GIFT));
    games->push_back(makeGame(QStringLiteral("Dice"), GamePlugin::TYPE_CMD_GAME));
    auto* centre = new NGamePluginPanel;
    centre->resize(stage::size());
    centre->bindData(games);
    // The selector does not exist until the centre is on the pop-up layer. The list bound before
    // that has to be kept and handed over when the selector is made.
    EXPECT_FALSE(centre->selector());
    ASSERT_TRUE(PopUpManager::addPopUp(centre, false));
    ASSERT_TRUE(centre->selector());
    EXPECT_EQ(centre->selector()->giftGames().size(), 1u);
    EXPECT_EQ(centre->selector()->interactiveGames().size(), 1u);
    EXPECT_FALSE(centre->selector()->isBusyShown());
    // Later lists are forwarded; the room's list is shared, not copied.
    games->push_back(makeGame(QStringLiteral("Quiz"), GamePlugin::TYPE_CMD_GAME));
    // The same array is bound again, now one game longer. Handing over a pointer the centre
    // already holds must still bring the interactive list from one game to two.
    centre->bindData(games);
    EXPECT_EQ(centre->selector()->interactiveGames().size(), 2u);
    EXPECT_EQ(centre->games(), games);
    PopUpManager::removePopUp(centre);
}

TEST_F(GameCentreFixture, OnlyTheFirstGameChosenOnTheStageCounts) {
    const GamePluginPtr a = cardsGame();
    const GamePluginPtr b = makeGame(QStringLiteral("Dice"), GamePlugin::TYPE_CMD_GAME);
    // This centre never joins the stage, so the choice must pass it by: it stays in "select"
    // without a game. Nothing else takes it over, so the test deletes it.
    auto* offStage = new NGamePluginPanel;
    choose(a);
    EXPECT_EQ(offStage->state(), QStringLiteral("select"));
    EXPECT_FALSE(offStage->currentGamePlugin());
    delete offStage;

    NGamePluginPanel* centre = openCentre();
    centre->bindData(std::make_shared<GamePluginArray>(GamePluginArray{a}));
    EXPECT_EQ(centre->state(), QStringLiteral("select"));
    EXPECT_TRUE(centre->selector()->isVisible());
    EXPECT_EQ(centre->selector()->interactiveGames().size(), 1u);
    choose(a);
    EXPECT_EQ(centre->state(), QStringLiteral("login"));
    EXPECT_EQ(centre->currentGamePlugin(), a);
    EXPECT_FALSE(centre->selector()->isVisible());
    // Choosing a game hides the selector and empties its lists, but the centre's own array keeps
    // its game.
    EXPECT_TRUE(centre->selector()->interactiveGames().empty());
    EXPECT_EQ(centre->games()->size(), 1u);
    ktvPlugin* host = centre->host();
    ASSERT_TRUE(host);
    // A second choice must change neither the game nor the host, and the single authorisation
    // checked after run() shows that it started nothing of its own.
    choose(b);
    EXPECT_EQ(centre->currentGamePlugin(), a);
    EXPECT_EQ(centre->host(), host);
    run();
    EXPECT_EQ(writtenGame(), std::vector<Json>{auth("G")});
}

// ---- loading, authorisation and the relay -----------------------------------------------------

TEST_F(GameCentreFixture, AGameIsLoadedAuthorisedOnceAndHeardOnlyFromThen) {
    NGamePluginPanel* centre = openCentre();
    const int before = sessionListeners();
    int listenersAtSend = -1;
    // Samples the listener count at the very moment the authorisation is sent. The later check for
    // before + 2 proves that the centre already listens by then, so even an immediate reply from
    // the server would be heard.
    chat().listen<ktv_ChatEvent>(ktv_ChatEvent::SENDJSON, &owner,
                                 [&](ktv_ChatEvent&) { listenersAtSend = sessionListeners(); });
    EXPECT_EQ(centre->tips(), QString());
    choose(cardsGame());
    EXPECT_EQ(tips, QStringList{QStringLiteral("开始加载插件")});
    // Nothing is listened to before the module has loaded.
    EXPECT_EQ(sessionListeners(), before);
    // Sent while the module is still loading: the dialog is lost and not kept for later, so the
    // state remains "login".
    fromServer(Json{{"cmd", "SELF_SYSMSG_DIALOG"}, {"str", "早了"}});
    EXPECT_EQ(centre->state(), QStringLiteral("login"));
    run();
    EXPECT_EQ(tips, (QStringList{QStringLiteral("开始加载插件"), QStringLiteral("插件加载成功"),
                                 QStringLiteral("进入游戏中")}));
    EXPECT_EQ(centre->state(), QStringLiteral("login"));
    EXPECT_EQ(writtenGame(), std::vector<Json>{auth("G")});
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(json::parse(announced[0]), auth("G"));
    EXPECT_EQ(listenersAtSend, before + 2);
    const QString folder = packages.root() + QStringLiteral("/halvex/NoRootGame");
    EXPECT_EQ(centre->basePath(), QUrl::fromLocalFile(folder).toString() + u'/');
    // Loading and authorising make no module. That waits for the first server record that matches
    // the game.
    EXPECT_EQ(cards.creates, 0);
}

// One record after another, on one centre: what each one makes and hands to the module.
TEST_F(GameCentreFixture, ServerMessagesReachTheModuleOnlyOnAFullMatch) {
    NGamePluginPanel* centre = startGame(cardsGame());
    const Json p1 = {{"round", 1}};
    // A record has three levels: CMD_MOD outside, then the game's type, then the game's command
    // with the payload in its "msg". The type and the command must both match. A match without a
    // payload is still delivered, as a null value. Each row lists the whole history, so a rejected
    // record shows up as an unchanged list.
    const struct {
        const char* name;
        Json record;
        std::vector<Json> received; // by the module, all along
    } rows[] = {
        {"another type", mod("CMD_GIFT", "G", p1), {}},
        {"another command", mod("CMD_GAME", "H", p1), {}},
        {"no third level", Json{{"cmd", "CMD_MOD"}, {"msg", {{"cmd", "CMD_GAME"}}}}, {}},
        {"msg not an object", Json{{"cmd", "CMD_MOD"}, {"msg", "CMD_GAME"}}, {}},
        {"cmd not a text",
         Json{{"cmd", "CMD_MOD"},
              {"msg", {{"cmd", "CMD_GAME"}, {"msg", {{"cmd", 7}, {"msg", 1}}}}}},
         {}},
        {"full match", mod("CMD_GAME", "G", p1), {p1}},
        {"second match, any value",
         mod("CMD_GAME", "G", Json::array({1, "x"})),
         {p1, Json::array({1, "x"})}},
        {"no payload",
         Json{{"cmd", "CMD_MOD"}, {"msg", {{"cmd", "CMD_GAME"}, {"msg", {{"cmd", "G"}}}}}},
         {p1, Json::array({1, "x"}), Json()}},
    };
    for (const auto& row : rows) {
        fromServer(row.record);
        EXPECT_EQ(cards.received, row.received) << row.name;
    }
    // The five rejected records made nothing, the first match made the module, and the two matches
    // after it used the same one.
    EXPECT_EQ(cards.creates, 1);
    EXPECT_EQ(cards.createdWith, (Json{{"cmd", "G"}, {"url", ""}, {"selfuin", kUin}}));
    // Json equality treats an integer and a floating-point number of the same value as equal, so
    // the type needs a check of its own.
    EXPECT_TRUE(cards.createdWith["selfuin"].is_number_integer());
    EXPECT_EQ(cards.createdBase, centre->basePath());
    // The centre is both the container the module is given and the receiver of the module's
    // messages.
    EXPECT_EQ(cards.createdContainer, centre);
    EXPECT_EQ(cards.createdSink, centre);
}

TEST_F(GameCentreFixture, AModuleThatIsNotMadeDropsTheMessageAndTheNextOneTriesAgain) {
    // The first attempt to make the module yields null. Record 1 is then dropped and not queued,
    // so after the second attempt the module has received only 2.
    cards.nullModules = 1;
    startGame(cardsGame());
    fromServer(mod("CMD_GAME", "G", 1));
    EXPECT_EQ(cards.creates, 1);
    EXPECT_TRUE(cards.received.empty());
    fromServer(mod("CMD_GAME", "G", 2));
    EXPECT_EQ(cards.creates, 2);
    EXPECT_EQ(cards.received, std::vector<Json>{2});
}

TEST_F(GameCentreFixture, ModuleMessagesGoToTheRoomServerInTheGamesEnvelope) {
    NGamePluginPanel* centre = startGame(cardsGame());
    const Json p = {{"bet", 5}};
    // On the way out the outermost command is CMD_GAME, not the CMD_MOD that wraps incoming
    // records. Only the innermost level comes from the module's message and the game's command.
    auto envelope = [](const Json& level3) {
        return Json{{"cmd", "CMD_GAME"}, {"msg", {{"cmd", "CMD_GAME"}, {"msg", level3}}}};
    };
    // A message is sent when its cmd is CMD_NETWORK and "instance" is present and not null. The
    // value does not matter: false and 0 pass just like true. Without a "msg" the innermost level
    // has no such key, rather than a null one.
    const struct {
        const char* name;
        Json message;
        std::optional<Json> sent;
    } rows[] = {
        {"instance true",
         {{"cmd", "CMD_NETWORK"}, {"instance", true}, {"msg", p}},
         envelope({{"cmd", "G"}, {"msg", p}})},
        {"instance false",
         {{"cmd", "CMD_NETWORK"}, {"instance", false}, {"msg", p}},
         envelope({{"cmd", "G"}, {"msg", p}})},
        {"instance 0",
         {{"cmd", "CMD_NETWORK"}, {"instance", 0}, {"msg", "t"}},
         envelope({{"cmd", "G"}, {"msg", "t"}})},
        {"no msg", {{"cmd", "CMD_NETWORK"}, {"instance", 1}}, envelope({{"cmd", "G"}})},
        {"instance null", {{"cmd", "CMD_NETWORK"}, {"instance", nullptr}, {"msg", p}}, {}},
        {"no instance", {{"cmd", "CMD_NETWORK"}, {"msg", p}}, {}},
        {"another cmd", {{"cmd", "CMD_OTHER"}, {"instance", true}, {"msg", p}}, {}},
        {"no message", Json(), {}},
    };
    for (const auto& row : rows) {
        // The authorisation has already been written, so each row is judged by growth: one more
        // record when something is to be sent, none otherwise.
        const size_t before = writtenGame().size();
        centre->recvMessage(row.message);
        const std::vector<Json> game = writtenGame();
        if (row.sent) {
            ASSERT_EQ(game.size(), before + 1) << row.name;
            EXPECT_EQ(game.back(), *row.sent) << row.name;
        } else {
            EXPECT_EQ(game.size(), before) << row.name;
        }
    }
    // Only the authorisation was announced.
    EXPECT_EQ(announced.size(), 1);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(GameCentreFixture, ADialogFromTheServerShowsByAccountAndTheGameGoesOn) {
    for (const bool guest : {true, false}) {
        chat().myInfo()._bTourists = guest;
        // Starts the second pass with an empty script, or the records received by the guest's
        // module would still be in the list compared below.
        cards = CardsScript();
        NGamePluginPanel* centre = startGame(cardsGame());
        fromServer(mod("CMD_GAME", "G", 1));
        const QString text = QStringLiteral("<b>余额不足</b>，请充值");
        fromServer(Json{{"cmd", "SELF_SYSMSG_DIALOG"}, {"str", text.toStdString()}});
        EXPECT_EQ(centre->state(), guest ? QStringLiteral("error") : QStringLiteral("notify"));
        EXPECT_EQ(centre->tips(), text);
        EXPECT_EQ(centre->dialogLabel()->text(), text);
        // Server text is shown as plain text, so the "<b>" in it appears literally and cannot
        // format the label.
        EXPECT_EQ(centre->dialogLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(centre->statusLabel()->textFormat(), Qt::PlainText);
        // Visibility is asked relative to the centre, so the answer does not depend on whether its
        // ancestors are shown. A guest gets the register and log-in buttons, an account only the
        // close button.
        EXPECT_EQ(centre->registerButton()->isVisibleTo(centre), guest);
        EXPECT_EQ(centre->loginButton()->isVisibleTo(centre), guest);
        EXPECT_EQ(centre->closeButton()->isVisibleTo(centre), !guest);
        // The relay goes on.
        fromServer(mod("CMD_GAME", "G", 2));
        EXPECT_EQ(cards.received, (std::vector<Json>{1, 2}));
        const size_t before = writtenGame().size();
        centre->recvMessage({{"cmd", "CMD_NETWORK"}, {"instance", true}, {"msg", 3}});
        EXPECT_EQ(writtenGame().size(), before + 1);
        centre->end();
        settle();
    }
}

// ---- closing ----------------------------------------------------------------------------------

TEST_F(GameCentreFixture, EachRoadOutClosesAsItShould) {
    // Each row leaves a new centre by one road and gives the exact closing log. Register and
    // log-in name the next view in the close event and skip "windows:2", which the other roads log
    // first.
    const struct {
        const char* name;
        std::function<void(NGamePluginPanel*)> road;
        QStringList log;
    } rows[] = {
        {"no game chosen",
         [](NGamePluginPanel* c) { c->requestCloseToPlugin(); },
         {"windows:2", "callback", "close:null"}},
        {"while loading",
         [this](NGamePluginPanel* c) {
             choose(cardsGame());
             c->requestCloseToPlugin();
         },
         {"windows:2", "callback", "close:null"}},
        {"loaded, no message yet",
         [this](NGamePluginPanel* c) {
             choose(cardsGame());
             run();
             c->backButton()->click();
         },
         {"windows:2", "callback", "close:null"}},
        {"running module",
         [this](NGamePluginPanel* c) {
             choose(cardsGame());
             run();
             fromServer(mod("CMD_GAME", "G", 1));
             // A module exists here, so it is asked first. The script answers at once unless
             // answersClose is cleared, which is why the log matches the roads without a module.
             c->requestCloseToPlugin();
         },
         {"windows:2", "callback", "close:null"}},
        {"register",
         [this](NGamePluginPanel* c) {
             choose(cardsGame());
             run();
             c->registerButton()->click();
         },
         {"callback", "close:lmRegView"}},
        {"log-in",
         [this](NGamePluginPanel* c) {
             choose(cardsGame());
             run();
             c->loginButton()->click();
         },
         {"callback", "close:lmLoginView"}},
    };
    for (const auto& row : rows) {
        cards = CardsScript();
        log.clear();
        // A guarded pointer, since the centre must outlive its own close: it is checked right
        // after the road was taken, before settle() handles anything deferred.
        QPointer<NGamePluginPanel> centre = openCentre();
        row.road(centre);
        EXPECT_EQ(log, row.log) << row.name;
        ASSERT_TRUE(centre) << row.name;
        EXPECT_FALSE(centre->isOpen()) << row.name;
        EXPECT_FALSE(PopUpManager::isPopUp(centre)) << row.name;
        EXPECT_FALSE(centre->host()) << row.name;
        EXPECT_EQ(sessionListeners(), 0) << row.name;
        settle();
    }
}

TEST_F(GameCentreFixture, ARunningModuleIsAskedAndTheCentreClosesOnItsAnswer) {
    cards.answersClose = false;
    NGamePluginPanel* centre = startGame(cardsGame());
    fromServer(mod("CMD_GAME", "G", 1));
    centre->requestCloseToPlugin();
    // The button takes the same road as the request, and a request still unanswered does not hold
    // back the next one. The module is therefore asked twice and the centre stays open.
    centre->closeButton()->click();
    EXPECT_EQ(cards.received,
              (std::vector<Json>{1, {{"cmd", "REQUEST_CLOSE"}}, {{"cmd", "REQUEST_CLOSE"}}}));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(centre->isOpen());
    // "Esc" coming from the module is the answer that really closes the centre.
    centre->recvMessage({{"cmd", "Esc"}});
    EXPECT_EQ(log, (QStringList{"windows:2", "callback", "close:null"}));
}

TEST_F(GameCentreFixture, CloseRunsItsStepsInOrderAndTheHostGoesOnALaterTurn) {
    NGamePluginPanel* centre = openCentre();
    // Replaces the fixture's callback with one that notes what still exists at the moment it runs.
    centre->setup([this, centre] {
        log << QStringLiteral("callback popup=%1 host=%2")
                   .arg(PopUpManager::isPopUp(centre))
                   .arg(centre->host() != nullptr);
    });
    PanelEvent::panelDispatcher().listen<PanelEvent>(
        PanelEvent::PANEL_EVENT, &owner, [this, centre](PanelEvent&) {
            log << QStringLiteral("event host=%1 listeners=%2 open=%3")
                       .arg(centre->host() != nullptr)
                       .arg(sessionListeners())
                       .arg(centre->isOpen());
        });
    choose(cardsGame());
    run();
    fromServer(mod("CMD_GAME", "G", 1));
    log.clear();
    centre->recvMessage({{"cmd", "Esc"}});
    // The order in numbers: the centre has left the pop-up layer before the callback (popup=0),
    // while the host is still there (host=1). By the panel event the host and the listeners are
    // gone, yet open=1, because the open flag falls only after the event has been sent.
    EXPECT_EQ(log, (QStringList{"windows:2", "callback popup=0 host=1", "close:null",
                                "event host=0 listeners=0 open=1"}));
    EXPECT_FALSE(centre->isOpen());
    // The centre has let go of its host, but the module is not unloaded yet. OnUnload appears only
    // after settle(), so a module that closes the centre from its own code is still loaded when
    // that call returns.
    EXPECT_TRUE(cards.journal.isEmpty());
    // After the close: an "Esc" lets the tiles play again and closes nothing; traffic is dropped.
    log.clear();
    const size_t sent = written().size();
    centre->recvMessage({{"cmd", "Esc"}});
    centre->recvMessage({{"cmd", "CMD_NETWORK"}, {"instance", true}, {"msg", 1}});
    fromServer(mod("CMD_GAME", "G", 2));
    EXPECT_EQ(log, QStringList{"windows:2"});
    EXPECT_EQ(written().size(), sent);
    EXPECT_EQ(cards.received, std::vector<Json>{1});
    settle();
    EXPECT_EQ(cards.journal, QStringList{"OnUnload"});
}

TEST_F(GameCentreFixture, CloseWithoutSetupRaisesOffTheLayerAndStaysOpen) {
    auto* centre = new NGamePluginPanel;
    // Opened, but without setup(), so close() has no callback to run. It takes the centre off the
    // pop-up layer first and raises after that, which leaves the open flag set and sends no event.
    centre->open();
    ASSERT_TRUE(PopUpManager::addPopUp(centre, false));
    try {
        centre->close();
        // Reached only if close() returns normally; without it a missing error would pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const PluginError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("请调用GamePluginPanel的setup以初始化"));
    }
    EXPECT_FALSE(PopUpManager::isPopUp(centre));
    EXPECT_TRUE(centre->isOpen());
    EXPECT_TRUE(log.isEmpty());

    // Never opened: nothing at all.
    auto* unopened = new NGamePluginPanel;
    ASSERT_TRUE(PopUpManager::addPopUp(unopened, false));
    unopened->close();
    EXPECT_TRUE(PopUpManager::isPopUp(unopened));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(GameCentreFixture, ALoadEndingAfterTheCloseDoesNothing) {
    NGamePluginPanel* centre = openCentre();
    choose(cardsGame());
    centre->requestCloseToPlugin();
    // The load can end only now, after the close. It must not authorise, add a status text or
    // start listening for a centre that is already closed.
    run();
    EXPECT_TRUE(writtenGame().empty());
    EXPECT_EQ(tips, QStringList{QStringLiteral("开始加载插件")});
    EXPECT_EQ(sessionListeners(), 0);
}

// ---- the real test modules --------------------------------------------------------------------

TEST_F(GameCentreFixture, AModuleThatCannotLoadLeavesTheCentreWaitingAndBackClosesIt) {
    const QString outside = packages.root() + QStringLiteral("/outside.so");
    QFile::copy(builtModule(QStringLiteral("EchoGame")), outside);
    // Signed properly, so the rows that point to this file fail for where it lies and not for its
    // signature.
    signer.signFile(outside);
    const struct {
        const char* name;
        std::function<GamePluginPtr()> game;
    } rows[] = {
        {"refused signature", [this] { return realGame(QStringLiteral("EchoGame"), false); }},
        {"raising init", [this] { return realGame(QStringLiteral("ThrowInitGame")); }},
        {"null entry", [this] { return realGame(QStringLiteral("NullEntryGame")); }},
        {"parent folder",
         [this] {
             auto g = realGame(QStringLiteral("EchoGame"));
             g->setModulefile(QStringLiteral("../x.so"));
             return g;
         }},
        {"absolute path",
         [this, outside] {
             auto g = realGame(QStringLiteral("EchoGame"));
             g->setModulefile(outside);
             return g;
         }},
        {"link out of the folder",
         [this, outside] {
             auto g = realGame(QStringLiteral("EchoGame"));
             const QString link = packages.root() + QStringLiteral("/halvex/EchoGame/Link.main.so");
             // By name the link lies inside the game's folder, and the signature is copied beside
             // it; only its target is outside.
             QFile::link(outside, link);
             QFile::copy(outside + QStringLiteral(".sig"), link + QStringLiteral(".sig"));
             g->setModulefile(QStringLiteral("Link.main.so"));
             return g;
         }},
        {"percent-encoded parent",
         [this] {
             auto g = realGame(QStringLiteral("EchoGame"));
             // The folder is literally called "%2e%2e", so a module exists under the raw text,
             // while decoding that text would give the parent folder.
             QDir().mkpath(packages.root() + QStringLiteral("/halvex/EchoGame/%2e%2e"));
             QFile::copy(builtModule(QStringLiteral("EchoGame")),
                         packages.root() +
                             QStringLiteral("/halvex/EchoGame/%2e%2e/EchoGame.main.so"));
             g->setModulefile(QStringLiteral("%2e%2e/EchoGame.main.so"));
             return g;
         }},
    };
    for (const auto& row : rows) {
        tips.clear();
        log.clear();
        NGamePluginPanel* centre = openCentre();
        choose(row.game());
        run();
        // A failed load is silent: the state stays "login", no further status text appears and
        // nothing is sent. Going back is then a plain close, as there is no module to ask.
        EXPECT_EQ(centre->state(), QStringLiteral("login")) << row.name;
        EXPECT_EQ(tips, QStringList{QStringLiteral("开始加载插件")}) << row.name;
        EXPECT_TRUE(writtenGame().empty()) << row.name;
        centre->backButton()->click();
        EXPECT_EQ(log, (QStringList{"windows:2", "callback", "close:null"})) << row.name;
        settle();
    }
}

TEST_F(GameCentreFixture, APlugInWithoutMessageRootIsNeverAuthorisedAndHearsNothing) {
    NGamePluginPanel* centre = startGame(realGame(QStringLiteral("NoRootGame")));
    // The load itself succeeds, but the third text, the one for entering the game, is missing
    // because there is no message root to go on with.
    EXPECT_EQ(tips, (QStringList{QStringLiteral("开始加载插件"), QStringLiteral("插件加载成功")}));
    EXPECT_FALSE(centre->messageRoot());
    fromServer(mod("CMD_GAME", "G", 1));
    EXPECT_FALSE(centre->gameModule());
    // Looks at everything written and not just the game's records, so no other kind of message may
    // have slipped out either.
    EXPECT_TRUE(written().empty());
    centre->requestCloseToPlugin();
    EXPECT_EQ(log, (QStringList{"windows:2", "callback", "close:null"}));
}

TEST_F(GameCentreFixture, EchoGameClosesFromInsideItsOwnCallAndIsUnloadedAfterwards) {
    NGamePluginPanel* centre = startGame(realGame(QStringLiteral("EchoGame")));
    EXPECT_EQ(writtenGame(), std::vector<Json>{auth("G")});
    fromServer(mod("CMD_GAME", "G", {{"round", 1}}));
    ASSERT_EQ(centre->elementCount(), 1);
    auto* drawing = centre->gameLayer()->findChild<QLabel*>(QStringLiteral("EchoGame"));
    ASSERT_TRUE(drawing);
    EXPECT_TRUE(drawing->isVisible());
    const std::vector<Json> game = writtenGame();
    ASSERT_EQ(game.size(), 2u);
    // EchoGame sends back the arguments it was made with, so its first reply also shows what the
    // centre passed on. That reply is game[1], as game[0] is the authorisation.
    const Json created = {{"id", ""},
                          {"base", centre->basePath().toStdString()},
                          {"params", {{"cmd", "G"}, {"url", ""}, {"selfuin", kUin}}}};
    EXPECT_EQ(game[1],
              (Json{{"cmd", "CMD_GAME"},
                    {"msg",
                     {{"cmd", "CMD_GAME"},
                      {"msg",
                       {{"cmd", "G"},
                        {"msg", {{"echo", {{"round", 1}}}, {"created", created}}}}}}}}));

    RecordingListener unload;
    Plugin* plugin = nullptr;
    // Apart from the host's own entry, the list holds the game's plug-in; its log is followed to
    // see when it is unloaded.
    for (const PLUID& id : centre->host()->EnumPlugin())
        if (!id.IsEqual(IMain::PID()))
            plugin = dynamic_cast<Plugin*>(centre->host()->FindPlugin(id));
    ASSERT_TRUE(plugin);
    interface_cast<Debug>(plugin)->addListener(&unload);
    centre->requestCloseToPlugin();
    EXPECT_EQ(log, (QStringList{"windows:2", "callback", "close:null"}));
    // The text is built while the plug-in still exists, because after settle() the pointer may no
    // longer be used.
    const QString unloaded = QStringLiteral("[%1] OnUnload").arg(plugin->GetPLUID().toString());
    // The centre has already closed, but the module answered from inside its own recvMessage.
    // Unloading it there would remove code that is still running.
    EXPECT_FALSE(unload.logs().contains(unloaded));
    settle();
    EXPECT_TRUE(unload.logs().contains(unloaded));
}

TEST_F(GameCentreFixture, MuteGameStaysOpenUntilTheErrorStatesButtons) {
    chat().myInfo()._bTourists = true;
    NGamePluginPanel* centre = startGame(realGame(QStringLiteral("MuteGame")));
    fromServer(mod("CMD_GAME", "G", 1));
    // MuteGame never answers, so neither repeated requests nor the back button may close the
    // centre over its head.
    for (int i = 0; i < 3; ++i) {
        centre->requestCloseToPlugin();
        centre->backButton()->click();
    }
    EXPECT_TRUE(centre->isOpen());
    EXPECT_TRUE(log.isEmpty());
    fromServer(Json{{"cmd", "SELF_SYSMSG_DIALOG"}, {"str", "请先注册"}});
    ASSERT_EQ(centre->state(), QStringLiteral("error"));
    // This button closes without asking the module, which gives a guest a way out of a game that
    // does not answer.
    centre->registerButton()->click();
    EXPECT_EQ(log, (QStringList{"callback", "close:lmRegView"}));
}

TEST_F(GameCentreFixture, ThrowGameLosesOnlyTheMessagesItRaisesOn) {
    QStringList heard;
    // The test listens to the same event as the centre. Three entries at the end show that errors
    // raised in the module did not keep the records from other listeners.
    chat().listen<ktv_ChatEvent>(ktv_ChatEvent::MODCMD, &owner,
                                 [&](ktv_ChatEvent& e) { heard << json::writeText(e.param); });
    NGamePluginPanel* centre = startGame(realGame(QStringLiteral("ThrowGame")));
    fromServer(mod("CMD_GAME", "G", 1)); // createModule raises
    EXPECT_FALSE(centre->gameModule());
    fromServer(mod("CMD_GAME", "G", 2)); // made; recvMessage raises
    // The module is kept although it raised on its very first message; only that message is lost.
    EXPECT_TRUE(centre->gameModule());
    fromServer(mod("CMD_GAME", "G", 3));
    // The close request is lost in the same way, so no answer comes and the centre stays open.
    centre->requestCloseToPlugin();
    EXPECT_EQ(heard.size(), 3);
    EXPECT_EQ(writtenGame().size(), 1u);
    EXPECT_TRUE(centre->isOpen());
}

} // namespace gametest
