/*
 * Runs the room screen from its first showing to the hand-over to the next screen. Being added to
 * the stage builds and places the child widgets, then subscribes to the session and the event
 * buses; the end of the transition starts two chained web requests for the gift and game
 * catalogues. Panels open and close through PanelEvent, and _viewArray records the open ones so
 * that Back, notices and leaving know what is on top. A timer counts ticks to detect a lost
 * connection. Leaving goes through leave(), whose order of steps matters, and _left makes later
 * callbacks stand down.
 */
#include "views/LorimoView.h"

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/MyInfo.h"
#include "chat/model/RoomInfo.h"
#include "chat/model/ServerAddrInfo.h"
#include "component/SlideBar.h"
#include "event/NotifyEvent.h"
#include "event/NotifyPanelEvent.h"
#include "event/OffLineEvent.h"
#include "event/PanelEvent.h"
#include "event/SlideEvent.h"
#include "event/SystemMsgEvent.h"
#include "event/UnitEvent.h"
#include "event/VideoWindowsEvent.h"
#include "model/GiftObject.h"
#include "native/NativeContext.h"
#include "native/ServiceExtension.h"
#include "panel/ExitPanel.h"
#include "platform/core/Time.h"
#include "platform/net/UrlPolicy.h"
#include "platform/ui/KeepAwake.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Stage.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewNavigator.h"
#include "plugin/NGamePluginPanel.h"
#include "ui/BroadcastFrame.h"
#include "ui/ChatFrame.h"
#include "ui/LeftVideoFrame.h"
#include "ui/MainVideoFrame.h"
#include "ui/SealFrame.h"
#include "ui/SendGiftFrame.h"
#include "ui/SendPropFrame.h"
#include "ui/UnitFrame.h"
#include "ui/UserListFrame.h"
#include "utils/BenchParam.h"
#include "utils/FileHelper.h"
#include "utils/GamePackage.h"
#include "utils/RoomContext.h"
#include "views/RoomCatalogue.h"
#include "views/RoomPopups.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The one trace hook is shared by all instances of the screen. As a function-local static it is
// built on first use.
std::function<void(const QString&)>& leaveTrace() {
    static std::function<void(const QString&)> trace;
    return trace;
}

// Costs only a test while no hook is set, so leave() can name each step unconditionally.
void trace(const char* step) {
    if (leaveTrace())
        leaveTrace()(QString::fromLatin1(step));
}

void publishPanel(const QString& op, quint32 kind) {
    PanelEvent e(PanelEvent::PANEL_EVENT, op, kind);
    PanelEvent::panelDispatcher().dispatchEvent(e);
}

QString lightPicture(int level) {
    return QStringLiteral(":/room/netlight%1.svg").arg(level);
}

// The screen a closing game centre asks for, if it names one.
// base + query as they stand. The base must be a web address by itself; the query's braces and
// quotes are then percent-encoded, the standard form of the same text.
std::optional<QUrl> queryAddress(const QString& base, const QString& query) {
    // The base is checked alone before the join, so the query cannot help a bad base pass. The
    // joined address is checked again, as it is the one requested.
    if (!urlpolicy::checked(base))
        return std::nullopt;
    QUrl url(base + query, QUrl::TolerantMode);
    if (!urlpolicy::isAllowed(url))
        return std::nullopt;
    return url;
}

// Only a variant holding exactly a ScreenId counts. An empty variant or a plain integer gives
// nullopt, and closePanel then stays in the room.
std::optional<ScreenId> screenOf(const QVariant& data) {
    if (data.metaType() == QMetaType::fromType<ScreenId>())
        return data.value<ScreenId>();
    return std::nullopt;
}

} // namespace

void LorimoView::setLeaveTraceForTesting(std::function<void(const QString&)> t) {
    leaveTrace() = std::move(t);
}

LorimoView::LorimoView(QWidget* parent)
    : View(parent) {
    // The screen draws its own title bar; the navigator shows none.
    setFocusPolicy(Qt::StrongFocus);
}

LorimoView::~LorimoView() {
    detach();
}

// _chatInstance is set only in creationComplete, so callers that run before that get the singleton
// directly.
ktv_Chat& LorimoView::session() const {
    return _chatInstance ? *_chatInstance : ktv_Chat::getInstance();
}

// ---- creation ---------------------------------------------------------------------------------

void LorimoView::addedToStage() {
    noticeCheck();
    KeepAwake::instance().keepAwake(QStringLiteral("in a room"));
    // The two flags make each step run once, even if the screen is added again. initialise must
    // come first, because creationComplete wires up slidebarFrame and the panes that it builds.
    if (!m_initialised)
        initialise();
    if (!m_created)
        creationComplete();
}

void LorimoView::removedFromStage() {
    KeepAwake::instance().allowSleep();
    // The user list leaves the selected-user bus at once, not only when it is deleted.
    if (userListFrame)
        userListFrame->leaveStage();
    // Popped by someone else: nothing of the room may run on while the screen waits for its
    // deletion.
    if (!_left)
        detach();
}

void LorimoView::initialise() {
    m_initialised = true;
    const QSize s = stage::size();
    // The scale is fixed here, before the children are built, since they take it in their
    // constructors. A later resize moves the widgets but does not compute a new scale.
    _scaleUI = BenchParam::getUIScale(s.width(), s.height());
    buildChildren();
    layoutChildren();
}

