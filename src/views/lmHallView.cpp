/*
 * Runs the hall screen: places its widgets by hand and links them through shared event
 * dispatchers. The constructor builds the widgets, addedToStage() restores the stored user once,
 * and init(), which also takes effect once, loads the site list if needed and starts listening.
 * City choices, room requests and request failures then arrive as events, and the handlers drive
 * the left and right groups. leaveFor() is the one way to another screen, and it drops the
 * listeners before it touches the stack. The city picker and the exit question share the black
 * veil m_door.
 */
#include "views/lmHallView.h"

#include "chat/ktv_Chat.h"
#include "chat/model/HallObject.h"
#include "chat/model/MyInfo.h"
#include "chat/model/SiteInfo.h"
#include "component/ActionControlGroup.h"
#include "component/CustomCalloutButton.h"
#include "component/CustomImageButton.h"
#include "event/ActionControlEvent.h"
#include "event/HallIOErrorEvent.h"
#include "event/NotifyEvent.h"
#include "event/ReleaseEvent.h"
#include "event/RoomLoginEvent.h"
#include "event/SiteEvent.h"
#include "native/NativeContext.h"
#include "native/ServiceExtension.h"
#include "panel/ExitPanel.h"
#include "platform/store/StoredUser.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Stage.h"
#include "platform/ui/Tween.h"
#include "ui/HallArt.h"
#include "ui/HallDirectory.h"
#include "ui/HallLeftGroup.h"
#include "ui/HallRightGroup.h"
#include "ui/SiteListPanel.h"
#include "utils/HallContext.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>

namespace {

// The dark top bar with the logo drawn on it.
void paintActionBar(QPainter& p, const QWidget& w, double s) {
    // The gradient runs from corner to corner of the bar's present size, so it stretches when
    // setBarHeight() changes the height.
    QLinearGradient g(0, 0, w.width(), w.height());
    g.setColorAt(0, hallart::kNavy);
    g.setColorAt(1, hallart::kNavyLight);
    p.fillRect(w.rect(), g);
    p.fillRect(QRect(0, w.height() - 2, w.width(), 2), QColor(0xff, 0x4f, 0x7b, 200));
    const double h = lmHallView::LOGO_HEIGHT * s;
    // Centred in the first BAR_HEIGHT row and not in w.height(), so the logo stays put when the
    // bar grows. At scale 1 the top is (50 - 28) / 2 = 11.
    const double top = (lmHallView::BAR_HEIGHT * s - h) / 2;
    hallart::drawLogo(p, QRectF(lmHallView::LOGO_X * s, top, lmHallView::LOGO_WIDTH * s, h));
}

// The hall's pictures for a top-bar button; primary is the filled accent face.
void dressBarButton(CustomImageButton* button, bool primary) {
    // The suffix goes into the middle of the path: primary gives :/hall/bar_button_primary_up.svg,
    // otherwise :/hall/bar_button_up.svg. Both pictures are set on each call, so showLoginState()
    // can switch the face of a button already in use.
    const QString kind = primary ? QStringLiteral("_primary") : QString();
    button->setImage(QStringLiteral(":/hall/bar_button") + kind + QStringLiteral("_up.svg"));
    button->setSelectimage(QStringLiteral(":/hall/bar_button") + kind +
                           QStringLiteral("_down.svg"));
    button->setLabelcolor(0xFFFFFF);
    button->setLabeldowncolor(0xFFF2C4);
    button->setFontSize(14);
}

} // namespace

