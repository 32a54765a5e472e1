/*
 * Paints a list in two layers: event() draws the skin on the outer widget, and the rows are drawn
 * on a transparent viewport above it. The setters write to one shared m_styles; border visibility
 * also goes through layoutPass(), because the viewport's inset depends on it. Disabling the list
 * fades skin and rows together through one opacity effect.
 */
#include "component/SkinnedListView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScrollBar>

SkinnedListView::SkinnedListView(QWidget* parent)
    : QListView(parent)
    , m_opacity(new QGraphicsOpacityEffect(this)) {
    setFrameShape(QFrame::NoFrame);
    // A touch list: a tap selects a row without a keyboard focus frame around it.
    setFocusPolicy(Qt::NoFocus);
    setMinimumWidth(CustomListSkin::MIN_WIDTH);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    // The effect stays installed but switched off, so an enabled list is drawn directly;
    // changeEvent() switches it on when the state's alpha is below 1.
    m_opacity->setEnabled(false);
    setGraphicsEffect(m_opacity);
    // A slim rounded scroller that floats over the rows' right edge.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:6px;background:transparent;margin:2px 1px 2px 0;}"
        "QScrollBar::handle:vertical{background:rgba(40,40,48,110);border-radius:2px;"
        "min-height:18px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"));
    layoutPass();
}

void SkinnedListView::setBorderVisible(bool visible) {
    m_styles.borderVisible = visible;
    layoutPass();
}

void SkinnedListView::setBorderColor(const QColor& c) {
    m_styles.borderColor = c;
    update();
}

void SkinnedListView::setBorderAlpha(qreal a) {
    m_styles.borderAlpha = a;
    update();
}

void SkinnedListView::setContentBackgroundColor(const QColor& c) {
    m_styles.contentBackgroundColor = c;
    update();
}

CustomListSkin::State SkinnedListView::skinState() const {
    return isEnabled() ? CustomListSkin::State::Normal : CustomListSkin::State::Disabled;
}

qreal SkinnedListView::drawnAlpha() const {
    // A disabled effect still holds an opacity value, Qt's default being 0.7, so that value counts
    // just while the effect is on.
    return m_opacity->isEnabled() ? m_opacity->opacity() : 1.0;
}

void SkinnedListView::layoutPass() {
    const auto l = CustomListSkin::layout(m_styles);
    const int in = l.viewportInset;
    // This runs from resize and layout events, and setting margins lays out the scroll area again,
    // so equal margins are left alone.
    if (viewportMargins() != QMargins(in, in, in, in))
        setViewportMargins(in, in, in, in);
    update();
}

bool SkinnedListView::event(QEvent* e) {
    // Returning here keeps the base class from painting its frame over the skin. The rows are
    // unaffected, since the viewport's paint events arrive through viewportEvent().
    if (e->type() == QEvent::Paint) {
        QPainter p(this);
        m_skin.paint(p, QRectF(rect()), m_styles);
        return true;
    }
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Resize)
        layoutPass();
    return QListView::event(e);
}

void SkinnedListView::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) {
        const qreal a = CustomListSkin::alpha(skinState());
        m_opacity->setOpacity(a);
        m_opacity->setEnabled(a < 1.0);
    }
    QListView::changeEvent(e);
}
