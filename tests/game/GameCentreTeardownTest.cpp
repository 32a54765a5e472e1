// The room screen's teardown of its game centres, with the real centre and real test modules.
#include "GameTestSupport.h"
#include "event/GamePluginClickEvent.h"
#include "event/NotifyPanelEvent.h"
#include "game/Debug.h"
#include "game/Plugin.h"
#include "game/plugin/IMain.h"
#include "panel/ExitPanel.h"
#include "plugin/ktvPlugin.h"
#include "views/RoomFixture.h"

namespace {

// The room screen's own maker, recording the centres it made.
class RealCentres final : public RoomPopups {
public:
    RealCentres() { RoomPopups::setForTesting(this); }
    ~RealCentres() override { RoomPopups::setForTesting(nullptr); }
    NGamePluginPanel* makeGamePluginPanel() override {
        auto* c = RoomPopups::makeGamePluginPanel();
        centres.emplace_back(c);
        return c;
    }
    std::vector<QPointer<NGamePluginPanel>> centres;
};

class GameCentreTeardown : public RoomTest {
protected:
    GameCentreTeardown() {
        FileHelper::setUserDirectory(packages.root());
        sessionListenersBefore = sessionListeners();
    }

    // Opens the centre from the unit bar and runs the module's game until it draws.
    NGamePluginPanel* play(const QString& cls) {
        packages.install(cls);
        auto g = std::make_shared<GamePlugin>();
        g->setName(cls);
        g->setType(GamePlugin::TYPE_CMD_GAME);
        g->setCmd(QStringLiteral("G"));
        g->setFilename(cls + QStringLiteral(".zip"));
        g->setSavepath(QStringLiteral("halvex/") + cls + u'/');
        g->setModulefile(cls + QStringLiteral(".main.so"));
        unit(UnitEvent::UNIT_GAME);
        NGamePluginPanel* centre = room->gamePluginPanel();
        EXPECT_TRUE(centre);
        if (!centre)
            return nullptr;
        GamePluginClickEvent e(GamePluginClickEvent::GAME_PLUGIN_SELECT_EVENT, g);
        GamePluginClickEvent::dispatcher().dispatchEvent(e);
        for (int i = 0; i < 6; ++i) {
            transitionEnds();
            time.advance(1);
        }
        transport()->deliver(modCmd(1));
        EXPECT_TRUE(centre->gameModule());
        for (const PLUID& id : centre->host()->EnumPlugin())
            if (!id.IsEqual(IMain::PID()))
                if (auto* channel = interface_cast<Debug>(centre->host()->FindPlugin(id)))
                    channel->addListener(&pluginLog);
        return centre;
    }
    static Json modCmd(int round) {
        return Json{
            {"cmd", "CMD_MOD"},
            {"msg", {{"cmd", "CMD_GAME"}, {"msg", {{"cmd", "G"}, {"msg", {{"round", round}}}}}}}};
    }
    static int sessionListeners() {
        return chat().listenerCount(ktv_ChatEvent::MODCMD) +
               chat().listenerCount(ktv_ChatEvent::DAOJUSYSTEMMESSAGE);
    }
    void leaveByRecommendation() {
        log.lines.clear();
        NotifyPanelEvent e(NotifyPanelEvent::ROOM_RECOMMEND_EVENT, true,
                           QVariant::fromValue<quint32>(555));
        NotifyPanelEvent::dispatcher().dispatchEvent(e);
    }
    // After the room was left: nothing of the centre is left running.
    void expectTornDown(const QPointer<NGamePluginPanel>& centre) {
        EXPECT_EQ(activeId(), ScreenId::RoomEntry);
        EXPECT_FALSE(PopUpManager::isPopUp(centre));
        EXPECT_EQ(sessionListeners(), sessionListenersBefore);
        // Only the room screen's own closing of its pop-ups; the centre published nothing.
        EXPECT_LE(log.count(QStringLiteral("close:4")), 1);
        EXPECT_EQ(log.count(QStringLiteral("windows:2")), 0);
        transitionEnds();
        EXPECT_TRUE(pluginLog.logs().size() > 0 && pluginLog.logs().last().endsWith("] OnUnload"));
        // The next room's game message reaches no module, and nothing is sent.
        chat().login(QStringLiteral("ws://x:8165/client"), QStringLiteral("7"), QStringLiteral("k"),
                     555, true, {}, QStringLiteral("stored"));
        transport()->deliver(R"({"cmd":"LOGIN_SUCESS","uin":7})");
        transport()->deliver(modCmd(2));
        for (const QString& w : transport()->written)
            EXPECT_FALSE(w.contains(QStringLiteral("CMD_GAME"))) << w.toStdString();
    }

    ModuleSigner signer;
    gametest::Packages packages{signer};
    RealCentres real;
    gametest::RecordingListener pluginLog;
    int sessionListenersBefore = 0;
};

TEST_F(GameCentreTeardown, ARunningGameGoesWithTheRoomTheScreenStillKnows) {
    enter();
    QPointer<NGamePluginPanel> centre = play(QStringLiteral("EchoGame"));
    ASSERT_TRUE(centre);
    leaveByRecommendation();
    expectTornDown(centre);
}

TEST_F(GameCentreTeardown, AForgottenCentreWhoseGameNeverAnsweredGoesWithTheRoom) {
    enter();
    QPointer<NGamePluginPanel> centre = play(QStringLiteral("MuteGame"));
    ASSERT_TRUE(centre);
    KeyRouter::instance().dispatchBack();
    ASSERT_TRUE(room->exitPanel());
    room->exitPanel()->confirmButton()->click();
    // Asked; the game keeps running and the screen has forgotten the centre.
    EXPECT_FALSE(room->gamePluginPanel());
    EXPECT_TRUE(PopUpManager::isPopUp(centre));
    leaveByRecommendation();
    expectTornDown(centre);
}

} // namespace