// The scale is read once here, and every later measure uses _scaleUI. The widgets get no geometry
// yet; layoutBar() gives it on the first resize.
lmHallView::lmHallView(QWidget* parent)
    : View(parent) {
    _scaleUI = stage::scale();
    const double s = _scaleUI;
    _verString = ktv_Chat::softwareVersion();

    // s is captured by value because the painter runs long after the constructor's local is gone.
    m_actionBar =
        new hallart::Painted(this, [s](QPainter& p, const QWidget& w) { paintActionBar(p, w, s); });

    m_siteListCallout = new CustomCalloutButton(m_actionBar, s);
    m_siteListCallout->setChromeColor(hallart::kNavyLight.lighter(125));
    m_siteListCallout->setColor(Qt::white);
    // Made without a parent and handed to the callout as its drop-down content; the view keeps the
    // pointer to fill and select rows.
    m_siteListPanel = new SiteListPanel();
    m_siteListCallout->setCalloutContent(m_siteListPanel);
    m_siteListCallout->hide();
    connect(m_siteListCallout, &CustomCalloutButton::dropDownOpened, this,
            [this] { onSiteListCalloutClick(true); });
    connect(m_siteListCallout, &CustomCalloutButton::dropDownClosed, this,
            [this] { onSiteListCalloutClick(false); });

    m_userLabel = new QLabel(m_actionBar);
    // A nick is user text, so plain format keeps markup in it from being rendered.
    m_userLabel->setTextFormat(Qt::PlainText);
    m_userLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont uf = m_userLabel->font();
    // The floor keeps the name readable on small screens: at scale 0.5, 14 * 0.5 = 7 is raised to
    // 9.
    uf.setPixelSize(std::max(9, static_cast<int>(14 * s)));
    m_userLabel->setFont(uf);
    m_userLabel->setStyleSheet(QStringLiteral("color:#dfe5f5;"));

    auto makeButton = [&](const QString& text, bool primary) {
        auto* b = new CustomImageButton(m_actionBar, s);
        b->setText(text);
        dressBarButton(b, primary);
        return b;
    };
    m_btLogin = makeButton(kLogIn, true);
    m_btReg = makeButton(QStringLiteral("注册"), false);
    m_btHelp = makeButton(QStringLiteral("帮助"), false);
    m_btExit = makeButton(QStringLiteral("退出"), false);
    connect(m_btLogin, &QAbstractButton::clicked, this, [this] { loginBTHandle(); });
    connect(m_btReg, &QAbstractButton::clicked, this, [this] { regBTHandle(); });
    connect(m_btHelp, &QAbstractButton::clicked, this, [this] { btHelpHandle(); });
    connect(m_btExit, &QAbstractButton::clicked, this, [this] { btBack_clickHandler(); });

    verLable = new QLabel(_verString, m_actionBar);
    verLable->setTextFormat(Qt::PlainText);
    QFont vf = verLable->font();
    vf.setPixelSize(std::max(8, static_cast<int>(11 * s)));
    verLable->setFont(vf);
    verLable->setStyleSheet(QStringLiteral("color:#8d9bc4;"));

    m_actionToggle = new ActionControlGroup(m_actionBar, s);

    m_leftView = new HallLeftGroup(this);
    m_rightView = new HallRightGroup(this);

    m_door = new QWidget(this);
    m_door->setAutoFillBackground(true);
    QPalette dp = m_door->palette();
    dp.setColor(QPalette::Window, Qt::black);
    m_door->setPalette(dp);
    // The veil only dims. Presses go through it to the widgets below, so it must not be relied on
    // to block input.
    m_door->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_doorAlpha = new QGraphicsOpacityEffect(m_door);
    m_doorAlpha->setOpacity(0);
    m_door->setGraphicsEffect(m_doorAlpha);
    m_door->hide();

    // The directory is shared and can outlive this view; passing this as the context ends the
    // connection when the view is destroyed.
    connect(&HallDirectory::instance(), &HallDirectory::siteListHandled, this, [this] {
        if (!m_siteListPanel)
            return;
        m_siteListPanel->setBusy(false);
        // An open drop-down takes the size of the rows that arrived.
        if (m_siteListCallout->isDropDownOpen())
            m_siteListCallout->dropDown()->openBelow(m_siteListCallout);
    });
    // Puts the default guest name in the label. It has to come after the label's font and _scaleUI
    // are set, since both decide where the name is cut.
    setUserName(_userName);
}

