/*
 * Builds the main window with its first screen, connects the native service to the app, and runs
 * the notice centre. Construction comes first, then show() fixes the stage size and defers
 * creationComplete, which registers the listeners and starts the service. Version notices and
 * broadcasts from the native side wait in notifyQueue until a SHOW_NOTIFY_EVENT lets popNotify
 * turn them into entries of one panel. The answer returns through panelHandler, which may request
 * a room login or an upgrade and then closes the panel. A set m_chat marks that startup is
 * complete.
 */
#include "Lorimo.h"

#include "chat/ktv_Chat.h"
#include "chat/model/SiteInfo.h"
#include "chat/model/UpdateInfo.h"
#include "event/NotifyEvent.h"
#include "event/NotifyPanelEvent.h"
#include "event/RoomLoginEvent.h"
#include "native/BroadcastExtensionEvent.h"
#include "native/NativeContext.h"
#include "native/ProcessExtensionEvent.h"
#include "native/ServiceExtension.h"
#include "native/ServiceExtensionEvent.h"
#include "panel/NotifyPanel.h"
#include "panel/UpgradePanel.h"
#include "platform/net/UrlPolicy.h"
#include "platform/store/StoredUser.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Stage.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

Lorimo::Lorimo(QSize windowSize, QObject* parent)
    : QObject(parent) {
    // Before any screen exists, so the shell always sees Back first.
    KeyRouter::instance().addBackListener(this, [this] { return onKeyDown(); });

    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("Lorimo"));
    m_window->setAttribute(Qt::WA_StyledBackground, true);
    m_window->setObjectName(QStringLiteral("lorimoStage"));
    m_window->setStyleSheet(QStringLiteral("QWidget#lorimoStage { background: #120c24; }"));
    m_window->resize(windowSize);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new ViewNavigator(m_window.get());
    layout->addWidget(m_navigator);
    // Set before the first screen is pushed, so that a popup opened while the screen is being
    // built already has a stage.
    PopUpManager::setStage(m_window.get());

    // The frame is being built: the first screen.
    if (ServiceExtension::getInstance().isNeedHelp()) {
        // The help tour opens the hall when it ends; no context marks the first start.
        m_navigator->pushView(ScreenId::Help, QVariant::fromValue(ScreenId::Hall));
    } else {
        m_navigator->pushView(ScreenId::Hall, true);
    }

    // wasActive lives inside the lambda and pairs the calls: states before the first activation
    // are ignored, and a run such as Active, Inactive, Hidden calls onDeactivate once, at
    // Inactive.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this, wasActive = false](Qt::ApplicationState state) mutable {
                if (state == Qt::ApplicationActive) {
                    wasActive = true;
                    onActivate();
                } else if (wasActive) {
                    wasActive = false;
                    onDeactivate();
                }
            });
}

Lorimo::~Lorimo() {
    // The order matters: popups and screens are taken down while the window still exists. The
    // navigator is a child of the window, so m_window.reset() deletes it and must come last.
    PopUpManager::removeAll();
    m_navigator->popAll();
    PopUpManager::setStage(nullptr);
    m_window.reset();
}

NotifyPanel* Lorimo::notifyPanel() const {
    return m_notifyPanel;
}

UpgradePanel* Lorimo::upgradePanel() const {
    return m_upgradePanel;
}

void Lorimo::show() {
    m_window->show();
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    // A window may have no screen; its own size is used then.
    const QScreen* screen = m_window->screen();
    addedToStage(screen ? screen->size() : m_window->size());
#else
    // The desktop window stands in for the phone's screen.
    addedToStage(m_window->size());
#endif
    // A zero timer runs creationComplete from the event loop, after show() has returned and the
    // stage size is set.
    QTimer::singleShot(0, this, &Lorimo::creationComplete);
}

// Each show() posts this again, so the m_chat test keeps the listeners from being registered
// twice, which would queue every notice twice.
void Lorimo::creationComplete() {
    if (m_chat)
        return;
    m_chat = &ktv_Chat::getInstance();
    notifyQueue.clear();
    // Listeners come before startService, so an ANE_READY sent while the service starts already
    // finds check() waiting.
    registerListeners();
    ServiceExtension::getInstance().startService();
}

