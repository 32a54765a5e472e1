#pragma once

#include "model/GamePlugin.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class BusyIndicator;
class FnGameItemRenderer;
class QLabel;
class QPropertyAnimation;

// The game centre's list: two tabs, gift games (tab 0) and interactive games (tab 1), each a
// grid of FnGameItemRenderer tiles. A busy indicator shows until a list is bound. The
// highlight under the selected tab is made when the tab bar gets a width, and replaced on
// each resize; selecting a tab before that does nothing.
class GamePluginInnerPanel : public QWidget {
    Q_OBJECT
public:
    // Design units.
    static constexpr int UNDER_TEXT_LINE_WIDTH = 100;
    static constexpr int UNDER_TEXT_LINE_HEGIHT = 3;
    static constexpr int TEXT_HEGIHT = 40;
    static constexpr int BAR_HEIGHT = 48;

    static inline const QString TAB_GIFT = QStringLiteral("礼物游戏");
    static inline const QString TAB_GAME = QStringLiteral("互动游戏");

    explicit GamePluginInnerPanel(QWidget* parent = nullptr, double scale = -1);
    ~GamePluginInnerPanel() override;

    // A null list is ignored. Splits the list by type and selects tab 0.
    void bindData(const std::vector<GamePluginPtr>* games);
    void selectTab(int tab);
    // Empties both tabs (the bound list itself is left alone). Runs by itself when the stage
    // widget holding the list leaves the stage.
    void clearTabs();

    [[nodiscard]] const std::vector<GamePluginPtr>& giftGames() const { return m_giftGames; }
    [[nodiscard]] const std::vector<GamePluginPtr>& interactiveGames() const {
        return m_interactiveGames;
    }
    [[nodiscard]] int selectedTab() const { return m_selected; }
    [[nodiscard]] bool isBusyShown() const;
    [[nodiscard]] QWidget* highlight() const { return m_selectTab; }
    [[nodiscard]] QWidget* tabBar() const { return m_btnBar; }
    [[nodiscard]] QPropertyAnimation* highlightTween() const { return m_highlightTween; }
    [[nodiscard]] std::vector<FnGameItemRenderer*> tiles() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void barResized();
    void showTiles();
    void layoutTiles();

    double m_scale;
    QWidget* m_btnBar = nullptr;
    QLabel* m_tabs[2] = {nullptr, nullptr};
    QPointer<QWidget> m_selectTab;
    QPropertyAnimation* m_highlightTween = nullptr;
    BusyIndicator* m_busy = nullptr;
    QWidget* m_gameGroup = nullptr;
    QLabel* m_empty = nullptr;
    std::vector<GamePluginPtr> m_giftGames;
    std::vector<GamePluginPtr> m_interactiveGames;
    std::vector<FnGameItemRenderer*> m_tiles;
    int m_selected = 0;
    bool m_stageHooked = false;
};