// The dispatchers, the application and the key router all hold references to this view, so each
// must let go of it even if removedFromStage() never ran.
lmHallView::~lmHallView() {
    dropListeners();
    qApp->removeEventFilter(this);
    KeyRouter::instance().removeOwner(this);
}

// ---- life ------------------------------------------------------------------------------------

void lmHallView::addedToStage() {
    KeyRouter::instance().addBackListener(this, [this] { return onBackKey(); });
    // The Back listener is added on every entry to the stage, but the stored user is restored only
    // on the first.
    if (!m_completed) {
        m_completed = true;
        completeHandle();
    }
}

// The usual start of init(), so that loading begins after the transition. It does nothing if
// completeHandle() has already initialised the view.
void lmHallView::transitionEnd() {
    if (!m_initialised)
        init();
}

// Undoes what ties the view to shared objects: Back key, event listeners, the application-wide
// filter and any open pop-up. Anything new that registers outside the view needs its counterpart
// here.
void lmHallView::removedFromStage() {
    KeyRouter::instance().removeOwner(this);
    dropListeners();
    setRetryArmed(false);
    if (m_siteListCallout)
        m_siteListCallout->closeDropDown();
    if (_exitPanel)
        PopUpManager::removePopUp(_exitPanel);
    m_rightView->dispose();
    HallContext::dispose();
}

// A stored user replaces the session's MyInfo and marks it as signed in, before the button and
// label are set from that session. Without a stored user the session's own state is shown as it
// stands.
void lmHallView::completeHandle() {
    ktv_Chat& chat = ktv_Chat::getInstance();
    if (const std::optional<StoredUser> user = StoredUser::read()) {
        MyInfo& me = chat.myInfo();
        me._Nick = user->nick;
        me._Uin = user->uin;
        me._PassPort = user->PassPort;
        me._SessionKey = user->SessionKey;
        me._bVisitor = user->isGuest;
        chat.setUserLoginStatus(true);
    }
    showLoginState(chat.userLoginStatus());
    // With a _Uin of 0 the label keeps the guest name set by the constructor.
    if (chat.myInfo()._Uin > 0)
        setUserName(chat.myInfo()._Nick);
    const QVariant& d = data();
    // The type is checked as well because QVariant converts: a number such as 1 would also give
    // true from toBool(), but only a real bool starts the view early.
    if (d.typeId() == QMetaType::Bool && d.toBool())
        init();
}

void lmHallView::init() {
    if (m_initialised)
        return;
    // Set before any work, so a second call, from transitionEnd() after an early start, returns at
    // once.
    m_initialised = true;
    ktv_Chat& chat = ktv_Chat::getInstance();
    HallDirectory& directory = HallDirectory::instance();
    // A list already in the session is reused, so returning to the hall sends no new request for
    // it.
    if (chat.siteList().length() == 0)
        directory.loadSiteList();
    // Known when the session has already been in a hall. Otherwise the callout stays hidden until
    // SITE_INFO_LOADED arrives.
    const QString city = chat.siteInfo()._city_name;
    if (!city.isEmpty()) {
        ServiceExtension::getInstance().checkArea(city);
        m_siteListCallout->setText(city);
        m_siteListCallout->show();
        // Needed after show(), because the version label's place depends on whether the callout is
        // hidden.
        layoutBar();
    }
    // The veil: below the bar, as wide as the longer side and as high as the shorter one
    // less the bar.
    const int longSide = std::max(width(), height());
    const int shortSide = std::min(width(), height());
    const int barH = m_actionBar->height();
    // For a 1280 by 720 view with a 50 px bar this gives 1280 by 670. The max keeps the height
    // from going negative when the view is lower than the bar.
    m_door->setGeometry(0, barH, longSide, std::max(0, shortSide - barH));
    // Listening starts before the two groups are shown, so an event raised while they appear finds
    // its handler.
    listen();
    m_rightView->show();
    m_leftView->show();
    showNotices();
}