void Lorimo::registerListeners() {
    NotifyEvent::dispatcher().listen<NotifyEvent>(NotifyEvent::SHOW_NOTIFY_EVENT, this,
                                                  [this](NotifyEvent&) { popNotify(); });
    for (const QString* type : {&NotifyPanelEvent::UPDATE_EVENT, &NotifyPanelEvent::BROADCAST_EVENT,
                                &NotifyPanelEvent::ROOM_RECOMMEND_EVENT}) {
        NotifyPanelEvent::dispatcher().listen<NotifyPanelEvent>(
            *type, this, [this](NotifyPanelEvent& e) { panelHandler(e); });
    }
    // Readiness leads to check(). Version notices here and broadcasts below end in the same queue
    // through the two onReceiveNotify overloads.
    auto& service = ServiceExtensionEvent::dispatcher();
    service.listen<ServiceExtensionEvent>(ServiceExtensionEvent::ANE_READY, this,
                                          [this](ServiceExtensionEvent&) { check(); });
    service.listen<ServiceExtensionEvent>(ServiceExtensionEvent::LORIMO_VERSION, this,
                                          [this](ServiceExtensionEvent& e) { onReceiveNotify(e); });
    service.listen<ServiceExtensionEvent>(
        ServiceExtensionEvent::ENTER_ROOM, this,
        [this](ServiceExtensionEvent& e) { onEnterRoomCmdHandler(e); });
    BroadcastExtensionEvent::dispatcher().listen<BroadcastExtensionEvent>(
        BroadcastExtensionEvent::BROADCAST_MESSAGE, this,
        [this](BroadcastExtensionEvent& e) { onReceiveNotify(e); });
    for (const QString* type :
         {&ProcessExtensionEvent::UPGRADE_PROGRESS, &ProcessExtensionEvent::UPGRADE_CANCEL}) {
        ProcessExtensionEvent::dispatcher().listen<ProcessExtensionEvent>(
            *type, this, [this](ProcessExtensionEvent& e) { onUpgradeHandler(e); });
    }
}

void Lorimo::onActivate() {
    // The first activation can come before creationComplete. Starting the service then would run
    // ahead of the listeners, and creationComplete starts it anyway.
    if (!m_chat)
        return;
    ServiceExtension::getInstance().startService();
}

void Lorimo::onDeactivate() {
    ServiceExtension::getInstance().setForegroundStatus(ServiceExtension::FOREGROUND_STATUS_HOME);
}

void Lorimo::addedToStage(QSize fullScreen) {
    // Only the first measurement counts. Later show() calls leave stageWidth and stageHeight
    // alone, and popNotify and onUpgradeHandler place their panels by them.
    if (m_measured)
        return;
    m_measured = true;
    const QSize s = stage::landscape(fullScreen);
    stageWidth = s.width();
    stageHeight = s.height();
    stage::setSize(s);
}

bool Lorimo::acceptOrientation(Qt::ScreenOrientation resulting) {
    return resulting == Qt::LandscapeOrientation || resulting == Qt::InvertedLandscapeOrientation;
}

bool Lorimo::onKeyDown() {
    // With no panel open, false lets Back go on to other handlers. With one open, Back counts as
    // declining: bConfirm is false, so panelHandler skips both actions whatever the type and just
    // closes the panel.
    if (!m_notifyPanel)
        return false;
    // A refusal no screen learns of.
    panelHandler(NotifyPanelEvent(NotifyPanelEvent::BROADCAST_EVENT, false));
    return true;
}

// Runs when the native side reports ready and passes on what it needs to know. Without a stored
// user, or while the city name is still empty, that step is left out; the message box is checked
// in either case.
void Lorimo::check() {
    ServiceExtension& native = ServiceExtension::getInstance();
    if (const auto user = StoredUser::read())
        native.checkUser(QString::number(user->uin), user->MD5pass, user->nick, user->isGuest,
                         std::nullopt);
    const QString city = ktv_Chat::getInstance().siteInfo()._city_name.get();
    if (!city.isEmpty())
        native.checkArea(city);
    native.checkMessageBox();
}