void LorimoView::creationComplete() {
    m_created = true;
    _chatInstance = &ktv_Chat::getInstance();
    _roomInfo = &_chatInstance->roomInfo();
    _myInfo = &_chatInstance->myInfo();

    // Only a listed own row names the user here; before the list arrives the account's nick
    // stays as it is.
    const uint32_t me = _myInfo->_Uin.get();
    // An id of 0 means there is no own user to look up. The row is used only if it carries the
    // same id, so a row for somebody else leaves the nick alone.
    if (me != 0) {
        const UserInfoPtr row = _chatInstance->getuserInfo(me);
        if (row->_uin.get() == me)
            _myInfo->_Nick = row->_nick.get();
    }
    showTitle();
    // Every subscription names this view as its owner, which lets detach() remove them without
    // keeping handles. A new listener needs its bus in detach() too.
    _roomInfo->subscribe(this, [this](const PropertyChange&) { showTitle(); });
    _myInfo->subscribe(this, [this](const PropertyChange&) { showTitle(); });

    setupSlidePanes();

    _chatInstance->addEventListener(ktv_ChatEvent::ECHO, this, [this](Event& e) {
        if (auto* c = dynamic_cast<ktv_ChatEvent*>(&e))
            onEcho(c->param);
    });
    // Both ECHO and SENDJSON reset the watchdog, but only an echo can change the network light.
    _chatInstance->addEventListener(ktv_ChatEvent::SENDJSON, this,
                                    [this](Event&) { resetWatchdog(); });
    PanelEvent::panelDispatcher().listen<PanelEvent>(PanelEvent::PANEL_EVENT, this,
                                                     [this](PanelEvent& e) { onPanelEvent(e); });
    NotifyEvent::dispatcher().listen<NotifyEvent>(NotifyEvent::RECEIVE_NOTIFY_EVENT, this,
                                                  [this](NotifyEvent&) { noticeCheck(); });
    NotifyPanelEvent::dispatcher().listen<NotifyPanelEvent>(
        NotifyPanelEvent::ROOM_RECOMMEND_EVENT, this, [this](NotifyPanelEvent& e) {
            bool ok = false;
            const uint32_t room = e.data.toUInt(&ok);
            // The recommendation is followed only if it was confirmed and its data reads as a room
            // number above 0 other than the current one. Text such as "abc" leaves ok false and is
            // ignored.
            if (e.bConfirm && ok && room > 0 && room != _roomInfo->_roomID.get())
                leave(ScreenId::RoomEntry, QVariant::fromValue<quint32>(room));
        });
    UnitEvent::unitDispatcher().listen<UnitEvent>(UnitEvent::UNIT_EVENT, this,
                                                  [this](UnitEvent& e) { onUnit(e._unit); });
    KeyRouter::instance().addBackListener(this, [this] { return onBack(); });

    _onlineIndex = 0;
    // release() gives up the smart pointer's ownership; the timer is later stopped and freed by
    // declareOffline or detach, whichever comes first.
    _onlineTimer = Time::source().createTimer(this).release();
    connect(_onlineTimer, &Timer::timeout, this, &LorimoView::onTick);
    _onlineTimer->start(WATCHDOG_MS);
}

// The catalogue requests wait for the transition to finish. onEffectEnd ignores repeated calls.
void LorimoView::transitionEnd() {
    onEffectEnd();
}

// ---- slide panes --------------------------------------------------------------------------

void LorimoView::setupSlidePanes() {
    // The order here is the index used by the slide bar's labels, m_opacity and m_fades alike.
    // Moving a pane means moving its label and checking the tests for index 0, the user list, and
    // index 1, the pane shown first.
    m_slideGroup = {userListFrame, sendGiftFrame, propFrame, sealFrame, broadcastFrame};
    m_opacity.clear();
    m_fades.assign(m_slideGroup.size(), nullptr);
    for (QWidget* pane : m_slideGroup) {
        // The effect is parented to its pane and then installed on it, so m_opacity only borrows
        // the pointer.
        auto* effect = new QGraphicsOpacityEffect(pane);
        effect->setOpacity(1.0);
        pane->setGraphicsEffect(effect);
        m_opacity.push_back(effect);
    }
    slidebarFrame->setup(slidebarFrame->width(), slidebarFrame->height(),
                         {QStringLiteral("用户列表"), QStringLiteral("礼物"),
                          QStringLiteral("道具"), QStringLiteral("印章"), QStringLiteral("小喇叭")},
                         1);
    // The gift pane is the one visible at the start. The user list is not started here; that
    // happens when the bar slides to index 0.
    for (size_t i = 0; i < m_slideGroup.size(); ++i)
        m_slideGroup[i]->setVisible(i == 1);
    slidebarFrame->dispatcher().listen<SlideEvent>(SlideEvent::SLIDE_TO, this,
                                                   [this](SlideEvent& e) { onSlideTo(e); });
    slidebarFrame->dispatcher().listen<SlideEvent>(SlideEvent::SLIDING, this,
                                                   [this](SlideEvent& e) { onSliding(e); });
}