// Registers every handler under this view as owner, which is what lets dropListeners() remove them
// without keeping handles. A dispatcher added here must be added there too.
void lmHallView::listen() {
    QObject* const owner = this;
    RoomLoginEvent::roomLoginDispatcher().listen<RoomLoginEvent>(
        RoomLoginEvent::ROOMLOGIN_EVENT, owner,
        [this](RoomLoginEvent& e) { roomLoginHandle(e._roomID); });
    for (const QString& type : {SiteEvent::SITE_LIST_CLICK, SiteEvent::SITE_INFO_LOADED,
                                SiteEvent::SITE_ROOM_CASE_LOADED})
        SiteEvent::dispatcher().listen<SiteEvent>(type, owner,
                                                  [this](SiteEvent& e) { onSiteEventHandler(e); });
    HallIOErrorEvent::dispatcher().addEventListener(HallIOErrorEvent::IOError, owner,
                                                    [this](Event&) { onIOError(); });
    NotifyEvent::dispatcher().addEventListener(NotifyEvent::RECEIVE_NOTIFY_EVENT, owner,
                                               [this](Event&) { showNotices(); });
    ActionControlEvent::dispatcher().listen<ActionControlEvent>(
        ActionControlEvent::ACTIONCONTROL_EVENT, owner, [this](ActionControlEvent& e) {
            // Up doubles the bar and down halves it: 50 becomes 100 and then 50 again. The factor
            // applies to the present height, not to BAR_HEIGHT.
            if (e._controlKind == ActionControlEvent::ACTION_UP)
                setBarHeight(m_barDesignHeight * 2);
            else if (e._controlKind == ActionControlEvent::ACTION_DOWN)
                setBarHeight(m_barDesignHeight / 2);
        });
}

// Reached from leaveFor(), removedFromStage() and the destructor, so it can run several times for
// one view.
void lmHallView::dropListeners() {
    RoomLoginEvent::roomLoginDispatcher().removeOwner(this);
    SiteEvent::dispatcher().removeOwner(this);
    HallIOErrorEvent::dispatcher().removeOwner(this);
    NotifyEvent::dispatcher().removeOwner(this);
    ActionControlEvent::dispatcher().removeOwner(this);
}

void lmHallView::showNotices() {
    NotifyEvent e(NotifyEvent::SHOW_NOTIFY_EVENT);
    NotifyEvent::dispatcher().dispatchEvent(e);
}

// ---- city ------------------------------------------------------------------------------------

void lmHallView::onSiteListCalloutClick(bool open) {
    // The open branch refreshes the picker each time: the busy mark follows a load still running,
    // and the row of the current city is selected again in case the city changed since.
    if (open) {
        openDoor();
        SiteEvent e(SiteEvent::SITE_LIST_OPEN);
        SiteEvent::dispatcher().dispatchEvent(e);
        m_siteListPanel->setBusy(HallDirectory::instance().isSiteListLoading());
        m_siteListPanel->selectByCityName(ktv_Chat::getInstance().siteInfo()._city_name);
        return;
    }
    closeDoor();
    SiteEvent e(SiteEvent::SITE_LIST_CLOSE);
    SiteEvent::dispatcher().dispatchEvent(e);
}

void lmHallView::onSiteEventHandler(const SiteEvent& e) {
    ktv_Chat& chat = ktv_Chat::getInstance();
    if (e.type() == SiteEvent::SITE_LIST_CLICK) {
        // Choosing the city already shown must not empty the menu and the grid, so it ends here.
        if (e._city_name == chat.siteInfo()._city_name.get())
            return;
        // siteInfo is not written in this branch. The callout shows the chosen name straight away,
        // and SITE_INFO_LOADED later sets it again from siteInfo.
        ServiceExtension::getInstance().checkArea(e._city_name);
        m_siteListCallout->setText(e._city_name);
        m_siteListCallout->update();
        m_siteListPanel->selected(e._index);
        // The old city's content is cleared from both groups before redirectSiteInfo() starts on
        // the new domain.
        m_rightView->reset();
        m_leftView->release();
        m_leftView->redirectSiteInfo(e._domain);
        chat.hallInfoObject().release();
        return;
    }
    if (e.type() == SiteEvent::SITE_INFO_LOADED) {
        const QString city = chat.siteInfo()._city_name;
        // Shown first and laid out second, as in init(), so the version label moves aside for the
        // callout.
        m_siteListCallout->show();
        layoutBar();
        m_siteListCallout->setText(city);
        m_siteListCallout->update();
        ServiceExtension::getInstance().checkArea(city);
    }
}

