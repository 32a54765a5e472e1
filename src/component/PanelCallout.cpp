/*
 * openAt() scales the design body size, adds the skin's chrome, decides whether the arrow fits and
 * stores the arrow's place for paintEvent(). relayout() derives the content area from the same
 * scale and arrow flag, so content and skin agree. setBodySize() stores the size without resizing
 * anything, so a new size takes effect at the next openAt().
 */
#include "component/PanelCallout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

PanelCallout::PanelCallout(QWidget* host, double scale)
    : QWidget(host)
    , m_scale(scale > 0 ? scale : 1)
    , m_contentArea(new QWidget(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

int PanelCallout::px(double design) const {
    return static_cast<int>(std::lround(design * m_scale));
}

void PanelCallout::setBodySize(const QSize& designSize) {
    m_body = designSize;
}

void PanelCallout::openAt(QWidget* anchor) {
    m_anchor = anchor;
    QWidget* host = parentWidget();
    const QSize body(px(m_body.width()), px(m_body.height()));
    const QSize host_size = host ? host->size() : body;
    // Under the anchor when it fits; otherwise as low as the host allows, without the arrow,
    // which would no longer touch the anchor.
    QPoint tip(host_size.width() / 2, 0);
    if (anchor && host)
        tip = anchor->mapTo(host, QPoint(anchor->width() / 2, anchor->height()));
    m_arrow = true;
    QSize outer = body.grownBy(CustomCalloutSkin::chrome(m_scale, true));
    const int shadow = static_cast<int>(CustomCalloutSkin::SHADOW_MARGIN * m_scale);
    int top = tip.y() - shadow;
    if (top + outer.height() > host_size.height()) {
        m_arrow = false;
        outer = body.grownBy(CustomCalloutSkin::chrome(m_scale, false));
        top = std::max(0, host_size.height() - outer.height());
    }
    // Centred on the tip, then pushed inside the host: with a host 400 wide, an outer width of 320
    // and the tip at 380, 220 is clamped to 80 and the arrow lands at 300. The inner max keeps the
    // clamp's upper bound from going below 0 when the callout is wider than the host.
    int left =
        std::clamp(tip.x() - outer.width() / 2, 0, std::max(0, host_size.width() - outer.width()));
    m_arrowX = tip.x() - left;
    setGeometry(QRect(QPoint(left, top), outer));
    // An unchanged size brings no resize event, yet the arrow flag may have changed, so the
    // content is laid out here explicitly.
    relayout();
    m_open = true;
    show();
    raise();
    update();
}

void PanelCallout::closeCallout() {
    if (!m_open)
        return;
    // Cleared before the signal, so a slot that calls closeCallout() again returns at once and
    // closed() is emitted once per opening.
    m_open = false;
    hide();
    Q_EMIT closed();
}

void PanelCallout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal arrowX = m_arrowX < 0 ? width() / 2.0 : m_arrowX;
    m_skin.paint(p, QRectF(rect()), m_scale, m_arrow, arrowX);
}

void PanelCallout::resizeEvent(QResizeEvent*) {
    relayout();
}

void PanelCallout::relayout() {
    m_contentArea->setGeometry(
        CustomCalloutSkin::contentRect(QRectF(QPoint(0, 0), size()), m_scale, m_arrow)
            .toAlignedRect());
    layoutContent();
}