void LorimoView::onSlideTo(const SlideEvent& e) {
    const int n = static_cast<int>(m_slideGroup.size());
    // A bad target index drops the whole event, while a bad prevIndex only skips hiding the old
    // pane.
    if (e.index < 0 || e.index >= n)
        return;
    // With equal indexes the bar has come back to where it was, so the pane is only faded in
    // again. Going from 1 to 0 hides the gifts and starts the user list; going from 0 to 1 hides
    // the list and disposes it.
    if (e.index != e.prevIndex) {
        if (e.prevIndex >= 0 && e.prevIndex < n) {
            stopFade(e.prevIndex);
            m_slideGroup[static_cast<size_t>(e.prevIndex)]->setVisible(false);
        }
        if (e.index == 0)
            userListFrame->start();
        if (e.prevIndex == 0)
            userListFrame->dispose();
    }
    m_slideGroup[static_cast<size_t>(e.index)]->setVisible(true);
    fadeIn(e.index);
}

void LorimoView::onSliding(const SlideEvent& e) {
    if (e.index < 0 || e.index >= static_cast<int>(m_slideGroup.size()))
        return;
    // A running fade would keep writing the opacity and fight the value set by the drag. percent
    // 0.25 gives 0.75; percent 1.2 gives -0.2, which is clamped to 0.
    stopFade(e.index);
    // The travel can pass one item width.
    m_opacity[static_cast<size_t>(e.index)]->setOpacity(std::clamp(1.0 - e.percent, 0.0, 1.0));
}

// Any earlier fade on this pane is stopped first, so that one animation at a time drives its
// opacity. The pane may start from a partly dragged value and ends at 1.0.
void LorimoView::fadeIn(int index) {
    stopFade(index);
    m_fades[static_cast<size_t>(index)] = tween::to(m_opacity[static_cast<size_t>(index)],
                                                    "opacity", 1.0, FADE_MS, QEasingCurve::Linear);
}

void LorimoView::stopFade(int index) {
    // Stopped, its completion never runs.
    if (QPropertyAnimation* running = m_fades[static_cast<size_t>(index)])
        running->stop();
    m_fades[static_cast<size_t>(index)] = nullptr;
}

// Gives -1, which no real opacity can be, for an index outside the panes, and for any index before
// setupSlidePanes has run.
double LorimoView::paneOpacity(int index) const {
    if (index < 0 || index >= static_cast<int>(m_opacity.size()))
        return -1;
    return m_opacity[static_cast<size_t>(index)]->opacity();
}

QPropertyAnimation* LorimoView::paneFade(int index) const {
    if (index < 0 || index >= static_cast<int>(m_fades.size()))
        return nullptr;
    return m_fades[static_cast<size_t>(index)];
}

// ---- watchdog and light ---------------------------------------------------------------------

void LorimoView::onTick() {
    if (_left || _offline)
        return;
    // The index counts ticks, and the tick that finds it at the limit declares the loss. With a
    // limit of 3 and no reset, three ticks raise it from 0 to 3 and the fourth goes offline.
    if (_onlineIndex < _onlineCount) {
        ++_onlineIndex;
        return;
    }
    declareOffline();
}

void LorimoView::declareOffline() {
    // Set first, so a tick that comes while the loss is being announced returns early.
    _offline = true;
    chatFrame->InsertWaring(OFFLINE_TEXT);
    // The member is cleared before the timer goes, so detach() finds nothing to free a second
    // time. deleteLater is needed because this runs inside the timer's own timeout signal.
    if (Timer* t = std::exchange(_onlineTimer, nullptr)) {
        t->stop();
        t->deleteLater();
    }
    OffLineEvent offline(OffLineEvent::OFFLINE_EVENT);
    OffLineEvent::dispatcher().dispatchEvent(offline);
    // A listener to the offline event may have called leave(), and then the panes must not be
    // touched.
    if (_left)
        return;
    for (QWidget* pane : std::initializer_list<QWidget*>{
             leftVideoFrame, broadcastFrame, userListFrame, sendGiftFrame, mainVideo, chatFrame})
        pane->setEnabled(false);
    offlineView->show();
    offlineView->raise();
}

// Maps a round trip in milliseconds to picture 1, 2 or 3, with 3 the slowest: 99 gives 1, 100 and
// 299 give 2, and 300 gives 3. A missing number or NaN counts as slowest.
int LorimoView::netLightFor(const Json& ping) {
    if (!ping.is_number())
        return 3;
    const double ms = toReal(ping);
    if (std::isnan(ms))
        return 3;
    if (ms < 100)
        return 1;
    if (ms < 300)
        return 2;
    return 3;
}

void LorimoView::onEcho(const Json& param) {
    // Comes before the ping check, because an echo without a ping still resets the watchdog. In
    // that case the light keeps its last picture.
    resetWatchdog();
    if (!param.is_object() || !param.contains("ping"))
        return;
    m_netLight = netLightFor(param["ping"]);
    const int side = static_cast<int>(std::lround(NETSTATE_WIDTH * _scaleUI));
    _netstate->setPixmap(QIcon(lightPicture(m_netLight)).pixmap(side, side));
}

// ---- pop-ups --------------------------------------------------------------------------------

void LorimoView::onUnit(quint32 unit) {
    switch (unit) {
    case UnitEvent::UNIT_GAME:
        publishPanel(PanelEvent::OP_OPEN, PanelEvent::PANEL_PLUGIN);
        break;
    case UnitEvent::UNIT_SET:
        publishPanel(PanelEvent::OP_OPEN, PanelEvent::PANEL_SET);
        break;
    case UnitEvent::UNIT_MANAGER:
        publishPanel(PanelEvent::OP_OPEN, PanelEvent::PANEL_MANAGER);
        break;
    default:
        break;
    }
}