// ---- failure and retry -----------------------------------------------------------------------

void lmHallView::onIOError() {
    // The site list is dropped along with the error display; onRightViewClicked() loads it again
    // when the user taps to retry.
    m_rightView->onErrorHandle();
    setRetryArmed(true);
    HallDirectory::instance().dropSiteList();
}

void lmHallView::setRetryArmed(bool armed) {
    // Several requests can fail together. This check makes them one arming, undone by one
    // disarming.
    if (armed == m_retryArmed)
        return;
    m_retryArmed = armed;
    // The application sees every press first, so a tap on a tile reaches the tile as well.
    if (armed)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void lmHallView::onRightViewClicked() {
    // Disarmed before the reloads start, so a failure during them can arm the retry again and is
    // not wiped out afterwards.
    setRetryArmed(false);
    m_leftView->onReloadHandle();
    m_rightView->onReloadHandle();
    HallDirectory::instance().loadSiteList();
}

// Installed on the application, so while armed it sees the events of all objects, not just this
// view's. The cheap tests come first for that reason.
bool lmHallView::eventFilter(QObject* watched, QEvent* event) {
    // A press is also delivered to the window object, which is no QWidget, so isWidgetType() must
    // hold before the cast. A press passed on from child to parent comes through again, but the
    // first match has disarmed the filter, so the reload runs once.
    if (m_retryArmed && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w == m_rightView || m_rightView->isAncestorOf(w))
            onRightViewClicked();
    }
    // The press is not consumed here; the result is left to the base class.
    return View::eventFilter(watched, event);
}

// ---- buttons ---------------------------------------------------------------------------------

void lmHallView::setUserName(const QString& name) {
    // The full name is kept for userName(); only the label gets the shortened text. At scale 1.5
    // the limit is 100 * 1.5 = 150 px.
    _userName = name;
    const QFontMetrics fm(m_userLabel->font());
    m_userLabel->setText(
        fm.elidedText(name, Qt::ElideRight, static_cast<int>(USERNAME_WIDTH * _scaleUI)));
}

void lmHallView::showLoginState(bool signedIn) {
    // The caption is also the state: loginBTHandle() compares it with kLogIn to choose between
    // signing in and signing out. A change of wording must go through the two constants.
    m_btLogin->setText(signedIn ? kLogOut : kLogIn);
    // Signing in is what the bar invites; signing out is just another choice.
    dressBarButton(m_btLogin, !signedIn);
}

void lmHallView::publishRelease() {
    ReleaseEvent e(ReleaseEvent::RELEASE_EVENT);
    ReleaseEvent::releaseDispatcher().dispatchEvent(e);
}

void lmHallView::leaveFor(ScreenId id, const QVariant& data, const QVariant& context) {
    // The buttons stay clickable while the stack changes. This flag lets only the first request
    // through, so two quick taps cannot push two screens.
    if (m_leaving)
        return;
    dropListeners();
    ViewNavigator* nav = navigator();
    if (!nav)
        return;
    m_leaving = true;
    // From here on only the local nav and the arguments are used, no member, because popAll()
    // takes this view off the stack.
    nav->popAll();
    nav->pushView(id, data, context);
}

void lmHallView::loginBTHandle() {
    ktv_Chat& chat = ktv_Chat::getInstance();
    // Signing in leaves for another screen, while signing out stays in the hall and only resets
    // the session and the bar.
    if (m_btLogin->text() == kLogIn) {
        publishRelease();
        leaveFor(ScreenId::Login);
        return;
    }
    // Local only: the server is not told.
    chat.myInfo().release();
    chat.setUserLoginStatus(false);
    setUserName(kGuestName);
    showLoginState(false);
    // Without this, completeHandle() of the next hall would read the stored user and sign them in
    // again.
    StoredUser::remove();
}

