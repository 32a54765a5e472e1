#include "GameCentreFixture.h"

#include "item/FnGameItemRenderer.h"
#include "plugin/GamePluginInnerPanel.h"

namespace gametest {

TEST_F(GameCentreFixture, TheListInsideTheCentreGetsTheRoomsGamesEvenWhenHandedOverEarly) {
    auto games = std::make_shared<GamePluginArray>();
    games->push_back(makeGame(QStringLiteral("Cards"), GamePlugin::TYPE_CMD_GIFT));
    games->push_back(makeGame(QStringLiteral("Dice"), GamePlugin::TYPE_CMD_GAME));
    auto* centre = new NGamePluginPanel;
    centre->resize(stage::size());
    centre->bindData(games);
    EXPECT_FALSE(centre->selector());
    ASSERT_TRUE(PopUpManager::addPopUp(centre, false));
    ASSERT_TRUE(centre->selector());
    EXPECT_EQ(centre->selector()->giftGames().size(), 1u);
    EXPECT_EQ(centre->selector()->interactiveGames().size(), 1u);
    EXPECT_FALSE(centre->selector()->isBusyShown());
    // Later lists are forwarded; the room's list is shared, not copied.
    games->push_back(makeGame(QStringLiteral("Quiz"), GamePlugin::TYPE_CMD_GAME));
    centre->bindData(games);
    EXPECT_EQ(centre->selector()->interactiveGames().size(), 2u);
    EXPECT_EQ(centre->games(), games);
    PopUpManager::removePopUp(centre);
}

TEST_F(GameCentreFixture, OnlyTheFirstGameChosenOnTheStageCounts) {
    const GamePluginPtr a = makeGame(QStringLiteral("Cards"), GamePlugin::TYPE_CMD_GAME);
    const GamePluginPtr b = makeGame(QStringLiteral("Dice"), GamePlugin::TYPE_CMD_GAME);
    auto* offStage = new NGamePluginPanel;
    choose(a);
    EXPECT_EQ(offStage->state(), QStringLiteral("select"));
    EXPECT_FALSE(offStage->currentGamePlugin());
    delete offStage;

    NGamePluginPanel* centre = openCentre();
    EXPECT_EQ(centre->state(), QStringLiteral("select"));
    EXPECT_TRUE(centre->selector()->isVisible());
    choose(a);
    EXPECT_EQ(centre->state(), QStringLiteral("login"));
    EXPECT_EQ(centre->currentGamePlugin(), a);
    EXPECT_FALSE(centre->selector()->isVisible());
    choose(b);
    EXPECT_EQ(centre->currentGamePlugin(), a);
}

} // namespace gametest
