/*
 * Puts the room screen on a real stage widget while the connection, web server, clock, pop-up
 * factory and keep-awake are replaced by doubles. Constructing the fixture registers the screens
 * and the bus listeners; enter() then scripts a log-in and pushes the room. From there the tests
 * drive the screen with helper events and fake ticks, and read the outcome from one shared log in
 * which the order of lines matters. Some hooks set here are global, so the destructor takes them
 * back while the members they use are still alive.
 */
#pragma once

#include "EntryFixture.h"

#include "chat/ktv_ChatEvent.h"
#include "event/NotifyEvent.h"
#include "event/OffLineEvent.h"
#include "event/PanelEvent.h"
#include "event/SystemMsgEvent.h"
#include "event/UnitEvent.h"
#include "event/VideoWindowsEvent.h"
#include "fixtures/FakeTime.h"
#include "fixtures/RecordingKeepAwake.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Stage.h"
#include "platform/ui/View.h"
#include "plugin/NGamePluginPanel.h"
#include "ui/ChatFrame.h"
#include "ui/UnitFrame.h"
#include "utils/FileHelper.h"
#include "views/LorimoView.h"
#include "views/RoomPopups.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QStringList>
#include <QTest>

// Every step of the room visit lands in one log, in order: the pop-up doubles' calls, the buses
// the screen publishes on, and the steps of the leaving sequence.
struct RoomLog {
    QStringList lines;
    void add(const QString& s) { lines << s; }
    // Compares whole lines, so "centre:open" does not match "centre:open size=980x640";
    // RoomTest::logFrom() is the one that matches by prefix.
    [[nodiscard]] int count(const QString& s) const { return static_cast<int>(lines.count(s)); }
};

// A game centre double: it logs what the room screen calls, and closes as scripted: at once,
// only when its module sends "Esc", or with a screen to go to.
class ScriptedGameCentre final : public NGamePluginPanel {
public:
    enum class Mode { Immediate, OnEsc, WithScreen };
    ScriptedGameCentre(RoomLog& log, Mode mode, ScreenId screen)
        : m_log(log)
        , m_mode(mode)
        , m_screen(screen) {}

    void setup(CloseCallback onClosed) override {
        m_log.add(QStringLiteral("centre:setup"));
        NGamePluginPanel::setup(std::move(onClosed));
    }
    void open() override {
        // The size is logged before the base class opens, so the line proves that the room had
        // already sized the panel.
        m_log.add(QStringLiteral("centre:open size=%1x%2").arg(width()).arg(height()));
        NGamePluginPanel::open();
    }
    void bindData(std::shared_ptr<GamePluginArray> games) override {
        // Logged before the move below gives the pointer away. A null list counts as 0, and
        // popup=1 means the panel was already on the stage when its data arrived.
        m_log.add(QStringLiteral("centre:bindData %1 popup=%2")
                      .arg(games ? games->size() : 0)
                      .arg(PopUpManager::isPopUp(this) ? 1 : 0));
        NGamePluginPanel::bindData(std::move(games));
    }
    // In OnEsc mode this only logs, and the panel stays open until esc() or closeWithScreen() is
    // called. Unlike the other overrides it does not call the base class.
    void requestCloseToPlugin() override {
        m_log.add(QStringLiteral("centre:requestClose"));
        if (m_mode == Mode::Immediate)
            closePanel();
        else if (m_mode == Mode::WithScreen)
            closePanel(QVariant::fromValue(m_screen));
    }
    void end() override {
        m_log.add(QStringLiteral("centre:end"));
        NGamePluginPanel::end();
    }
    // The running module asks to close.
    void esc() { closePanel(); }
    void closeWithScreen() { closePanel(QVariant::fromValue(m_screen)); }

private:
    RoomLog& m_log;
    Mode m_mode;
    ScreenId m_screen;
};

// Supplies the panels the room asks for and logs each request, so a test can tell that a second
// tap built nothing. The settings and manager panels are bare widgets unless realPanels is set.
class ScriptedPopups final : public RoomPopups {
public:
    explicit ScriptedPopups(RoomLog& log)
        : m_log(log) {
        // There is a single slot for the replacement, so two instances must not live at the same
        // time; the destructor sets it back to null.
        RoomPopups::setForTesting(this);
    }
    ~ScriptedPopups() override { RoomPopups::setForTesting(nullptr); }

