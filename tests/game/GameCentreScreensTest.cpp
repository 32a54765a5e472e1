/*
 * Takes one centre through its select, login, playing, error and notify states and saves a picture
 * of each, once per stage size. A pass rebuilds the stage, then feeds server records to the same
 * centre, so the states follow from one another and their order matters. The assertions before the
 * last three pictures stop the test when the expected state was not reached.
 */
#include "GameCentreFixture.h"

#include "fixtures/Screenshot.h"
#include "plugin/GamePluginInnerPanel.h"

#include <QTest>

namespace gametest {

// The centre's states with EchoGame, at both sizes.
TEST_F(GameCentreFixture, Screens) {
    for (const QSize size : {QSize(980, 640), QSize(800, 480)}) {
        // The stage pointer is cleared and deferred deletions run while the old stage widget still
        // exists; only then is the widget reset and a new one opened at the next size.
        PopUpManager::setStage(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        stageWidget.reset();
        testing_support::openStage(stageWidget, size);
        // The 980 pass keeps the plain name; the other one gives "game_centre_select_800x480".
        const QString suffix = size.width() == 980
                                   ? QString()
                                   : QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        auto shot = [&](const QString& what) {
            settle();
            testing_support::saveScreenshot(stageWidget.get(),
                                            QStringLiteral("game_centre_") + what + suffix);
        };
        chat().myInfo()._bTourists = true;
        NGamePluginPanel* centre = openCentre();
        const GamePluginPtr echo = realGame(QStringLiteral("EchoGame"));
        echo->setName(QStringLiteral("回声游戏"));
        centre->bindData(std::make_shared<GamePluginArray>(
            GamePluginArray{echo, makeGame(QStringLiteral("Dice"), GamePlugin::TYPE_CMD_GAME)}));
        // Installed: the package's descriptor beside the module.
        const QString meta = packages.root() + QStringLiteral("/halvex/EchoGame/META-INF");
        QDir().mkpath(meta);
        QFile descriptor(meta + QStringLiteral("/application.xml"));
        ASSERT_TRUE(descriptor.open(QIODevice::WriteOnly));
        descriptor.write("<application><versionNumber>1.0</versionNumber><initialWindow>"
                         "<content>EchoGame.main.so</content></initialWindow></application>");
        descriptor.close();
        centre->selector()->selectTab(1);
        QTest::qWait(400); // the highlight's move runs on the real clock
        shot(QStringLiteral("select"));
        choose(echo);
        shot(QStringLiteral("login"));
        run();
        fromServer(mod("CMD_GAME", "G", {{"round", 1}}));
        ASSERT_EQ(centre->elementCount(), 1);
        shot(QStringLiteral("playing"));
        fromServer(Json{{"cmd", "SELF_SYSMSG_DIALOG"},
                        {"str", "您还是游客，注册或登录后才能继续游戏，赢取的z豆也能保存下来。"}});
        ASSERT_EQ(centre->state(), QStringLiteral("error"));
        shot(QStringLiteral("error"));
        // The guest flag decides what the same dialog command leads to: error for a guest above,
        // notify for an account here.
        chat().myInfo()._bTourists = false;
        fromServer(Json{{"cmd", "SELF_SYSMSG_DIALOG"}, {"str", "本局已结束，您赢得了 120 z豆！"}});
        ASSERT_EQ(centre->state(), QStringLiteral("notify"));
        shot(QStringLiteral("notify"));
        centre->end();
        settle();
    }
}

} // namespace gametest
