#include "views/LorimoView.h"

#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "chat/model/RoomInfo.h"
#include "event/NotifyEvent.h"
#include "event/NotifyPanelEvent.h"
#include "event/PanelEvent.h"
#include "native/NativeContext.h"
#include "native/ServiceExtension.h"
#include "panel/ExitPanel.h"
#include "panel/TitledPanel.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Stage.h"
#include "platform/ui/ViewNavigator.h"
#include "ui/LeftVideoFrame.h"
#include "ui/MainVideoFrame.h"
#include "utils/RoomContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
std::map<quint32, LorimoView::PanelFactory>& panelFactories() {
    static std::map<quint32, LorimoView::PanelFactory> f;
    return f;
}
LorimoView::ContentFactory& contentFactory() {
    static LorimoView::ContentFactory f;
    return f;
}
} // namespace

void LorimoView::setPanelFactory(quint32 panelKind, PanelFactory factory) {
    panelFactories()[panelKind] = std::move(factory);
}

void LorimoView::setContentFactory(ContentFactory factory) {
    contentFactory() = std::move(factory);
}

LorimoView::LorimoView(QWidget* parent)
    : View(parent) {}

LorimoView::~LorimoView() = default;

std::vector<quint32> LorimoView::openPanels() const {
    std::vector<quint32> kinds;
    for (const auto& p : m_panels)
        kinds.push_back(p.kind);
    return kinds;
}

QWidget* LorimoView::panelOf(quint32 kind) const {
    for (const auto& p : m_panels)
        if (p.kind == kind)
            return p.widget;
    return nullptr;
}

ExitPanel* LorimoView::exitQuestion() const {
    return m_exit;
}

void LorimoView::addedToStage() {
    ktv_Chat& chat = ktv_Chat::getInstance();
    MyInfo& my = chat.myInfo();
    // The own row of the user list names the user in this room (empty until it is listed).
    my._Nick = chat.getuserInfo(my._Uin.get())->_nick.get();
    build();

    PanelEvent::panelDispatcher().listen<PanelEvent>(PanelEvent::PANEL_EVENT, this,
                                                     [this](PanelEvent& e) { onPanelEvent(e); });
    NotifyEvent::dispatcher().listen<NotifyEvent>(NotifyEvent::RECEIVE_NOTIFY_EVENT, this,
                                                  [this](NotifyEvent&) {
                                                      if (m_panels.empty())
                                                          answerNotices();
                                                  });
    NotifyPanelEvent::dispatcher().listen<NotifyPanelEvent>(
        NotifyPanelEvent::ROOM_RECOMMEND_EVENT, this, [this](NotifyPanelEvent& e) {
            const uint32_t room = e.data.toUInt();
            if (e.bConfirm && room > 0 && room != ktv_Chat::getInstance().roomID())
                leaveRoom(ScreenId::RoomEntry, QVariant::fromValue<quint32>(room));
        });
    KeyRouter::instance().addBackListener(this, [this] { return onBack(); });
    answerNotices();
}

void LorimoView::removedFromStage() {
    release();
}

void LorimoView::release() {
    // The mic tiles stop playing and publishing before the session goes.
    for (MainVideoFrame* tile : findChildren<MainVideoFrame*>())
        tile->release();
    for (LeftVideoFrame* tiles : findChildren<LeftVideoFrame*>())
        tiles->release();
    PanelEvent::panelDispatcher().removeOwner(this);
    NotifyEvent::dispatcher().removeOwner(this);
    NotifyPanelEvent::dispatcher().removeOwner(this);
    KeyRouter::instance().removeOwner(this);
    if (m_exit)
        PopUpManager::removePopUp(m_exit);
    m_exit = nullptr;
}

void LorimoView::answerNotices() {
    NotifyEvent show(NotifyEvent::SHOW_NOTIFY_EVENT);
    NotifyEvent::dispatcher().dispatchEvent(show);
}

void LorimoView::onPanelEvent(const PanelEvent& event) {
    if (event._op == PanelEvent::OP_OPEN)
        openPanel(event._panelKind);
    else if (event._op == PanelEvent::OP_CLOSE)
        closePanel(event._panelKind);
}

void LorimoView::openPanel(quint32 kind) {
    if (panelOf(kind))
        return;
    auto it = panelFactories().find(kind);
    if (it == panelFactories().end() || !it->second) {
        qInfo("room: no panel of kind %u yet", kind);
        return;
    }
    QWidget* panel = it->second(*this);
    if (!panel)
        return;
    const bool modal = kind != PanelEvent::PANEL_PLUGIN;
    panel->resize(size());
    panel->move(0, 0);
    if (!PopUpManager::addPopUp(panel, modal))
        return;
    m_panels.push_back({kind, panel});
}