void lmHallView::regBTHandle() {
    publishRelease();
    leaveFor(ScreenId::Register);
}

void lmHallView::btHelpHandle() {
    publishRelease();
    leaveFor(ScreenId::Help, QVariant::fromValue(ScreenId::Hall), true);
}

void lmHallView::roomLoginHandle(uint32_t roomID) {
    // The id travels as the navigation data; the room-entry screen reads it back with
    // data().toUInt().
    leaveFor(ScreenId::RoomEntry, QVariant::fromValue<quint32>(roomID));
}

// ---- exit ------------------------------------------------------------------------------------

ExitPanel* lmHallView::exitPanel() const {
    return _exitPanel;
}

void lmHallView::btBack_clickHandler() {
    // A second call while the question is up builds no second panel and only fades the veil in
    // again.
    if (!_exitPanel) {
        // The hall's question keeps its size on every screen.
        auto* panel = new ExitPanel();
        panel->resize(ExitPanel::kWidth, ExitPanel::kHeight);
        panel->setup(kExitText, [this](bool yes) { onExitConfirmHandler(yes); });
        if (PopUpManager::addPopUp(panel, true)) {
            QWidget* stageWidget = PopUpManager::stageWidget();
            // The panel is placed in stage coordinates, so the view's own corner is mapped there
            // first. For a view 1280 wide at the stage's corner, a panel 400 wide would start at x
            // = (1280 - 400) / 2 = 440.
            const QPoint origin =
                stageWidget ? stageWidget->mapFromGlobal(mapToGlobal(QPoint(0, 0))) : QPoint();
            panel->move(origin.x() + (width() - ExitPanel::kWidth) / 2,
                        origin.y() + (height() - ExitPanel::kHeight) / 2);
            _exitPanel = panel;
        }
    }
    openDoor();
}

void lmHallView::onExitConfirmHandler(bool yes) {
    if (_exitPanel) {
        PopUpManager::removePopUp(_exitPanel);
        // Cleared by hand, so Back and the exit button find no open question at once, whenever the
        // panel object itself is deleted.
        _exitPanel = nullptr;
    }
    closeDoor();
    if (yes) {
        // The process is about to end and may not run the fade, so the veil is made clear
        // immediately.
        m_doorAlpha->setOpacity(0);
        ServiceExtension& native = ServiceExtension::getInstance();
        native.setForegroundStatus(ServiceExtension::FOREGROUND_STATUS_BACK);
        native.turnBackground();
        QCoreApplication::quit();
    }
    // Reached after either answer, since quit() only asks the event loop to end. The pop-up may
    // have held the focus, so it goes back to the active view.
    if (ViewNavigator* nav = navigator())
        if (View* active = nav->activeView())
            active->setFocus();
}

// Closes the topmost thing first: the exit question counts as answered with no, then an open city
// picker is closed, and only a bare hall brings up the question. It returns true in each case, so
// the key is taken as handled.
bool lmHallView::onBackKey() {
    if (_exitPanel) {
        onExitConfirmHandler(false);
        return true;
    }
    if (m_siteListCallout->isDropDownOpen()) {
        m_siteListCallout->closeDropDown();
        return true;
    }
    btBack_clickHandler();
    return true;
}

// ---- veil ------------------------------------------------------------------------------------

double lmHallView::doorAlpha() const {
    // The effect keeps its last opacity while the veil is hidden, so a hidden veil is reported as
    // 0.
    return m_door->isHidden() ? 0 : m_doorAlpha->opacity();
}