void LorimoView::onPanelEvent(const PanelEvent& e) {
    // Any operation other than OP_OPEN is taken as a close.
    if (e._op == PanelEvent::OP_OPEN)
        openPanel(e._panelKind);
    else
        closePanel(e);
}

void LorimoView::openPanel(quint32 kind) {
    RoomPopups& popups = RoomPopups::current();
    if (kind == PanelEvent::PANEL_SET || kind == PanelEvent::PANEL_MANAGER) {
        // Both kinds share this path and differ only in the slot and the factory. The slot is a
        // QPointer, so it becomes null by itself if the panel is destroyed, and the kind can then
        // be opened again.
        QPointer<QWidget>& slot = kind == PanelEvent::PANEL_SET ? _setDeviceView : _managerView;
        if (slot)
            return;
        QWidget* panel = kind == PanelEvent::PANEL_SET
                             ? popups.makeSetDeviceView(*_chatInstance, _scaleUI)
                             : popups.makeManagerView(_scaleUI);
        if (!panel)
            return;
        panel->resize(size());
        if (!PopUpManager::addPopUp(panel, true))
            return;
        QPoint origin;
        // Converts this view's top left corner into the stage widget's coordinates, so the panel
        // lies exactly over the view. Without a stage widget the origin stays (0, 0).
        if (QWidget* stageWidget = PopUpManager::stageWidget())
            origin = stageWidget->mapFromGlobal(mapToGlobal(QPoint(0, 0)));
        panel->move(origin);
        panel->setFocus(Qt::OtherFocusReason);
        // The slot and the stack entry are set only once the pop-up has been accepted. An entry
        // without a panel would hold back notices and take up a press of Back.
        slot = panel;
        _viewArray.push_back(kind);
        return;
    }
    if (kind != PanelEvent::PANEL_PLUGIN || _gamePluginPanel)
        return;
    NGamePluginPanel* centre = popups.makeGamePluginPanel();
    if (!centre)
        return;
    _gamePluginPanel = centre;
    // This second, weak list outlives _gamePluginPanel, which is cleared as soon as a close is
    // requested. leave() uses it to end centres that are still closing.
    m_gameCentres.emplace_back(centre);
    centre->resize(stage::size());
    QPointer<LorimoView> self(this);
    // The callback may run after the view is gone, or after another centre has been opened, so it
    // checks both before clearing the slot.
    centre->setup([self, centre] {
        if (self && self->_gamePluginPanel == centre)
            self->_gamePluginPanel = nullptr;
    });
    centre->open();
    if (!PopUpManager::addPopUp(centre, false)) {
        _gamePluginPanel = nullptr;
        return;
    }
    // Hands over the games loaded so far. If the game list arrives later, pluginGameLoaderComplete
    // binds it again.
    fillData();
    _viewArray.push_back(PanelEvent::PANEL_PLUGIN);
    VideoWindowsEvent close(VideoWindowsEvent::VIDEOWINDOWS_EVENT,
                            VideoWindowsEvent::WINDOWS_CLOSE);
    VideoWindowsEvent::videoWindowsDispatcher().dispatchEvent(close);
}

void LorimoView::closePanel(const PanelEvent& e) {
    // Held across the leaving sequence this close may start.
    QPointer<LorimoView> self(this);
    const quint32 kind = e._panelKind;
    if (kind == PanelEvent::PANEL_SET || kind == PanelEvent::PANEL_MANAGER) {
        QPointer<QWidget>& slot = kind == PanelEvent::PANEL_SET ? _setDeviceView : _managerView;
        if (QWidget* panel = slot) {
            // The slot is emptied before the pop-up is removed, so a nested close of the same kind
            // finds nothing to remove.
            slot = nullptr;
            PopUpManager::removePopUp(panel);
        }
    } else if (kind == PanelEvent::PANEL_PLUGIN) {
        if (NGamePluginPanel* centre = _gamePluginPanel) {
            _gamePluginPanel = nullptr;
            PopUpManager::removePopUp(centre);
        }
        // leave() closes the remaining pop-ups by publishing close events, so closePanel is
        // entered again from here for this same entry before this call goes on.
        if (const std::optional<ScreenId> next = screenOf(e._dataObject))
            leave(*next);
    }
    if (!self)
        return;
    // When leave() ran above, the stack is already empty and there is nothing to take off.
    // Otherwise the top entry goes whatever its kind, so panels are expected to close in the
    // reverse order of opening.
    if (!_viewArray.empty())
        _viewArray.pop_back();
    setFocus(Qt::OtherFocusReason);
    noticeCheck();
}

void LorimoView::fillData() {
    if (_gamePluginPanel)
        _gamePluginPanel->bindData(_gamePluginArray);
}

// Notices are asked for only while no pop-up is on the stack. closePanel calls this after popping
// its entry, so a notice held back by a panel gets its turn when the last one closes.
void LorimoView::noticeCheck() {
    if (!_viewArray.empty())
        return;
    NotifyEvent show(NotifyEvent::SHOW_NOTIFY_EVENT);
    NotifyEvent::dispatcher().dispatchEvent(show);
}

// ---- Back key and exit questions ----------------------------------------------------------