void LorimoView::closePanel(quint32 kind) {
    auto it = std::find_if(m_panels.begin(), m_panels.end(),
                           [kind](const OpenPanel& p) { return p.kind == kind; });
    if (it == m_panels.end())
        return;
    QPointer<QWidget> widget = it->widget;
    m_panels.erase(it);
    if (widget)
        PopUpManager::removePopUp(widget);
    if (m_panels.empty() && !m_leaving)
        answerNotices();
}

bool LorimoView::onBack() {
    if (m_leaving)
        return true;
    if (m_exit) {
        // Back while the question is open answers it with no.
        PopUpManager::removePopUp(m_exit);
        m_exit = nullptr;
        return true;
    }
    if (!m_panels.empty()) {
        PanelEvent close(PanelEvent::PANEL_EVENT, PanelEvent::OP_CLOSE, m_panels.back().kind);
        PanelEvent::panelDispatcher().dispatchEvent(close);
        return true;
    }
    m_exit = ExitPanel::ask(this, QStringLiteral("您确认要退出房间吗"), [this](bool yes) {
        if (m_exit)
            PopUpManager::removePopUp(m_exit);
        m_exit = nullptr;
        setFocus(Qt::OtherFocusReason);
        if (yes)
            leaveRoom(ScreenId::Hall);
    });
    return true;
}

void LorimoView::leaveRoom(ScreenId next, const QVariant& data) {
    if (m_leaving)
        return;
    m_leaving = true;
    ktv_Chat& chat = ktv_Chat::getInstance();
    ServiceExtension::getInstance().checkRoom(QString::number(chat.roomID()),
                                              QStringLiteral("out"));
    while (!m_panels.empty()) {
        PanelEvent close(PanelEvent::PANEL_EVENT, PanelEvent::OP_CLOSE, m_panels.back().kind);
        const size_t before = m_panels.size();
        PanelEvent::panelDispatcher().dispatchEvent(close);
        if (m_panels.size() == before)
            closePanel(m_panels.back().kind);
    }
    chat.logout();
    release();
    ViewNavigator* nav = navigator();
    if (nav)
        nav->popAll();
    RoomContext::dispose();
    if (nav)
        nav->pushView(next, data);
}

void LorimoView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x2e, 0x1c, 0x58));
    g.setColorAt(1, QColor(0x12, 0x0c, 0x24));
    p.fillRect(rect(), g);
}

void LorimoView::build() {
    const double scale = stage::scale();
    const auto px = [scale](double d) { return static_cast<int>(std::lround(d * scale)); };
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* top = new QWidget(this);
    top->setFixedHeight(px(56));
    top->setStyleSheet(QStringLiteral("background: rgba(0,0,0,70);"));
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(px(12), 0, px(12), 0);
    auto* back = panelstyle::makeButton(QStringLiteral("‹ 退出"), panelstyle::Button::Secondary,
                                        px(40), top);
    connect(back, &QPushButton::clicked, this, [this] { onBack(); });
    row->addWidget(back);
    const RoomInfo& room = ktv_Chat::getInstance().roomInfo();
    const QString name = room._name.get().isEmpty() ? QStringLiteral("房间") : room._name.get();
    m_title = panelstyle::makeLabel(
        QStringLiteral("%1  (%2)").arg(name).arg(ktv_Chat::getInstance().roomID()), px(20),
        QStringLiteral("#ffffff"), top);
    row->addWidget(m_title, 1, Qt::AlignCenter);
    m_nick = panelstyle::makeLabel(ktv_Chat::getInstance().myInfo()._Nick.get(), px(16),
                                   QStringLiteral("#d9ccff"), top);
    row->addWidget(m_nick);
    auto* settings =
        panelstyle::makeButton(QStringLiteral("设置"), panelstyle::Button::Secondary, px(40), top);
    connect(settings, &QPushButton::clicked, this, [] {
        PanelEvent open(PanelEvent::PANEL_EVENT, PanelEvent::OP_OPEN, PanelEvent::PANEL_SET);
        PanelEvent::panelDispatcher().dispatchEvent(open);
    });
    row->addWidget(settings);
    root->addWidget(top);
    QWidget* content = contentFactory() ? contentFactory()(*this, this) : nullptr;
    if (!content)
        content = new QWidget(this);
    root->addWidget(content, 1);
}
