/*
 * Shows the bound games as a grid of tiles under a two-tab bar. Binding splits the games into two
 * lists; showTiles() then builds the tiles for the selected tab's list and deletes the previous
 * ones. Selecting needs the highlight, which exists only after the bar's resize has reached
 * barResized() through the event filter. Data and size may therefore come in either order: the
 * second of them makes the tiles appear.
 */
#include "plugin/GamePluginInnerPanel.h"

#include "item/FnGameItemRenderer.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/StageWidget.h"
#include "utils/ScreenScale.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include <cmath>

namespace {

// The highlight under the selected tab: a band with an underline centred across it.
class TabHighlight : public QWidget {
public:
    TabHighlight(QWidget* parent, double scale)
        : QWidget(parent)
        , m_scale(scale) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x28, 0x93, 0xCA));
        const double w = GamePluginInnerPanel::UNDER_TEXT_LINE_WIDTH * m_scale;
        const double h = GamePluginInnerPanel::UNDER_TEXT_LINE_HEGIHT * m_scale;
        // The underline never drops below the band: at scale 1 it starts at 40, or at height - 3
        // when the bar is lower than 43.
        const double top = std::min(GamePluginInnerPanel::TEXT_HEGIHT * m_scale, height() - h);
        p.fillRect(QRectF((width() - w) / 2, top, w, h), QColor(0x33, 0xAA, 0xE3));
    }

private:
    double m_scale;
};

} // namespace

// Any negative scale, such as the default -1, stands for the current screen scale.
GamePluginInnerPanel::GamePluginInnerPanel(QWidget* parent, double scale)
    : QWidget(parent)
    , m_scale(scale < 0 ? screenscale::current() : scale) {
    m_btnBar = new QWidget(this);
    m_btnBar->installEventFilter(this);
    const QString names[2] = {TAB_GIFT, TAB_GAME};
    for (int i = 0; i < 2; ++i) {
        m_tabs[i] = new QLabel(names[i], m_btnBar);
        m_tabs[i]->setTextFormat(Qt::PlainText);
        m_tabs[i]->setAlignment(Qt::AlignCenter);
        QFont f = m_tabs[i]->font();
        // Text stops shrinking at 12 pixels: scale 0.5 would give 9, so 12 is used.
        f.setPixelSize(std::max(12, static_cast<int>(std::lround(17 * m_scale))));
        f.setBold(true);
        m_tabs[i]->setFont(f);
        m_tabs[i]->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        m_tabs[i]->installEventFilter(this);
    }
    m_gameGroup = new QWidget(this);
    m_empty = new QLabel(QStringLiteral("这里还没有游戏"), m_gameGroup);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: rgba(255,255,255,150);"));
    m_empty->hide();
    m_busy = new BusyIndicator(this);
    m_busy->resize(static_cast<int>(40 * m_scale), static_cast<int>(40 * m_scale));
}

GamePluginInnerPanel::~GamePluginInnerPanel() = default;

bool GamePluginInnerPanel::isBusyShown() const {
    return !m_busy->isHidden();
}

std::vector<FnGameItemRenderer*> GamePluginInnerPanel::tiles() const {
    return m_tiles;
}

void GamePluginInnerPanel::bindData(const std::vector<GamePluginPtr>* games) {
    if (games == nullptr)
        return;
    m_giftGames.clear();
    m_interactiveGames.clear();
    for (const GamePluginPtr& g : *games) {
        if (!g)
            continue;
        (g->type() == GamePlugin::TYPE_CMD_GIFT ? m_giftGames : m_interactiveGames).push_back(g);
    }
    // Before the bar has a width this returns early, and barResized() selects the tab later from
    // the lists filled above.
    selectTab(0);
    m_busy->hide();
}

void GamePluginInnerPanel::clearTabs() {
    m_giftGames.clear();
    m_interactiveGames.clear();
    showTiles();
}

void GamePluginInnerPanel::selectTab(int tab) {
    if (!m_selectTab || (tab != 0 && tab != 1))
        return;
    m_selected = tab;
    m_highlightTween->stop();
    m_highlightTween->setDuration(300);
    m_highlightTween->setStartValue(m_selectTab->pos());
    // The highlight is half the bar wide, so on a 400 pixel bar tab 1 puts it at x = 200.
    m_highlightTween->setEndValue(QPoint(m_selectTab->width() * tab, 0));
    m_highlightTween->start();
    for (int i = 0; i < 2; ++i)
        m_tabs[i]->setStyleSheet(i == tab ? QStringLiteral("color: white; background: transparent;")
                                          : QStringLiteral("color: rgba(255,255,255,160); "
                                                           "background: transparent;"));
    showTiles();
}