void Lorimo::onEnterRoomCmdHandler(const ServiceExtensionEvent& event) {
    const uint32_t room = toU32(event.data, "roomid");
    // 0 stands for "no room" and must not reach the login listeners; panelHandler applies the same
    // rule.
    if (room == 0) {
        qInfo("shell: enter-room order without a room number ignored");
        return;
    }
    RoomLoginEvent request(RoomLoginEvent::ROOMLOGIN_EVENT, room);
    RoomLoginEvent::roomLoginDispatcher().dispatchEvent(request);
}

// ---- notice centre --------------------------------------------------------------------------

void Lorimo::enqueue(Queued notice) {
    // A full queue gives up its oldest broadcast before any version notice. With A (version), B
    // and C (broadcasts) filling it, a new D pushes out B and leaves A, C, D. Only a queue without
    // broadcasts loses its front entry.
    if (notifyQueue.size() >= kMaxQueued) {
        auto oldest = std::find_if(notifyQueue.begin(), notifyQueue.end(), [](const Queued& q) {
            return std::holds_alternative<Broadcast>(q);
        });
        notifyQueue.erase(oldest != notifyQueue.end() ? oldest : notifyQueue.begin());
    }
    notifyQueue.push_back(std::move(notice));
    // Announced after the push, so a listener that answers at once with SHOW_NOTIFY_EVENT finds
    // the notice in the queue.
    NotifyEvent received(NotifyEvent::RECEIVE_NOTIFY_EVENT);
    NotifyEvent::dispatcher().dispatchEvent(received);
}

void Lorimo::onReceiveNotify(const BroadcastExtensionEvent& event) {
    enqueue(event.data);
}

void Lorimo::onReceiveNotify(const ServiceExtensionEvent& event) {
    enqueue(event.data);
}

void Lorimo::popNotify() {
    if (notifyQueue.empty())
        return;
    std::vector<NotifyEntry> entries;
    // The whole queue is moved out first and the member left empty. Notices arriving later collect
    // for the next call, and cleanNotify can tell from the empty queue that nothing is waiting.
    const auto queued = std::exchange(notifyQueue, {});
    UpdateInfo& update = ktv_Chat::getInstance().updateInfo();
    for (const Queued& q : queued) {
        if (const auto* b = std::get_if<Broadcast>(&q)) {
            if (b->tag == Broadcast::TAG_BROADCAST) {
                entries.push_back({NotifyPanelEvent::BROADCAST_EVENT,
                                   QStringLiteral("广播消息"),
                                   b->content,
                                   QStringLiteral("好的"),
                                   {},
                                   {},
                                   b->img_url,
                                   b->time});
            } else if (b->tag == Broadcast::TAG_ROOM_RECOMMEND) {
                // The room number travels with the entry as a quint32; panelHandler reads it from
                // the event's data when the user confirms.
                entries.push_back({NotifyPanelEvent::ROOM_RECOMMEND_EVENT,
                                   QStringLiteral("房间推荐"), b->content, QStringLiteral("进入"),
                                   QStringLiteral("取消"), QVariant::fromValue<quint32>(b->roomid),
                                   b->img_url, b->time});
            }
            // A broadcast with any other tag gives no entry and is dropped here.
            continue;
        }
        const Json& v = std::get<Json>(q);
        // Each '|' in the notes starts a new line, so "a|b" shows as two lines below the version
        // line.
        QString text = QStringLiteral("最新版本") + toText(v, "lastest_version") +
                       QLatin1Char('\n') +
                       toText(v, "upgrade_content").replace(QLatin1Char('|'), QLatin1Char('\n'));
        entries.push_back({NotifyPanelEvent::UPDATE_EVENT,
                           QStringLiteral("系统更新"),
                           std::move(text),
                           QStringLiteral("升级"),
                           QStringLiteral("取消"),
                           {},
                           {},
                           toText(v, "time")});
        // The entry itself carries no address, so the details are kept in the shared UpdateInfo,
        // where panelHandler picks them up. With several version notices in one batch, the last
        // one's values remain.
        update._bUpdate = true;
        update._bUpdateUrl = toText(v, "download_url");
        update._verString = toText(v, "lastest_version");
        update._brand = toText(v, "brand");
        update._model = toText(v, "model");
        update._osversion = toText(v, "osversion");
    }
    if (entries.empty())
        return;
    // An open panel is reused and the new entries are added to it, so there is one notice panel at
    // a time.
    if (!m_notifyPanel) {
        auto* panel = new NotifyPanel;
        if (!PopUpManager::addPopUp(panel, true))
            return;
        // Centred on the stage: 1280 wide with a panel of 400 gives x = 440.
        panel->move((stageWidth - panel->width()) / 2, (stageHeight - panel->height()) / 2);
        m_notifyPanel = panel;
    }
    for (const NotifyEntry& e : entries)
        m_notifyPanel->addNotify(e.type, e.panelTitle, e.panelContent, e.imageUrl, e.time, e.yes,
                                 e.no, e.extraData);
}