    QWidget* makeSetDeviceView(ktv_Chat& chat, double scale) override {
        m_log.add(QStringLiteral("make:set"));
        return realPanels ? RoomPopups::makeSetDeviceView(chat, scale) : focusable();
    }
    QWidget* makeManagerView(double scale) override {
        m_log.add(QStringLiteral("make:manager"));
        return realPanels ? RoomPopups::makeManagerView(scale) : focusable();
    }
    NGamePluginPanel* makeGamePluginPanel() override {
        m_log.add(QStringLiteral("make:centre"));
        auto* c = new ScriptedGameCentre(m_log, mode, screen);
        // A QPointer turns null once the panel is deleted, but its entry stays in the vector, so
        // back() is the centre built last.
        centres.emplace_back(c);
        return c;
    }

    static QWidget* focusable() {
        auto* w = new QWidget;
        // A plain QWidget starts with Qt::NoFocus, and the tests expect an opened panel to hold
        // the keyboard focus.
        w->setFocusPolicy(Qt::StrongFocus);
        return w;
    }

    // This and screen are copied into a centre when it is built. Set them before the game unit is
    // tapped; a later change reaches only the next centre.
    ScriptedGameCentre::Mode mode = ScriptedGameCentre::Mode::Immediate;
    ScreenId screen = ScreenId::Login;
    bool realPanels = false;
    std::vector<QPointer<ScriptedGameCentre>> centres;

private:
    RoomLog& m_log;
};

class StubScreen final : public View {};

// Logged into room 321 as user 7 on the scripted transport, the web APIs and the game list on
// the fake HTTP server, the watchdog on fake time, the keep-awake recorded.
class RoomTest : public EntryTest {
protected:
    static inline const QString kGiftPath = QStringLiteral("/giftlist/props_api.php");
    static inline const QString kGamePath = QStringLiteral("/lorimo/lorimo/lorimo_api.php");

    RoomTest() {
        hosts::setForTesting({http.address(), QStringLiteral("127.0.0.1"), http.address()});
        FileHelper::setUserDirectory(userDir.path());
        ViewNavigator::registerScreen(ScreenId::Room, [] { return new LorimoView; });
        for (ScreenId id :
             {ScreenId::Hall, ScreenId::RoomEntry, ScreenId::Login, ScreenId::Register})
            ViewNavigator::registerScreen(id, [] { return new StubScreen; });
        // The stage module and the widget each hold a size, and both must agree; resizeStage()
        // keeps them in step later.
        stage::setSize(QSize(980, 640));
        stageWidget.resize(980, 640);
        nav = new ViewNavigator(&stageWidget);
        nav->setGeometry(stageWidget.rect());
        PopUpManager::setStage(&stageWidget);
        stageWidget.show();
        // Keyboard focus needs an active window. The wait ends after 1000 ms at the latest, and
        // its result is dropped, so a platform that never activates the window does not fail here.
        stageWidget.activateWindow();
        (void)QTest::qWaitForWindowActive(&stageWidget, 1000);
        NotifyEvent::dispatcher().listen<NotifyEvent>(NotifyEvent::SHOW_NOTIFY_EVENT, &owner,
                                                      [this](NotifyEvent&) {
                                                          ++shows;
                                                          log.add(QStringLiteral("show_notify"));
                                                      });
        // The virtual call happens at dispatch time, when the object is complete, so an override
        // in a derived fixture is reached.
        OffLineEvent::dispatcher().listen<OffLineEvent>(OffLineEvent::OFFLINE_EVENT, &owner,
                                                        [this](OffLineEvent&) { onOffline(); });
        VideoWindowsEvent::videoWindowsDispatcher().listen<VideoWindowsEvent>(
            VideoWindowsEvent::VIDEOWINDOWS_EVENT, &owner, [this](VideoWindowsEvent& e) {
                log.add(QStringLiteral("windows:%1").arg(e._windowsOP));
            });
        PanelEvent::panelDispatcher().listen<PanelEvent>(
            PanelEvent::PANEL_EVENT, &owner, [this](PanelEvent& e) {
                if (e._op == PanelEvent::OP_CLOSE)
                    log.add(QStringLiteral("close:%1").arg(e._panelKind));
            });
        SystemMsgEvent::systemMsgDispatcher().listen<SystemMsgEvent>(
            SystemMsgEvent::SYSTEMMSG_EVENT, &owner,
            [this](SystemMsgEvent& e) { log.add(QStringLiteral("systemmsg:") + e._msg); });
        // Stands in for the shell, which registers for the Back key before any screen.
        KeyRouter::instance().addBackListener(&owner, [this] { return shellPanelShowing; });
        LorimoView::setLeaveTraceForTesting(
            [this](const QString& step) { log.add(QStringLiteral("leave:") + step); });
    }
    ~RoomTest() override {
        // Stands in for the shell, which registers for the Back key before any screen.
        KeyRouter::instance().addBackListener(&owner, [this] { return shellPanelShowing; });
        // The hook captures this fixture, so it is cleared first; screens removed below then leave
        // no trace lines.
        LorimoView::setLeaveTraceForTesting({});
        nav->popAll();
        PopUpManager::setStage(nullptr);
        // Widgets given to deleteLater() are destroyed here, while the log, the pop-up double and
        // the fake clock still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FileHelper::setUserDirectory({});
        stage::setSize(QSize(980, 640));
    }

