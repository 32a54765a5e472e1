#pragma once

#include "model/GamePlugin.h"
#include "panel/ExitPanel.h"
#include "platform/core/Json.h"
#include "platform/ui/View.h"
#include "plugin/NGamePluginPanel.h"
#include "utils/WebApiRequest.h"

#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class BroadcastFrame;
class ChatFrame;
class LeftVideoFrame;
class MainVideoFrame;
class MyInfo;
class PanelEvent;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class RoomInfo;
class SealFrame;
class SendGiftFrame;
class SendPropFrame;
class SlideBar;
class SlideEvent;
class Timer;
class UnitFrame;
class UserListFrame;
class ktv_Chat;

// The room screen: the user is in a room. It places the room's panes, keeps the device awake,
// loads the room's gift, prop and game catalogues, watches the connection, owns the stack of
// pop-up panels (camera settings, room management, game centre), handles the Back key and is
// the one place the room is left from.
//
// Life, in this order: added to the stage (notices may show, the device stays awake);
// initialise (scale, panes placed); creation complete (nick, slide panes, listeners, watchdog);
// end of the entry transition (catalogue load). Every road out runs one leaving sequence and
// then opens the next screen; the screen is deleted later by the navigator, so it may leave
// from inside its own handlers.
//
// Promises:
// - the offline notice comes on the 16th watchdog tick after the last "Echo" or "SendJSON",
//   at most once per screen;
// - each catalogue request is sent at most once; an answer that arrives after the screen was
//   left changes nothing;
// - once left, no listener of the screen runs again, and nothing it opened stays on the stage.
class LorimoView : public View {
    Q_OBJECT
public:
    static constexpr int FRAME_SPACE = 5;
    static constexpr int LEFTVIDEO_WIDTH = 238;
    static constexpr int LEFTVIDEO_HEIGHT = 350;
    static constexpr int MAINVIDEO_HEIGHT = 350;
    static constexpr int USERLIST_WIDTH = 280;
    static constexpr int SEND_GIFT_HEIGHT = 320;
    static constexpr int SLIDE_BAR_HEIGHT = 80;
    static constexpr int TITLE_USER_WIDTH = 200;
    // The unit bar's width (UINT_WIDTH is a macro of the C library).
    static constexpr int UNIT_WIDTH = 80;
    static constexpr int UINT_X = 2;
    static constexpr int LOGO_X = 20;
    static constexpr int LOGO_X_SPACE = 200;
    static constexpr int LOGO_WIDTH = 102;
    static constexpr int LOGO_HEIGHT = 28;
    static constexpr int NETSTATE_WIDTH = 21;
    static constexpr int TITLE_BUTTON_SPACE = 10;
    static constexpr int TITLE_HEIGHT = 50;
    static constexpr int DESIGN_WIDTH = 980;
    static constexpr int WATCHDOG_MS = 1000;
    static constexpr int FADE_MS = 300;

    static inline const QString OFFLINE_TEXT = QStringLiteral("您已掉线");
    static inline const QString ROOM_EXIT_TEXT = QStringLiteral("您确认要退出房间吗");
    static inline const QString GAME_EXIT_TEXT = QStringLiteral("您确认要退出游戏吗");
    static inline const QString GAME_PROMOTION_TEXT =
        QStringLiteral("互动游戏，轻松赢z豆，天天送不停，赶快抢呀");

    explicit LorimoView(QWidget* parent = nullptr);
    ~LorimoView() override;

    // Hands the room's game list to the open game centre.
    void fillData();

    // ---- catalogue steps --------------------------------------------------------------------
    void onEffectEnd();
    void giftLoaderComplete(const WebApiRequest::Result& result);
    void pluginGameInfo();
    void pluginGameLoaderComplete(const WebApiRequest::Result& result);
    void onIsNew();
    void sortList();

    // The light's picture for an echo time: 1 good, 2 fair, 3 poor.
    [[nodiscard]] static int netLightFor(const Json& ping);

