#pragma once

#include "event/GamePluginClickEvent.h"
#include "fixtures/FakeTime.h"
#include "fixtures/TestStage.h"
#include "model/GamePlugin.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Stage.h"
#include "plugin/NGamePluginPanel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace gametest {

// A stage of 980 x 640 with pop-ups on it, on fake time.
class GameCentreFixture : public ::testing::Test {
protected:
    GameCentreFixture() { testing_support::openStage(stageWidget, QSize(980, 640)); }
    ~GameCentreFixture() override {
        PopUpManager::removeAll();
        PopUpManager::setStage(nullptr);
        settle();
    }

    static GamePluginPtr makeGame(const QString& name, const QString& type) {
        auto g = std::make_shared<GamePlugin>();
        g->setName(name);
        g->setType(type);
        g->setCmd(name.toUpper());
        g->setFilename(name + QStringLiteral(".zip"));
        g->setSavepath(QStringLiteral("halvex/") + name + u'/');
        g->setModulefile(name + QStringLiteral(".main.so"));
        return g;
    }
    // A centre as the room screen opens it.
    NGamePluginPanel* openCentre() {
        auto* centre = new NGamePluginPanel;
        centre->resize(stage::size());
        centre->setup([this] { ++closedCallbacks; });
        centre->open();
        EXPECT_TRUE(PopUpManager::addPopUp(centre, false));
        centre->bindData(std::make_shared<GamePluginArray>());
        return centre;
    }
    static void choose(const GamePluginPtr& g) {
        GamePluginClickEvent e(GamePluginClickEvent::GAME_PLUGIN_SELECT_EVENT, g);
        GamePluginClickEvent::dispatcher().dispatchEvent(e);
    }
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    FakeTime time;
    std::unique_ptr<QWidget> stageWidget;
    int closedCallbacks = 0;
};

} // namespace gametest
