/*
 * Places a popup next to an anchor and fits the caller's widget inside the skin's frame.
 * openBelow() sizes the window, picks its position and side, and records m_above and m_arrowX;
 * layoutContent() and paintEvent() then read these so that content and frame agree. Closing only
 * hides the window, so it can be opened again, and hideEvent() reports the end however it came
 * about.
 */
#include "component/Callout.h"

#include "utils/ScreenScale.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

Callout::Callout(QWidget* owner, double scale)
    : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_scale(scale < 0 ? screenscale::current() : scale) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFrameShape(QFrame::NoFrame);
}

Callout::~Callout() = default;

void Callout::setContent(QWidget* content) {
    if (m_content == content)
        return;
    // The old content is hidden only while it is still a child here; a widget that has since been
    // given another parent is left alone.
    if (m_content && m_content->parent() == this)
        m_content->hide();
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        // The content's own background is fully transparent on the callout's body.
        m_content->setAutoFillBackground(m_skin.settings().contentBackgroundAlpha > 0);
        // setParent() hides a widget, so it has to be shown again explicitly.
        m_content->show();
    }
    layoutContent();
    update();
}

void Callout::setArrowVisible(bool visible) {
    m_arrow = visible;
    layoutContent();
    update();
}

QSize Callout::sizeHint() const {
    // The maximum is applied last, so it wins over both the hint and the minimum.
    const QSize inner = m_content ? m_content->sizeHint()
                                        .expandedTo(m_content->minimumSize())
                                        .boundedTo(m_content->maximumSize())
                                  : QSize(80, 40) * m_scale;
    return inner.grownBy(CustomCalloutSkin::chrome(m_scale, m_arrow));
}

void Callout::openBelow(QWidget* anchor) {
    resize(sizeHint());
    QPoint at = anchor ? anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()))
                       : QPoint(width() / 2, 0);
    // The arrow's tip (or the body's top) touches the anchor's bottom edge.
    const int tipFromTop = static_cast<int>(CustomCalloutSkin::SHADOW_MARGIN * m_scale);
    QRect geo(QPoint(at.x() - width() / 2, at.y() - tipFromTop), size());
    const QScreen* screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    m_above = false;
    if (screen) {
        const QRect avail = screen->availableGeometry();
        if (geo.right() > avail.right())
            geo.moveRight(avail.right());
        // The left edge is checked after the right one, so a callout wider than the screen keeps
        // its left side visible.
        if (geo.left() < avail.left())
            geo.moveLeft(avail.left());
        if (anchor && geo.bottom() > avail.bottom()) {
            const int anchorTop = anchor->mapToGlobal(QPoint(0, 0)).y();
            // It moves above only if it fits there: with the anchor's top at 1000, height 300 and
            // tipFromTop 8, the test value is 708. Otherwise it stays below, even past the
            // screen's foot.
            if (anchorTop - height() + tipFromTop >= avail.top()) {
                geo.moveBottom(anchorTop + tipFromTop);
                m_above = true;
            }
        }
    }
    // Measured after the clamping, so the arrow still points at the anchor: a centre at 1900 and
    // width 200 on a screen ending at 1919 moves the left edge from 1800 to 1720, and the arrow
    // from 100 to 180.
    m_arrowX = at.x() - geo.left();
    setGeometry(geo);
    // The size may be unchanged, in which case no resize event comes, yet m_above may have changed
    // the content's place.
    layoutContent();
    show();
    update();
}

void Callout::close() {
    hide();
}

void Callout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal arrowX = m_arrowX < 0 ? width() / 2.0 : m_arrowX;
    m_skin.paint(p, QRectF(rect()), m_scale, m_arrow && !m_above, arrowX);
}

void Callout::resizeEvent(QResizeEvent* event) {
    layoutContent();
    QFrame::resizeEvent(event);
}

void Callout::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

void Callout::layoutContent() {
    if (!m_content)
        return;
    m_content->setGeometry(
        CustomCalloutSkin::contentRect(QRectF(rect()), m_scale, m_arrow && !m_above)
            .toAlignedRect());
}