// Restarts from clear on each call and fades to 10 percent black in 200 ms.
void lmHallView::openDoor() {
    m_doorAlpha->setOpacity(0);
    m_door->show();
    // Raising the veil puts it over its sibling widgets, so the drop-down has to be raised after
    // it to stay undimmed.
    m_door->raise();
    if (m_siteListCallout->dropDown())
        m_siteListCallout->dropDown()->raise();
    tween::to(m_doorAlpha, "opacity", 0.1, 200, QEasingCurve::OutCubic);
}

void lmHallView::closeDoor() {
    // The fade ends after this method has returned, and the view may be gone by then; the guarded
    // pointer turns the late hide() into nothing.
    QPointer<QWidget> door(m_door);
    tween::to(m_doorAlpha, "opacity", 0.0, 200, QEasingCurve::OutCubic, [door] {
        if (door)
            door->hide();
    });
}

// ---- layout ----------------------------------------------------------------------------------

void lmHallView::setBarHeight(int designHeight) {
    // At least 1, so halving again and again cannot bring the height to 0, from which doubling
    // would never recover.
    m_barDesignHeight = std::max(1, designHeight);
    layoutBar();
}

// Computes all geometry afresh from the view's size, the scale and m_barDesignHeight, so it can be
// called at any time. The two groups get what is left below the bar.
void lmHallView::layoutBar() {
    const double s = _scaleUI;
    const int barH = static_cast<int>(m_barDesignHeight * s);
    m_actionBar->setGeometry(0, 0, width(), barH);
    // The controls keep the first row of the bar, whatever its height.
    const int row = static_cast<int>(BAR_HEIGHT * s);
    // At scale 1 a control is 50 - 2 * 6 - 6 = 32 high, which puts it 9 below the top of the row.
    const int btH = static_cast<int>((BAR_HEIGHT - 2 * CALLOUT_Y - 6) * s);
    const int btY = (row - btH) / 2;
    m_siteListCallout->setGeometry(static_cast<int>((LOGO_X + LOGO_WIDTH + 24) * s), btY,
                                   static_cast<int>(CALLOUT_WIDTH * s), btH);
    int x = width() - static_cast<int>(TITLE_BT_X * s);
    // x is a cursor moving left from the right edge, so the order of the calls is the order on
    // screen from right to left. At scale 1 and width 1280, exit takes 1180 to 1260, the toggle
    // starts at 1138, help at 1044 and the user name ends at 854.
    auto place = [&](QWidget* w, int designWidth) {
        const int bw = static_cast<int>(designWidth * s);
        x -= bw;
        w->setGeometry(x, btY, bw, btH);
        x -= static_cast<int>(TITLE_BT_SPACE * s);
    };
    place(m_btExit, TITLE_BT_WIDTH);
    place(m_actionToggle, BAR_HEIGHT - 2 * CALLOUT_Y - 6);
    x -= static_cast<int>(4 * s);
    place(m_btHelp, TITLE_BT_WIDTH);
    place(m_btReg, TITLE_BT_WIDTH);
    place(m_btLogin, TITLE_BT_WIDTH);
    place(m_userLabel, USERNAME_WIDTH);
    // The choice below uses isHidden(), which tells whether the callout itself was hidden.
    // isVisible() would also be false while the view is not on screen yet, and the label would
    // then land on the callout. At scale 1 it starts at 132 without a city and at 277 with one.
    const int verW = static_cast<int>(54 * s);
    // Beside the city once there is one, else beside the logo.
    const int verX = m_siteListCallout->isHidden()
                         ? static_cast<int>((LOGO_X + LOGO_WIDTH + 10) * s)
                         : m_siteListCallout->geometry().right() + static_cast<int>(12 * s);
    verLable->setGeometry(verX, 0, verW, row);
    verLable->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int menuW = static_cast<int>(MENU_WIDTH * s);
    m_leftView->setGeometry(0, barH, menuW, std::max(0, height() - barH));
    m_rightView->setGeometry(menuW, barH, std::max(0, width() - menuW),
                             std::max(0, height() - barH));
    m_door->raise();
}

void lmHallView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    layoutBar();
}

void lmHallView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), hallart::kPage);
}