    // ---- state, for tests and screenshots ---------------------------------------------------
    [[nodiscard]] const std::vector<quint32>& viewArray() const { return _viewArray; }
    [[nodiscard]] QWidget* setDeviceView() const { return _setDeviceView; }
    [[nodiscard]] QWidget* managerView() const { return _managerView; }
    [[nodiscard]] NGamePluginPanel* gamePluginPanel() const { return _gamePluginPanel; }
    [[nodiscard]] ExitPanel* exitPanel() const { return _exitPanel; }
    [[nodiscard]] const std::shared_ptr<GamePluginArray>& gamePluginArray() const {
        return _gamePluginArray;
    }
    // 0 before the first echo with a time, else the picture shown.
    [[nodiscard]] int netLight() const { return m_netLight; }
    [[nodiscard]] Timer* onlineTimer() const { return _onlineTimer; }
    [[nodiscard]] int onlineIndex() const { return _onlineIndex; }
    [[nodiscard]] bool isLeft() const { return _left; }
    [[nodiscard]] const std::vector<QWidget*>& slideGroup() const { return m_slideGroup; }
    [[nodiscard]] double paneOpacity(int index) const;
    [[nodiscard]] QPropertyAnimation* paneFade(int index) const;
    [[nodiscard]] WebApiRequest* giftLoader() const { return _giftLoader; }
    [[nodiscard]] WebApiRequest* pluginGameLoader() const { return _pluginGameLoader; }

    // Each step of the leaving sequence is reported here by name, in order.
    static void setLeaveTraceForTesting(std::function<void(const QString&)> trace);

    const int _onlineCount = 15;

    // The layout's children.
    MainVideoFrame* mainVideo = nullptr;
    LeftVideoFrame* leftVideoFrame = nullptr;
    ChatFrame* chatFrame = nullptr;
    UnitFrame* unitFrame = nullptr;
    SlideBar* slidebarFrame = nullptr;
    UserListFrame* userListFrame = nullptr;
    SendGiftFrame* sendGiftFrame = nullptr;
    SendPropFrame* propFrame = nullptr;
    SealFrame* sealFrame = nullptr;
    BroadcastFrame* broadcastFrame = nullptr;
    QWidget* actionBar = nullptr;
    QLabel* logo = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* nickLabel = nullptr;
    QLabel* moneyLabel = nullptr;
    QLabel* _netstate = nullptr;
    QPushButton* btBack = nullptr;
    QWidget* offlineView = nullptr;
    QPushButton* offlineTips = nullptr;

protected:
    void addedToStage() override;
    void removedFromStage() override;
    void transitionEnd() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void initialise();
    void creationComplete();
    void buildChildren();
    void layoutChildren();
    void showTitle();
    void setupSlidePanes();
    void onSlideTo(const SlideEvent& e);
    void onSliding(const SlideEvent& e);
    void fadeIn(int index);
    void stopFade(int index);

    void resetWatchdog() { _onlineIndex = 0; }
    void onTick();
    void declareOffline();
    void onEcho(const Json& param);

    void onPanelEvent(const PanelEvent& e);
    void openPanel(quint32 kind);
    void closePanel(const PanelEvent& e);
    void onUnit(quint32 unit);
    void noticeCheck();
    bool onBack();
    void askExit(const QString& text, std::function<void(bool)> answer);
    void dropExitPanel();
    void focusActiveScreen();

    [[nodiscard]] ktv_Chat& session() const;
    bool takeAnswer(WebApiRequest* request, const WebApiRequest::Result& result);

    void leave(ScreenId next, const QVariant& data = {});
    void detach();

    ktv_Chat* _chatInstance = nullptr;
    RoomInfo* _roomInfo = nullptr;
    MyInfo* _myInfo = nullptr;
    double _scaleUI = 1;

    std::vector<QWidget*> m_slideGroup;
    std::vector<QGraphicsOpacityEffect*> m_opacity;
    std::vector<QPointer<QPropertyAnimation>> m_fades;

    Timer* _onlineTimer = nullptr;
    int _onlineIndex = 0;
    int m_netLight = 0;

    std::vector<quint32> _viewArray;
    QPointer<QWidget> _setDeviceView;
    QPointer<QWidget> _managerView;
    QPointer<NGamePluginPanel> _gamePluginPanel;
    // Every game centre opened here, so none outlives the visit.
    std::vector<QPointer<NGamePluginPanel>> m_gameCentres;
    QPointer<ExitPanel> _exitPanel;

    std::shared_ptr<GamePluginArray> _gamePluginArray = std::make_shared<GamePluginArray>();
    WebApiRequest* _giftLoader = nullptr;
    WebApiRequest* _pluginGameLoader = nullptr;
    bool m_catalogueStarted = false;
    bool m_gameListSent = false;

    bool m_initialised = false;
    bool m_created = false;
    bool _offline = false;
    bool _left = false;
};