    virtual void onOffline() { log.add(QStringLiteral("offline")); }

    void resizeStage(QSize size) {
        stage::setSize(size);
        stageWidget.resize(size);
        nav->setGeometry(stageWidget.rect());
    }

    // Logs in; with giftList the room server names the catalogue address. Then the room
    // screen, without running its entry transition's end yet.
    void enter(bool giftList = true, bool ownRow = true) {
        // These stand for the account's stored data. The nick is replaced when the user list holds
        // a row for uin 7, which is how tests tell the two sources apart.
        my()._Uin = 7;
        my()._Nick = QStringLiteral("stored");
        my()._Money = 1500;
        chat().login(QStringLiteral("ws://x:8165/client"), QStringLiteral("7"), QStringLiteral("k"),
                     kRoom, true, {}, QStringLiteral("stored"));
        transport()->deliver(R"({"cmd":"LOGIN_SUCESS","uin":7})");
        transport()->deliver(
            R"({"cmd":"SEND_ROOMINFO","name":"欢乐歌房","passwd":"secret-pass","status":1})");
        if (ownRow)
            transport()->deliver(R"({"cmd":"USERLIST","op":"LIST","list":[)"
                                 R"({"uin":3,"nick":"别人"},{"uin":7,"nick":"房间里的我"}]})");
        if (giftList)
            deliverGiftEntry(http.url(kGiftPath).toString());
        // Clears what an earlier visit left, so enter() can be called repeatedly within one test.
        nav->popAll();
        room = qobject_cast<LorimoView*>(nav->pushView(ScreenId::Room));
        // A fatal assertion returns from this helper only; the calling test carries on.
        ASSERT_TRUE(room);
    }
    void deliverGiftEntry(const QString& addr) {
        Json svr = {{"cmd", "SEND_SVRADDRINFO"}, {"main", 7}, {"mng1", 8}, {"mng2", 9}};
        // The nested braces build an array with one object in it, not an object.
        svr["svrInfo"] =
            Json::array({{{"name", "giftlist"}, {"addr", addr.toStdString()}, {"port", 80}}});
        transport()->deliver(svr);
    }
    // The end of the entry transition (a later event-loop turn).
    static void transitionEnds() {
        // An event handled in one turn may post another, so a few turns are run instead of one.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Advances one watchdog interval at a time without real waiting, so tick(16) is sixteen silent
    // intervals.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            time.advance(LorimoView::WATCHDOG_MS);
    }
    // Dispatched on the chat object directly, so the transport is not involved.
    void echo(const Json& param) {
        ktv_ChatEvent e(ktv_ChatEvent::ECHO, param);
        chat().dispatchEvent(e);
    }
    static void publish(const QString& op, quint32 kind, const QVariant& data = {}) {
        PanelEvent e(PanelEvent::PANEL_EVENT, op, kind, data);
        PanelEvent::panelDispatcher().dispatchEvent(e);
    }
    static void unit(quint32 u) {
        UnitEvent e(UnitEvent::UNIT_EVENT, u);
        UnitEvent::unitDispatcher().dispatchEvent(e);
    }
    // Needs a screen on the navigator, as the active view is used without a null check.
    [[nodiscard]] ScreenId activeId() const { return nav->activeView()->screenId(); }
    [[nodiscard]] QStringList logFrom(const QString& prefix) const {
        QStringList out;
        for (const QString& l : log.lines)
            if (l.startsWith(prefix))
                out << l;
        return out;
    }

    FakeTime time;
    RecordingKeepAwake keepAwake;
    QTemporaryDir userDir;
    RoomLog log;
    // Takes a reference to log, so it must be declared after it: members are built in this order
    // and destroyed in reverse.
    ScriptedPopups popups{log};
    QObject owner;
    QWidget stageWidget;
    ViewNavigator* nav = nullptr;
    // Turns null when the screen is deleted, which the leaving tests use to prove that it is gone.
    QPointer<LorimoView> room;
    int shows = 0;
    // While true, the first Back listener consumes the key and the room does not get it.
    bool shellPanelShowing = false;
};
