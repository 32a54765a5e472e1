#pragma once

#include "common/module/imessage/IMessageInterface.h"
#include "game/main/IElementContainer.h"
#include "model/GamePlugin.h"
#include "platform/ui/StageWidget.h"
#include "utils/GamePackage.h"

#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class BusyIndicator;
class CustomImageButton;
class GamePluginClickEvent;
class GamePluginInnerPanel;
class IMessageModule;
class IMessageRoot;
class QLabel;
class ScreenTitleBar;
class ktvPlugin;
class ktv_Chat;
class ktv_ChatEvent;

using GamePluginArray = std::vector<GamePluginPtr>;

// The in-room game centre: a full-screen pop-up that the room screen creates and drives. It
// lists the room's games; when one is chosen it loads the game's module through a host of its
// own, authorises the game on the room connection, makes the game's message module with the
// first message for the game from the room server, and relays messages both ways between the
// module and the room server. It publishes "op_close" of PANEL_PLUGIN when it is done.
//
// The panel is the host's scene: what the host and the module place lives in a game layer of
// its own, above the background and below the title bar and each state's controls.
//
// Every call into module code is guarded; none of its errors reaches the session's dispatch or
// the caller. On close the host is forgotten at once and destroyed on a later event-loop turn,
// since the module's "Esc" arrives from inside the module's own call.
class NGamePluginPanel : public StageWidget, public IMessageInterface, public IElementContainer {
    Q_OBJECT
public:
    using CloseCallback = std::function<void()>;

    static inline const QString& CONFIG_XML_PATH = gamepackage::CONFIG_XML_PATH;

    static inline const QString STATE_SELECT = QStringLiteral("select");
    static inline const QString STATE_LOGIN = QStringLiteral("login");
    static inline const QString STATE_ERROR = QStringLiteral("error");
    static inline const QString STATE_NOTIFY = QStringLiteral("notify");

    static inline const QString TIPS_LOADING = QStringLiteral("开始加载插件");
    static inline const QString TIPS_LOADED = QStringLiteral("插件加载成功");
    static inline const QString TIPS_PLAYING = QStringLiteral("进入游戏中");
    static inline const QString SETUP_ERROR =
        QStringLiteral("请调用GamePluginPanel的setup以初始化");

    explicit NGamePluginPanel(QWidget* parent = nullptr);
    ~NGamePluginPanel() override;

    virtual void setup(CloseCallback onClosed);
    virtual void open();
    // The list is shared with the room screen: it may change (or be emptied) in place.
    virtual void bindData(std::shared_ptr<GamePluginArray> games);
    // With a running module, asks it to end (the panel closes on its "Esc"); otherwise closes
    // at once, letting the tiles play again first.
    virtual void requestCloseToPlugin();
    // The room is left: off the pop-up layer, the host destroyed (on a later turn), the
    // session's listeners removed, closed for good. Publishes nothing; nothing more once
    // closed.
    virtual void end();

    // Off the pop-up layer, the callback, the release, "op_close" with the screen to go to
    // (none to stay in the room), not open. Nothing on a panel that is not open. Without a
    // callback it raises SETUP_ERROR once off the layer, and stays open.
    void close(const QVariant& screen = {});

    // The message module's messages.
    void recvMessage(const Json& message) override;

    // The game layer's elements.
    void insertElement(QWidget* element, int index) override;
    void removeElement(QWidget* element) override;
    void moveElement(QWidget* element, int index) override;
    [[nodiscard]] int elementIndex(QWidget* element) const override;
    [[nodiscard]] int elementCount() const override;

    [[nodiscard]] const std::shared_ptr<GamePluginArray>& games() const { return m_games; }
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] bool isClosed() const { return m_closed; }
    // The game list; made when the panel first goes on the stage (or is shown).
    [[nodiscard]] GamePluginInnerPanel* selector() const { return m_selector; }
    [[nodiscard]] const QString& state() const { return m_state; }
    [[nodiscard]] const QString& tips() const { return m_tips; }
    [[nodiscard]] const GamePluginPtr& currentGamePlugin() const { return m_currentGamePlugin; }
    [[nodiscard]] ktvPlugin* host() const { return m_Instance.get(); }
    [[nodiscard]] IMessageRoot* messageRoot() const { return m_root; }
    [[nodiscard]] IMessageModule* gameModule() const { return m_gameMj; }
    // The chosen game's folder as a file address, with one trailing "/".
    [[nodiscard]] const QString& basePath() const { return m_basePath; }
    [[nodiscard]] QWidget* gameLayer() const { return m_gameLayer; }
    [[nodiscard]] CustomImageButton* backButton() const;
    [[nodiscard]] CustomImageButton* registerButton() const { return m_register; }
    [[nodiscard]] CustomImageButton* loginButton() const { return m_login; }
    [[nodiscard]] CustomImageButton* closeButton() const { return m_close; }
    [[nodiscard]] QLabel* statusLabel() const { return m_status; }
    [[nodiscard]] QLabel* dialogLabel() const { return m_dialogText; }

Q_SIGNALS:
    void tipsChanged(const QString& tips);
    void stateChanged(const QString& state);

protected:
    // The old close road of the room screen's doubles: without a screen the tiles may play
    // again first, then close(screen).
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
    // The address of the entry module inside the game's folder, after the checks on what the
    // descriptor named; "" when it may not be loaded.
    [[nodiscard]] QString checkedModule(const GamePlugin& game);
    void onLoadComplete(const QString& url, IMessageRoot* root, const QString& cmd);
    void onModCmd(ktv_ChatEvent& e);
    void onSystemDialog(ktv_ChatEvent& e);
    void deliver(const Json& payload);
    void release();
    void retireHost();
    void destroyRetiredHosts();
    void setState(const QString& state);
    void setTips(const QString& tips);
    void closeGuarded(const QVariant& screen);
    [[nodiscard]] std::vector<QWidget*> liveElements() const;
    void restackElements();

    CloseCallback m_onClosed;
    std::shared_ptr<GamePluginArray> m_games;
    GamePluginPtr m_currentGamePlugin;
    std::unique_ptr<ktvPlugin> m_Instance;
    std::vector<std::unique_ptr<ktvPlugin>> m_retired;
    quint64 m_hostGeneration = 0;
    IMessageRoot* m_root = nullptr;
    IMessageModule* m_gameMj = nullptr;
    ktv_Chat* _chatInstance = nullptr;
    QString m_basePath;
    QString m_state = STATE_SELECT;
    QString m_tips;
    QString m_gameName;
    double m_scaleUI;
    bool m_open = false;
    bool m_closed = false;

    ScreenTitleBar* m_actionBar = nullptr;
    QWidget* m_gameLayer = nullptr;
    std::vector<QPointer<QWidget>> m_elements;
    GamePluginInnerPanel* m_selector = nullptr;
    QWidget* m_statusPill = nullptr;
    BusyIndicator* m_busy = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_dialog = nullptr;
    QLabel* m_dialogCaption = nullptr;
    QLabel* m_dialogText = nullptr;
    CustomImageButton* m_register = nullptr;
    CustomImageButton* m_login = nullptr;
    CustomImageButton* m_close = nullptr;
};
