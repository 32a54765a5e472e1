#include "plugin/NGamePluginPanel.h"

#include "event/GamePluginClickEvent.h"
#include "event/PanelEvent.h"
#include "event/VideoWindowsEvent.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Stage.h"
#include "plugin/GamePluginInnerPanel.h"

#include <QPainter>
#include <QPointer>
#include <QPushButton>

NGamePluginPanel::NGamePluginPanel(QWidget* parent)
    : StageWidget(parent) {
    m_back = new QPushButton(QStringLiteral("‹ 返回房间"), this);
    m_back->setFocusPolicy(Qt::NoFocus);
    m_back->setStyleSheet(QStringLiteral(
        "QPushButton { color: #ffffff; background: transparent; border: none; font-size: 16px; }"));
    connect(m_back, &QPushButton::clicked, this, [this] { requestCloseToPlugin(); });
}

NGamePluginPanel::~NGamePluginPanel() = default;

void NGamePluginPanel::setup(CloseCallback onClosed) {
    m_onClosed = std::move(onClosed);
}

void NGamePluginPanel::open() {
    m_open = true;
}

void NGamePluginPanel::bindData(std::shared_ptr<GamePluginArray> games) {
    m_games = std::move(games);
    if (m_selector)
        m_selector->bindData(m_games.get());
    update();
}

void NGamePluginPanel::ensureSelector() {
    if (m_selector)
        return;
    m_selector = new GamePluginInnerPanel(this, stage::scale());
    m_selector->setVisible(m_state == QLatin1String("select"));
    layoutControls();
    // A list handed over before the list existed.
    if (m_games)
        m_selector->bindData(m_games.get());
}

void NGamePluginPanel::addedToStage() {
    ensureSelector();
    GamePluginClickEvent::dispatcher().listen<GamePluginClickEvent>(
        GamePluginClickEvent::GAME_PLUGIN_SELECT_EVENT, this,
        [this](GamePluginClickEvent& e) { onGameSelected(e); });
}

void NGamePluginPanel::removedFromStage() {
    GamePluginClickEvent::dispatcher().removeOwner(this);
}

void NGamePluginPanel::showEvent(QShowEvent* event) {
    StageWidget::showEvent(event);
    ensureSelector();
}

void NGamePluginPanel::onGameSelected(GamePluginClickEvent& e) {
    if (m_currentGamePlugin || !e.gamePlugin)
        return;
    m_currentGamePlugin = e.gamePlugin;
    setState(QStringLiteral("login"));
}

void NGamePluginPanel::setState(const QString& state) {
    m_state = state;
    if (m_selector)
        m_selector->setVisible(m_state == QLatin1String("select"));
    update();
}

void NGamePluginPanel::requestCloseToPlugin() {
    closePanel();
}

void NGamePluginPanel::end() {
    m_closed = true;
    m_onClosed = nullptr;
    PopUpManager::removePopUp(this);
}

void NGamePluginPanel::closePanel(const QVariant& screen) {
    if (m_closed)
        return;
    m_closed = true;
    if (!screen.isValid()) {
        VideoWindowsEvent open(VideoWindowsEvent::VIDEOWINDOWS_EVENT,
                               VideoWindowsEvent::WINDOWS_OPEN);
        VideoWindowsEvent::videoWindowsDispatcher().dispatchEvent(open);
    }
    PopUpManager::removePopUp(this);
    if (CloseCallback done = std::exchange(m_onClosed, nullptr))
        done();
    PanelEvent close(PanelEvent::PANEL_EVENT, PanelEvent::OP_CLOSE, PanelEvent::PANEL_PLUGIN,
                     screen);
    PanelEvent::panelDispatcher().dispatchEvent(close);
}

void NGamePluginPanel::resizeEvent(QResizeEvent*) {
    layoutControls();
}

void NGamePluginPanel::layoutControls() {
    const double s = stage::scale();
    const int bar = static_cast<int>(50 * s);
    m_back->setGeometry(0, 0, static_cast<int>(160 * s), bar);
    if (m_selector)
        m_selector->setGeometry(0, bar, width(), height() - bar);
}

void NGamePluginPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double s = stage::scale();
    p.fillRect(rect(), QColor(0x1d, 0x14, 0x33));
    p.fillRect(QRect(0, 0, width(), static_cast<int>(50 * s)), QColor(0x4a, 0x32, 0x80));
    QFont f = font();
    f.setPixelSize(static_cast<int>(20 * s));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, width(), static_cast<int>(50 * s)), Qt::AlignCenter,
               QStringLiteral("游戏中心"));
    f.setBold(false);
    f.setPixelSize(static_cast<int>(16 * s));
    p.setFont(f);
    p.setPen(QColor(0xc8, 0xbc, 0xe6));
    const int n = m_games ? static_cast<int>(m_games->size()) : 0;
    p.drawText(rect().adjusted(0, static_cast<int>(50 * s), 0, 0), Qt::AlignCenter,
               n == 0 ? QStringLiteral("本房间暂无游戏")
                      : QStringLiteral("本房间有 %1 个游戏").arg(n));
}
