#pragma once

#include "platform/ui/View.h"

#include <QPointer>
#include <QString>

class ActionControlGroup;
class CustomCalloutButton;
class CustomImageButton;
class ExitPanel;
class HallLeftGroup;
class HallRightGroup;
class QGraphicsOpacityEffect;
class QLabel;
class SiteEvent;
class SiteListPanel;

// The home screen: a top bar (logo, city button with the site picker, user name, log-in/out,
// register and help buttons, version, action toggle and exit button) over the category menu
// on the left and the room grid on the right.
//
// It loads the site list, hands a city choice to the menu and the grid, reports the city to the
// native service, turns any failed hall request into the grid's tap-to-retry state, lets queued
// notices show, opens the room-entry screen on a room request and ends the app through its exit
// question. Every screen change it makes clears the stack first. The chat session keeps the
// site list, the site, the categories and the hall state, so a hall built again shows the same
// city, menu and rooms without asking.
//
// Navigation data true makes it initialise at once; otherwise it initialises when its
// transition has ended.
class lmHallView final : public View {
    Q_OBJECT
public:
    static inline const QString kExitText = QStringLiteral("您确认要退出程序吗");
    static inline const QString kGuestName = QStringLiteral("游客");
    static inline const QString kLogIn = QStringLiteral("登录");
    static inline const QString kLogOut = QStringLiteral("注销");

    // Top-bar metrics in design units.
    static constexpr int LOGO_X = 20;
    static constexpr int LOGO_WIDTH = 102;
    static constexpr int LOGO_HEIGHT = 28;
    static constexpr int TITLE_BT_X = 20;
    static constexpr int TITLE_BT_WIDTH = 80;
    static constexpr int TITLE_BT_SPACE = 10;
    static constexpr int USERNAME_WIDTH = 100;
    static constexpr int CALLOUT_WIDTH = 120;
    static constexpr int CALLOUT_Y = 6;
    static constexpr int BAR_HEIGHT = 50;
    static constexpr int MENU_WIDTH = 200;

    explicit lmHallView(QWidget* parent = nullptr);
    ~lmHallView() override;

    void openDoor();
    void closeDoor();

    // ---- parts and state, for the shell and for tests --------------------------------------
    [[nodiscard]] HallLeftGroup* leftView() const { return m_leftView; }
    [[nodiscard]] HallRightGroup* rightView() const { return m_rightView; }
    [[nodiscard]] SiteListPanel* siteListPanel() const { return m_siteListPanel; }
    [[nodiscard]] CustomCalloutButton* siteListCallout() const { return m_siteListCallout; }
    [[nodiscard]] CustomImageButton* btLogin() const { return m_btLogin; }
    [[nodiscard]] CustomImageButton* btReg() const { return m_btReg; }
    [[nodiscard]] CustomImageButton* btHelp() const { return m_btHelp; }
    [[nodiscard]] ActionControlGroup* actionToggle() const { return m_actionToggle; }
    [[nodiscard]] QWidget* actionBar() const { return m_actionBar; }
    [[nodiscard]] QWidget* door() const { return m_door; }
    [[nodiscard]] ExitPanel* exitPanel() const;
    [[nodiscard]] const QString& userName() const { return _userName; }
    [[nodiscard]] const QString& verString() const { return _verString; }
    [[nodiscard]] bool isInitialised() const { return m_initialised; }
    [[nodiscard]] bool isRetryArmed() const { return m_retryArmed; }
    [[nodiscard]] double doorAlpha() const;

    // What the exit button and the Back key do.
    void btBack_clickHandler();
    // The exit question's answer.
    void onExitConfirmHandler(bool yes);

protected:
    void addedToStage() override;
    void removedFromStage() override;
    void transitionEnd() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void completeHandle();
    void init();
    void listen();
    void dropListeners();
    void layoutBar();
    void setBarHeight(int designHeight);

    void onSiteListCalloutClick(bool open);
    void onSiteEventHandler(const SiteEvent& e);
    void onIOError();
    void onRightViewClicked();
    void setRetryArmed(bool armed);
    void loginBTHandle();
    void regBTHandle();
    void btHelpHandle();
    void roomLoginHandle(uint32_t roomID);
    bool onBackKey();
    // Drops the listeners, clears the stack and pushes the screen.
    void leaveFor(ScreenId id, const QVariant& data = {}, const QVariant& context = {});
    void publishRelease();
    void showNotices();
    void setUserName(const QString& name);
    void showLoginState(bool signedIn);

    QString _userName = kGuestName;
    QString _verString;
    double _scaleUI = 1;
    int m_barDesignHeight = BAR_HEIGHT;
    bool m_completed = false;
    bool m_initialised = false;
    bool m_retryArmed = false;
    bool m_leaving = false;

    QWidget* m_actionBar = nullptr;
    QLabel* m_userLabel = nullptr;
    QLabel* verLable = nullptr;
    CustomImageButton* m_btLogin = nullptr;
    CustomImageButton* m_btReg = nullptr;
    CustomImageButton* m_btHelp = nullptr;
    CustomImageButton* m_btExit = nullptr;
    CustomCalloutButton* m_siteListCallout = nullptr;
    SiteListPanel* m_siteListPanel = nullptr;
    ActionControlGroup* m_actionToggle = nullptr;
    HallLeftGroup* m_leftView = nullptr;
    HallRightGroup* m_rightView = nullptr;
    QWidget* m_door = nullptr;
    QGraphicsOpacityEffect* m_doorAlpha = nullptr;
    QPointer<ExitPanel> _exitPanel;
};
