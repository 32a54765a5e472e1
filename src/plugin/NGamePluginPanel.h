#pragma once

#include "model/GamePlugin.h"
#include "platform/ui/StageWidget.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class GamePluginClickEvent;
class GamePluginInnerPanel;
class QPushButton;

using GamePluginArray = std::vector<GamePluginPtr>;

// The in-room game centre: a full-screen pop-up that the room screen creates and drives. It
// lists the room's games (bindData) and closes itself: it publishes "op_close" of PANEL_PLUGIN
// when it is done, after it has left the pop-up layer and called the callback given to setup.
//
// Closing: with no game module running, requestCloseToPlugin() closes at once (WINDOWS_OPEN
// first, so the tiles may play again). end() takes it away when the room is left, publishing
// nothing.
class NGamePluginPanel : public StageWidget {
    Q_OBJECT
public:
    using CloseCallback = std::function<void()>;

    explicit NGamePluginPanel(QWidget* parent = nullptr);
    ~NGamePluginPanel() override;

    virtual void setup(CloseCallback onClosed);
    virtual void open();
    // The list is shared with the room screen: it may change (or be emptied) in place.
    virtual void bindData(std::shared_ptr<GamePluginArray> games);
    // Asks the running game to end; the panel closes when the game is ready.
    virtual void requestCloseToPlugin();
    // The room is left: leave the pop-up layer and stop listening; publishes nothing.
    virtual void end();

    [[nodiscard]] const std::shared_ptr<GamePluginArray>& games() const { return m_games; }
    [[nodiscard]] bool isOpen() const { return m_open; }
    // The game list; made when the panel first goes on the stage (or is shown).
    [[nodiscard]] GamePluginInnerPanel* selector() const { return m_selector; }
    // "select", "login", "error" or "notify".
    [[nodiscard]] const QString& state() const { return m_state; }
    [[nodiscard]] const GamePluginPtr& currentGamePlugin() const { return m_currentGamePlugin; }

protected:
    // Leaves the layer, calls the callback, then publishes "op_close" with the screen to go to
    // (none to stay in the room). Without a screen it first lets the tiles play again.
    void closePanel(const QVariant& screen = {});
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void addedToStage() override;
    void removedFromStage() override;

private:
    void ensureSelector();
    void layoutControls();
    void onGameSelected(GamePluginClickEvent& e);
    void setState(const QString& state);

    CloseCallback m_onClosed;
    std::shared_ptr<GamePluginArray> m_games;
    QPushButton* m_back = nullptr;
    GamePluginInnerPanel* m_selector = nullptr;
    GamePluginPtr m_currentGamePlugin;
    QString m_state = QStringLiteral("select");
    bool m_open = false;
    bool m_closed = false;
};