QString Lorimo::upgradeAddress(const QString& base, const QString& os, const QString& brand,
                               const QString& model) {
    // Empty in, empty out: panelHandler takes the empty result as "no address" and starts no
    // upgrade, instead of calling a bare query string.
    if (base.isEmpty())
        return {};
    // The native address may carry a query of its own already.
    const QChar join = base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    // The values are encoded so that a model such as "A&B" stays one parameter, "A%26B", and does
    // not begin another. A base ending in "?v=1" continues with "&os=", one without a query with
    // "?os=".
    return base + join + QStringLiteral("os=") + urlpolicy::encodeURIComponent(os) +
           QStringLiteral("&brand=") + urlpolicy::encodeURIComponent(brand) +
           QStringLiteral("&model=") + urlpolicy::encodeURIComponent(model);
}

// Receives both the panel's own events and the refusal made by onKeyDown. Only a confirmed
// recommendation or update does anything more; every answer ends in closing the panel.
void Lorimo::panelHandler(const NotifyPanelEvent& event) {
    if (event.type() == NotifyPanelEvent::ROOM_RECOMMEND_EVENT && event.bConfirm) {
        // toUInt gives 0 for an empty or unconvertible value, and the test below then skips the
        // login.
        const uint32_t room = event.data.toUInt();
        if (room > 0) {
            RoomLoginEvent request(RoomLoginEvent::ROOMLOGIN_EVENT, room);
            RoomLoginEvent::roomLoginDispatcher().dispatchEvent(request);
        }
    } else if (event.type() == NotifyPanelEvent::UPDATE_EVENT && event.bConfirm) {
        const UpdateInfo& u = ktv_Chat::getInstance().updateInfo();
        const QString url =
            upgradeAddress(u._bUpdateUrl.get(), u._osversion.get(), u._brand.get(), u._model.get());
        if (url.isEmpty())
            qInfo("shell: the version notice carries no download address; no upgrade started");
        else
            ServiceExtension::getInstance().upgrade(url);
    }
    closePanel();
    cleanNotify();
}

void Lorimo::closePanel() {
    if (!m_notifyPanel)
        return;
    PopUpManager::removePopUp(m_notifyPanel);
    // Cleared so that Back passes through again and the next popNotify builds a new panel. Focus
    // then returns to the current screen, if there is one, so that keys reach it.
    m_notifyPanel = nullptr;
    if (View* active = m_navigator->activeView())
        active->setFocus(Qt::OtherFocusReason);
}

void Lorimo::cleanNotify() {
    // The native notices stay while something is still queued, for example a broadcast that came
    // in while the panel was open.
    if (notifyQueue.empty())
        ServiceExtension::getInstance().cleanNotify();
}

void Lorimo::onUpgradeHandler(const ProcessExtensionEvent& event) {
    if (event.type() == ProcessExtensionEvent::UPGRADE_CANCEL) {
        if (m_upgradePanel)
            PopUpManager::removePopUp(m_upgradePanel);
        // A later progress event finds null and builds a new badge.
        m_upgradePanel = nullptr;
        return;
    }
    if (!m_upgradePanel) {
        auto* badge = new UpgradePanel;
        // Seven eighths across and one eighth down: on a 1280 by 720 stage that is x = 1120, y =
        // 90.
        badge->move(static_cast<int>(stageWidth / 8.0 * 7), static_cast<int>(stageHeight / 8.0));
        // After a refusal m_upgradePanel stays null, so the next progress event tries again.
        if (!PopUpManager::addPopUp(badge, false))
            return;
        m_upgradePanel = badge;
    }
    m_upgradePanel->setText(QString::number(event.persent) + QLatin1Char('%'));
    // Repeated on each progress event, because a popup opened since the last one may cover the
    // badge.
    PopUpManager::bringToFront(m_upgradePanel);
}