bool LorimoView::onBack() {
    if (_left)
        return true;
    if (!_viewArray.empty() && _viewArray.back() == PanelEvent::PANEL_PLUGIN) {
        // A second press takes the question away again, without running its answer from here.
        if (_exitPanel) {
            dropExitPanel();
        } else {
            askExit(GAME_EXIT_TEXT, [this](bool yes) {
                if (yes) {
                    if (NGamePluginPanel* centre = _gamePluginPanel) {
                        // It closes itself once its game is ready; its own close takes the
                        // stack entry off.
                        centre->requestCloseToPlugin();
                        _gamePluginPanel = nullptr;
                    }
                }
                dropExitPanel();
                focusActiveScreen();
            });
        }
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    // The close goes through the event bus, so closePanel both removes the panel and pops the
    // entry.
    if (!_viewArray.empty()) {
        publishPanel(PanelEvent::OP_CLOSE, _viewArray.back());
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (_exitPanel) {
        dropExitPanel();
        return true;
    }
    // On yes, leave() has already dropped the question, so the call after it finds no panel. Focus
    // is set last, when the next screen is the active one.
    askExit(ROOM_EXIT_TEXT, [this](bool yes) {
        if (yes)
            leave(ScreenId::Hall);
        dropExitPanel();
        focusActiveScreen();
    });
    return true;
}

void LorimoView::askExit(const QString& text, std::function<void(bool)> answer) {
    _exitPanel = ExitPanel::ask(this, text, std::move(answer));
}

void LorimoView::dropExitPanel() {
    if (ExitPanel* panel = _exitPanel) {
        _exitPanel = nullptr;
        PopUpManager::removePopUp(panel);
    }
}

// Gives the keyboard back to whichever screen is active now, which need not be this one. With
// neither a navigator nor a stage widget it does nothing.
void LorimoView::focusActiveScreen() {
    if (ViewNavigator* nav = navigator()) {
        if (View* active = nav->activeView())
            active->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* stageWidget = PopUpManager::stageWidget()) {
        // Left already: the next screen is the navigator's active one.
        if (auto* nav = stageWidget->findChild<ViewNavigator*>())
            if (View* active = nav->activeView())
                active->setFocus(Qt::OtherFocusReason);
    }
}

// ---- leaving --------------------------------------------------------------------------------

void LorimoView::leave(ScreenId next, const QVariant& data) {
    if (_left)
        return;
    // Set before anything else, because the steps below publish events whose handlers can call
    // leave() again. Only the first call does the work, and its target screen wins.
    _left = true;
    // Taken now, because the view may have no navigator once it is popped. The QPointer covers a
    // navigator destroyed meanwhile.
    QPointer<ViewNavigator> nav = navigator();
    ktv_Chat& chat = session();

    trace("checkRoom");
    ServiceExtension::getInstance().checkRoom(QString::number(chat.roomID()),
                                              QStringLiteral("out"));

    trace("closePopups");
    // This must run before detach(), as it is this view's own PanelEvent listener that closes each
    // panel and pops its entry. If a close left the stack as it was, the entry is popped by hand
    // so the loop must end.
    while (!_viewArray.empty()) {
        const size_t before = _viewArray.size();
        publishPanel(PanelEvent::OP_CLOSE, _viewArray.back());
        if (_viewArray.size() == before)
            _viewArray.pop_back();
    }
    // A question still showing goes with the room, and its answer never runs.
    dropExitPanel();

    trace("emptyGames");
    _gamePluginArray->clear();
    _gamePluginPanel = nullptr;
    // Also one forgotten while its game was still closing.
    for (const QPointer<NGamePluginPanel>& centre : m_gameCentres)
        if (centre)
            centre->end();
    m_gameCentres.clear();

    trace("logout");
    chat.logout();

    trace("dropRequests");
    // Either loader is null if its request was not reached, for example when the user leaves
    // before the transition ends.
    if (_giftLoader)
        _giftLoader->end();
    if (_pluginGameLoader)
        _pluginGameLoader->end();

    trace("removeListeners");
    // Listeners go before the panes are released, so no event can reach this view's handlers while
    // its panes are being taken down.
    detach();

    // The unit bar has no release.
    if (userListFrame) {
        const std::pair<const char*, std::function<void()>> panes[] = {
            {"release:userListFrame", [this] { userListFrame->release(); }},
            {"release:leftVideoFrame", [this] { leftVideoFrame->release(); }},
            {"release:mainVideo", [this] { mainVideo->release(); }},
            {"release:chatFrame", [this] { chatFrame->release(); }},
            {"release:sendGiftFrame", [this] { sendGiftFrame->release(); }},
            {"release:broadcastFrame", [this] { broadcastFrame->release(); }},
            {"release:propFrame", [this] { propFrame->release(); }},
            {"release:sealFrame", [this] { sealFrame->release(); }},
        };
        for (const auto& [step, release] : panes) {
            trace(step);
            release();
        }
    }

    trace("allowSleep");
    KeepAwake::instance().allowSleep();

    trace("popAll");
    // From here on only local values, the parameters and statics are used, no member of this view,
    // since popping may end its life. The room context is disposed between the pop and the push,
    // so the next screen starts after the old room's context is gone.
    if (nav)
        nav->popAll();

    trace("disposeRoomContext");
    RoomContext::dispose();

    trace("push");
    if (nav)
        nav->pushView(next, data);
}

// May run more than once: from leave(), from removedFromStage() and again from the destructor.
// Each step therefore has to tolerate a repeat, and the null checks cover a view destroyed before
// creationComplete. In the destructor the slide bar is still there, as Qt deletes child widgets
// later, in the base class.
void LorimoView::detach() {
    if (_chatInstance)
        _chatInstance->removeOwner(this);
    if (_roomInfo)
        _roomInfo->unsubscribeOwner(this);
    if (_myInfo)
        _myInfo->unsubscribeOwner(this);
    PanelEvent::panelDispatcher().removeOwner(this);
    NotifyEvent::dispatcher().removeOwner(this);
    NotifyPanelEvent::dispatcher().removeOwner(this);
    UnitEvent::unitDispatcher().removeOwner(this);
    KeyRouter::instance().removeOwner(this);
    if (slidebarFrame)
        slidebarFrame->dispatcher().removeOwner(this);
    if (Timer* t = std::exchange(_onlineTimer, nullptr)) {
        t->stop();
        t->deleteLater();
    }
}

// ---- catalogues -----------------------------------------------------------------------------

void LorimoView::onEffectEnd() {
    if (m_catalogueStarted || _left)
        return;
    // Set before the address is looked up, so a missing or refused address is not tried again by a
    // later call.
    m_catalogueStarted = true;
    _gamePluginArray->clear();
    ktv_Chat& chat = session();
    const std::optional<SvrInfoEntry>& entry = chat.serverAddrInfo()._giftListObject;
    if (!entry)
        return;
    // The server's address is taken only as a web address; the query is appended as it stands.
    const std::optional<QUrl> url =
        queryAddress(entry->addr, QStringLiteral("?parameter={\"Tag\":\"PropsList\"}"));
    if (!url)
        return;
    _giftLoader = new WebApiRequest(this);
    // The order is set before the request goes out, so the lists already know it when
    // giftLoaderComplete adds items.
    sortList();
    _giftLoader->get(
        *url, [this](const WebApiRequest::Result& r) { giftLoaderComplete(r); },
        WebApiRequest::Accept::RecordOrArray);
}

// Sorts both lists by rising _PropsMoney, so an item at 5 comes before one at 10.
void LorimoView::sortList() {
    const auto byPrice = [](const GiftObject& a, const GiftObject& b) {
        return a._PropsMoney.get() < b._PropsMoney.get();
    };
    ktv_Chat& chat = session();
    chat.giftList().setSort(byPrice, {QStringLiteral("_PropsMoney")});
    chat.unitList().setSort(byPrice, {QStringLiteral("_PropsMoney")});
}

bool LorimoView::takeAnswer(WebApiRequest* request, const WebApiRequest::Result& result) {
    // Each request is used once; failures are silent and never retried.
    if (request)
        request->end();
    return !_left && result.completed();
}

void LorimoView::giftLoaderComplete(const WebApiRequest::Result& result) {
    if (!takeAnswer(_giftLoader, result))
        return;
    ktv_Chat& chat = session();
    const roomcatalogue::Catalogue c =
        roomcatalogue::parsePropsList(result.answer, gamepackage::moduleFileExtension());
    for (const GiftObjectPtr& g : c.gifts)
        chat.giftList().addItem(g);
    // The props of the catalogue go into unitList, the second list ordered by sortList.
    for (const GiftObjectPtr& g : c.props)
        chat.unitList().addItem(g);
    for (const GiftObjectPtr& g : c.games)
        chat.gameList().addItem(g);
    // The second request starts only now, because joinGames matches its answer against gameList,
    // filled just above. If the first request fails, the games are not asked for.
    pluginGameInfo();
}

void LorimoView::pluginGameInfo() {
    if (m_gameListSent || _left)
        return;
    // One attempt per view, counted even if the address is refused below.
    m_gameListSent = true;
    const std::optional<QUrl> url = queryAddress(
        ktv_Chat::gamePluginDomain(), QStringLiteral("?parameter={\"Tag\":\"GameInfo\"}"));
    if (!url)
        return;
    _pluginGameLoader = new WebApiRequest(this);
    _pluginGameLoader->get(*url,
                           [this](const WebApiRequest::Result& r) { pluginGameLoaderComplete(r); });
}

void LorimoView::pluginGameLoaderComplete(const WebApiRequest::Result& result) {
    if (!takeAnswer(_pluginGameLoader, result))
        return;
    ktv_Chat& chat = session();
    const QString descriptor = gamepackage::CONFIG_XML_PATH;
    // Splits the path at its last slash: "a/b.xml" gives the folder "a/" and the name "b.xml".
    // Without a slash lastIndexOf gives -1, so the folder is empty and the name is the whole text.
    const qsizetype slash = descriptor.lastIndexOf(QLatin1Char('/'));
    const QString folder = descriptor.left(slash + 1);
    const QString name = descriptor.mid(slash + 1);
    // The callback tells joinGames whether the descriptor file is present under a game's path; a
    // result of 0 or more from exists() counts as present.
    const roomcatalogue::GameJoin join =
        roomcatalogue::joinGames(result.answer, chat.gameList().items(), [&](const QString& path) {
            return FileHelper(name, path + folder).exists() >= 0;
        });
    for (const GamePluginPtr& p : join.plugins)
        _gamePluginArray->push_back(p);
    if (join.markNew)
        onIsNew();
    // Reaches a game centre that was opened before this answer came. With none open it does
    // nothing, and openPanel binds the list later.
    fillData();
}

void LorimoView::onIsNew() {
    if (unitFrame)
        unitFrame->gameNew();
    SystemMsgEvent line(SystemMsgEvent::SYSTEMMSG_EVENT, GAME_PROMOTION_TEXT);
    SystemMsgEvent::systemMsgDispatcher().dispatchEvent(line);
}

// ---- layout ---------------------------------------------------------------------------------

void LorimoView::buildChildren() {
    const double s = _scaleUI;
    actionBar = new QWidget(this);
    actionBar->setObjectName(QStringLiteral("actionBar"));
    actionBar->setAttribute(Qt::WA_StyledBackground);
    actionBar->setStyleSheet(
        QStringLiteral("#actionBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 #6a4bb0, stop:1 #432a82); }"));

    logo = new QLabel(actionBar);
    logo->setTextFormat(Qt::PlainText);
    logo->setPixmap(
        QIcon(QStringLiteral(":/room/logo.svg"))
            .pixmap(QSize(static_cast<int>(LOGO_WIDTH * s), static_cast<int>(LOGO_HEIGHT * s))));

    titleLabel = new QLabel(actionBar);
    // Plain text keeps Qt from reading markup in a room name: "<b>x</b>" shows as typed. The nick
    // label needs it for the same reason.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(QStringLiteral("color: #ffffff; font-size: %1px; font-weight: bold;")
                                  .arg(static_cast<int>(20 * s)));
    auto* dropShadow = new QGraphicsDropShadowEffect(titleLabel);
    dropShadow->setBlurRadius(6 * s);
    dropShadow->setOffset(1.5 * s, 1.5 * s);
    dropShadow->setColor(QColor(0x1a, 0x0d, 0x33, 200));
    titleLabel->setGraphicsEffect(dropShadow);

    nickLabel = new QLabel(actionBar);
    nickLabel->setTextFormat(Qt::PlainText);
    nickLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nickLabel->setStyleSheet(
        QStringLiteral("color: #ffffff; font-size: %1px;").arg(static_cast<int>(14 * s)));
    moneyLabel = new QLabel(actionBar);
    moneyLabel->setTextFormat(Qt::PlainText);
    moneyLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    moneyLabel->setStyleSheet(
        QStringLiteral("color: #ffd966; font-size: %1px;").arg(static_cast<int>(12 * s)));

    _netstate = new QLabel(actionBar);
    _netstate->setTextFormat(Qt::PlainText);
    const int side = static_cast<int>(std::lround(NETSTATE_WIDTH * s));
    // Picture 0 stands until the first echo with a ping; netLightFor itself gives only 1 to 3.
    _netstate->setPixmap(QIcon(lightPicture(0)).pixmap(side, side));

    btBack = new QPushButton(QStringLiteral("退出"), actionBar);
    // Without this a click would take the keyboard focus from the view.
    btBack->setFocusPolicy(Qt::NoFocus);
    btBack->setStyleSheet(
        QStringLiteral("QPushButton { color: #ffffff; border: 1px solid rgba(255,255,255,120);"
                       " border-radius: %1px; background: rgba(255,255,255,40); font-size: %2px; }"
                       "QPushButton:pressed { background: rgba(0,0,0,60); }")
            .arg(static_cast<int>(4 * s))
            .arg(static_cast<int>(14 * s)));
    // The button leaves at once, without the question that the Back key asks.
    connect(btBack, &QPushButton::clicked, this, [this] { leave(ScreenId::Hall); });

    // The singleton is passed directly, because _chatInstance is still null while the children are
    // built.
    leftVideoFrame = new LeftVideoFrame(this, &ktv_Chat::getInstance(), s);
    mainVideo = new MainVideoFrame(this, &ktv_Chat::getInstance(), s);
    unitFrame = new UnitFrame(this, s);
    chatFrame = new ChatFrame(this, s);
    slidebarFrame = new SlideBar(this, s);
    // Every pane is placed before any runs its creation-complete step; the user list first,
    // so it hears the selected user before the pickers of the other panes.
    userListFrame = new UserListFrame(this, s);
    sendGiftFrame = new SendGiftFrame(this, s);
    propFrame = new SendPropFrame(this, s);
    sealFrame = new SealFrame(this, s);
    broadcastFrame = new BroadcastFrame(this, s);

    offlineView = new QWidget(this);
    offlineView->setObjectName(QStringLiteral("offlineView"));
    offlineView->setAttribute(Qt::WA_StyledBackground);
    offlineView->setStyleSheet(
        QStringLiteral("#offlineView { background: rgba(20, 10, 40, 150); }"));
    // A child of offlineView, so it appears and disappears with that cover.
    offlineTips = new QPushButton(offlineView);
    offlineTips->setObjectName(QStringLiteral("offlineTips"));
    offlineTips->setFocusPolicy(Qt::NoFocus);
    offlineTips->setIcon(QIcon(QStringLiteral(":/room/offline.svg")));
    offlineTips->setIconSize(QSize(static_cast<int>(64 * s), static_cast<int>(64 * s)));
    offlineTips->setText(QStringLiteral("  您已掉线\n  点击返回大厅"));
    offlineTips->setStyleSheet(
        QStringLiteral(
            "#offlineTips { color: #4a3280; background: #ffffff; border: 2px solid #8a6fc9;"
            " border-radius: %1px; font-size: %2px; font-weight: bold; padding: %3px; }"
            "#offlineTips:pressed { background: #eee8f8; }")
            .arg(static_cast<int>(10 * s))
            .arg(static_cast<int>(18 * s))
            .arg(static_cast<int>(12 * s)));
    connect(offlineTips, &QPushButton::clicked, this, [this] {
        offlineTips->hide();
        leave(ScreenId::Hall);
    });
    // Made after the screen was shown: children show only when told.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(child != offlineView);
}

void LorimoView::layoutChildren() {
    // A resize can arrive before initialise has built the children.
    if (!actionBar)
        return;
    const double s = _scaleUI;
    // Each design length is scaled and rounded by itself: 5 at a scale of 1.5 is 7.5 and becomes
    // 8.
    const auto px = [s](double d) { return static_cast<int>(std::lround(d * s)); };
    const int w = width();
    const int h = height();
    const int gap = px(FRAME_SPACE);
    const int titleH = px(TITLE_HEIGHT);

    actionBar->setGeometry(0, 0, w, titleH);
    logo->setGeometry(px(LOGO_X), (titleH - px(LOGO_HEIGHT)) / 2, px(LOGO_WIDTH), px(LOGO_HEIGHT));
    const int backW = px(60);
    // The title bar is filled from the right: back button, light, then the user's labels. The
    // title gets the room between the logo and those labels, at least 0 on a narrow window.
    btBack->setGeometry(w - px(TITLE_BUTTON_SPACE) - backW, (titleH - px(30)) / 2, backW, px(30));
    const int light = px(NETSTATE_WIDTH);
    _netstate->setGeometry(btBack->x() - px(TITLE_BUTTON_SPACE) - light, (titleH - light) / 2,
                           light, light);
    const int userX = _netstate->x() - px(TITLE_BUTTON_SPACE) - px(TITLE_USER_WIDTH);
    nickLabel->setGeometry(userX, px(5), px(TITLE_USER_WIDTH), px(22));
    moneyLabel->setGeometry(userX, px(27), px(TITLE_USER_WIDTH), px(18));
    const int titleX = px(LOGO_X) + px(LOGO_WIDTH) + px(TITLE_BUTTON_SPACE);
    titleLabel->setGeometry(titleX, 0, std::max(0, userX - titleX), titleH);

    const int top = titleH + gap;
    const int videoH = px(MAINVIDEO_HEIGHT);
    const int leftW = px(LEFTVIDEO_WIDTH);
    leftVideoFrame->move(gap + (leftW - leftVideoFrame->width()) / 2,
                         top + (px(LEFTVIDEO_HEIGHT) - leftVideoFrame->height()) / 2);
    // The main tile's column is as wide as the design leaves it on the design screen; on a
    // wider screen the right column takes what is left.
    const int mainX = gap + leftW + gap;
    // The four gaps are the two outer margins and the two between the three columns.
    const int mainW = px(DESIGN_WIDTH - 4 * FRAME_SPACE - LEFTVIDEO_WIDTH - USERLIST_WIDTH);
    mainVideo->move(mainX + (mainW - mainVideo->width()) / 2,
                    top + (videoH - mainVideo->height()) / 2);
    const int rightX = mainX + mainW + gap;
    // The column keeps its design width even if the window is too narrow for it, and would then
    // run past the right edge.
    const int rightW = std::max(px(USERLIST_WIDTH), w - gap - rightX);

    const int bottom = top + videoH + gap;
    const int bottomH = h - bottom - gap;
    unitFrame->setGeometry(gap, bottom, px(UNIT_WIDTH), bottomH);
    const int chatX = gap + px(UNIT_WIDTH) + gap;
    chatFrame->setGeometry(chatX, bottom, rightX - gap - chatX, bottomH);

    slidebarFrame->setGeometry(rightX, top, rightW, px(SLIDE_BAR_HEIGHT));
    const int paneY = top + px(SLIDE_BAR_HEIGHT);
    // All five panes share one rectangle below the slide bar, and visibility alone decides which
    // is seen.
    for (QWidget* pane : std::initializer_list<QWidget*>{userListFrame, sendGiftFrame, propFrame,
                                                         sealFrame, broadcastFrame})
        pane->setGeometry(rightX, paneY, rightW, h - gap - paneY);

    // The cover starts below the title bar, so the back button stays in reach while offline.
    // adjustSize comes before the centring, which needs the button's final size.
    offlineView->setGeometry(0, titleH, w, h - titleH);
    offlineTips->adjustSize();
    offlineTips->move((offlineView->width() - offlineTips->width()) / 2,
                      (offlineView->height() - offlineTips->height()) / 2);
}

void LorimoView::showTitle() {
    // Before creationComplete there is no room or user to read. Afterwards any property change
    // redraws all three labels, and a room without a name shows its number.
    if (!titleLabel || !_roomInfo || !_myInfo)
        return;
    // The room's password is never shown.
    const QString name = _roomInfo->_name.get();
    titleLabel->setText(name.isEmpty() ? QString::number(_roomInfo->_roomID.get()) : name);
    nickLabel->setText(_myInfo->_Nick.get());
    moneyLabel->setText(QStringLiteral("z豆: %1").arg(_myInfo->_Money.get()));
}

void LorimoView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    layoutChildren();
}

void LorimoView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x2e, 0x1c, 0x58));
    g.setColorAt(1, QColor(0x16, 0x0e, 0x2c));
    p.fillRect(rect(), g);
}