void GamePluginInnerPanel::showTiles() {
    const auto& list = m_selected == 0 ? m_giftGames : m_interactiveGames;
    for (FnGameItemRenderer* t : m_tiles)
        delete t;
    m_tiles.clear();
    for (const GamePluginPtr& g : list) {
        auto* tile = new FnGameItemRenderer(m_gameGroup, m_scale);
        tile->setData(g);
        m_tiles.push_back(tile);
    }
    layoutTiles();
    // A child made under a parent that is already visible stays hidden until it is shown, so this
    // comes after the tiles are in place.
    for (FnGameItemRenderer* t : m_tiles)
        t->show();
}

void GamePluginInnerPanel::layoutTiles() {
    const int gap = static_cast<int>(std::lround(24 * m_scale));
    const int margin = static_cast<int>(std::lround(28 * m_scale));
    const QSize tile = m_tiles.empty() ? QSize(1, 1) : m_tiles.front()->size();
    const int columns =
        std::max(1, (m_gameGroup->width() - 2 * margin + gap) / (tile.width() + gap));
    // n tiles need n widths but n - 1 gaps, hence the gap added before dividing. At scale 1, with
    // an 800 pixel group and 160 pixel tiles, (800 - 56 + 24) / 184 gives 4 columns. Three tiles
    // then use 3 of them and start at (800 - 480 - 48) / 2 = 136; a further row starts at the same
    // x as the first.
    const int used = std::min<int>(columns, static_cast<int>(m_tiles.size()));
    const int left =
        used <= 0
            ? margin
            : std::max(margin, (m_gameGroup->width() - used * tile.width() - (used - 1) * gap) / 2);
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const int c = static_cast<int>(i) % columns;
        const int r = static_cast<int>(i) / columns;
        m_tiles[i]->move(left + c * (tile.width() + gap), margin + r * (tile.height() + gap));
    }
    m_empty->setGeometry(m_gameGroup->rect());
    m_empty->setVisible(m_tiles.empty() && m_busy->isHidden() && m_selectTab);
}

void GamePluginInnerPanel::barResized() {
    if (m_btnBar->width() <= 0)
        return;
    // One highlight: a new one replaces the old.
    delete m_selectTab;
    // The old highlight is gone by now, and the tween is remade below because it animates one
    // particular widget.
    m_selectTab = new TabHighlight(m_btnBar, m_scale);
    m_selectTab->setGeometry(0, 0, m_btnBar->width() / 2, m_btnBar->height());
    // Keeps the band under the tab labels, which would otherwise be covered by it.
    m_selectTab->lower();
    m_selectTab->show();
    delete m_highlightTween;
    m_highlightTween = new QPropertyAnimation(m_selectTab, "pos", this);
    m_highlightTween->setEasingCurve(QEasingCurve::OutCubic);
    for (int i = 0; i < 2; ++i)
        m_tabs[i]->setGeometry(i * m_btnBar->width() / 2, 0, m_btnBar->width() / 2,
                               m_btnBar->height());
    m_busy->move(m_gameGroup->x() + (m_gameGroup->width() - m_busy->width()) / 2,
                 m_gameGroup->y() + (m_gameGroup->height() - m_busy->height()) / 2);
    m_busy->raise();
    // A resize of the bar puts the selection back on the first tab.
    selectTab(0);
}

bool GamePluginInnerPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_btnBar && event->type() == QEvent::Resize) {
        barResized();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 2; ++i) {
            if (watched == m_tabs[i])
                selectTab(i);
        }
    }
    // The event is only watched, not consumed, so the bar and the labels still handle it
    // themselves.
    return QWidget::eventFilter(watched, event);
}

void GamePluginInnerPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int bar = static_cast<int>(std::lround(BAR_HEIGHT * m_scale));
    // The grid area is placed before the bar, because resizing the bar can run barResized() at
    // once, and that reads the grid area's geometry to centre the spinner.
    m_gameGroup->setGeometry(0, bar, width(), height() - bar);
    m_btnBar->setGeometry(0, 0, width(), bar);
    // Needed when only the height changed: the bar then keeps its size, gets no resize event and
    // lays out nothing.
    layoutTiles();
}

void GamePluginInnerPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_stageHooked)
        return;
    // The search is repeated on later shows until a stage widget is found, then the flag keeps the
    // connection single.
    if (StageWidget* stage = StageWidget::holding(parentWidget())) {
        m_stageHooked = true;
        connect(stage, &StageWidget::leftStage, this, &GamePluginInnerPanel::clearTabs);
    }
}

void GamePluginInnerPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The glow is centred on the line where the grid begins, and the bar is painted over its upper
    // half.
    QRadialGradient glow(QPointF(width() / 2.0, m_gameGroup->y()), std::max(width(), height()));
    glow.setColorAt(0, QColor(0x1C, 0x55, 0x84));
    glow.setColorAt(1, QColor(0x0E, 0x2C, 0x48));
    p.fillRect(rect(), glow);
    p.fillRect(m_btnBar->geometry(), QColor(0x1B, 0x4E, 0x78));
    // The line along the bar's top edge.
    p.fillRect(QRectF(0, 0, width(), 5 * m_scale), QColor(0x1D, 0x6D, 0x99));
}
