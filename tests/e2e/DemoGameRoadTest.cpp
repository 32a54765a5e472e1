// The stand-in's demo game through the screens, as `./run` offers it: a guest enters a room,
// opens the game centre, installs the demo game from the stand-in with the desktop stand-in of
// the native service, and opens it. The module verifies against this build's own development
// key (no test key is set), the stand-in's room server answers the authorisation with the first
// game message, and the module draws in the game centre.
#ifdef LORIMO_DEV_MODULE_KEY

#include "StandinRoad.h"
#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "event/UnitEvent.h"
#include "fixtures/FakeRoomServer.h"
#include "fixtures/Screenshot.h"
#include "fixtures/TestStage.h"
#include "game/main/ModuleVerifier.h"
#include "item/FnGameItemRenderer.h"
#include "native/DesktopNativeContext.h"
#include "native/ServiceExtension.h"
#include "platform/core/Hosts.h"
#include "platform/store/LocalStore.h"
#include "platform/store/MemorySecretStore.h"
#include "platform/store/SecretStore.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Stage.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"
#include "plugin/GamePluginInnerPanel.h"
#include "plugin/NGamePluginPanel.h"
#include "standin/Standin.h"
#include "standin/WebApi.h"
#include "standin/driver/Driver.h"
#include "ui/HallDirectory.h"
#include "utils/FileHelper.h"
#include "utils/HallContext.h"
#include "views/Screens.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

namespace {

class DemoGameRoad : public StandinRoad {
protected:
    // The app's own native stand-in, which downloads and unpacks for real.
    DemoGameRoad()
        : StandinRoad([] { return std::make_unique<DesktopNativeContext>(); }) {
        ModuleVerifier::resetForTesting(); // only the keys this build trusts
    }
};

TEST_F(DemoGameRoad, AGuestInstallsTheDemoGameFromTheStandinAndItDraws) {
    ASSERT_TRUE(start("127.0.0.21", false)) << backend.error().toStdString();
    ASSERT_FALSE(backend.web().demoPackage().isEmpty());

    // Into a room as a new guest.
    ASSERT_TRUE(d.waitForRoomTiles(standin::Directory::kPageSize)) << names();
    ASSERT_TRUE(d.tapRoom(100001));
    auto* nick = qobject_cast<QLineEdit*>(d.waitFor(QStringLiteral("userName")));
    ASSERT_TRUE(nick) << names();
    ASSERT_TRUE(d.waitUntil([&] { return !nick->text().isEmpty(); }));
    ASSERT_TRUE(d.tap(QStringLiteral("enterButton"))) << names();
    ASSERT_TRUE(d.waitUntil([&] { return active() == ScreenId::Room; })) << names();

    // The game unit opens the game centre; its interactive tab lists the demo game.
    UnitEvent tap(UnitEvent::UNIT_EVENT, UnitEvent::UNIT_GAME);
    UnitEvent::unitDispatcher().dispatchEvent(tap);
    auto* list =
        qobject_cast<GamePluginInnerPanel*>(d.waitFor(QStringLiteral("GamePluginInnerPanel")));
    ASSERT_TRUE(list) << names();
    ASSERT_TRUE(d.waitUntil([&] { return list->interactiveGames().size() == 1; })) << names();
    list->selectTab(1);
    ASSERT_TRUE(d.waitUntil([&] { return list->tiles().size() == 1; }));
    FnGameItemRenderer* tile = list->tiles().front();
    ASSERT_TRUE(d.waitUntil([&] { return tile->gameName() == QStringLiteral("回声游戏(未安装)"); }))
        << tile->gameName().toStdString();

    // A tap installs it from the stand-in; the next one opens it.
    tile->tap();
    ASSERT_TRUE(
        d.waitUntil([&] { return tile->gameName() == QStringLiteral("回声游戏(已安装)"); }, 30'000))
        << tile->gameName().toStdString() << " " << tile->tips().toStdString();
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("halvex/") +
                                  QFileInfo(backend.web().demoPackage()).completeBaseName()))
                    .exists(QStringLiteral("EchoGame.main.so.sig")));
    tile->tap();

    // The module loads, is authorised, gets the stand-in's first game message and draws.
    QWidget* drawing = d.waitFor(QStringLiteral("EchoGame"), 0, 20'000);
    ASSERT_TRUE(drawing) << names();
    EXPECT_EQ(backend.rooms().gameAuthorisations(), 1);
    auto* panel = qobject_cast<NGamePluginPanel*>(d.find(QStringLiteral("NGamePluginPanel")));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isAncestorOf(drawing));
    shot(QStringLiteral("game_demo_running"));

    // Back asks first; yes asks the module to close, it answers "Esc", and the centre goes.
    QPointer<NGamePluginPanel> open(panel);
    ASSERT_TRUE(KeyRouter::instance().dispatchBack());
    ASSERT_TRUE(d.tap(QStringLiteral("confirmButton"))) << names();
    ASSERT_TRUE(d.waitUntil([&] { return !open || !open->isVisible(); })) << names();
    EXPECT_EQ(active(), ScreenId::Room);
}

} // namespace

#endif
