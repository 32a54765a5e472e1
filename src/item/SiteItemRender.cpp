/*
 * Draws one city row by hand and reports its tap. The constructor ties the row to its data and to
 * the clicked signal of its base class. A property change only asks for a repaint, and
 * paintEvent() reads the name and the selected flag afresh, so no copy of them can go stale here.
 */
#include "item/SiteItemRender.h"

#include "event/SiteEvent.h"
#include "platform/ui/Stage.h"
#include "ui/HallArt.h"

#include <QPainter>

SiteItemRender::SiteItemRender(SiteItemPtr data, int index, QWidget* parent)
    : ListItemRenderer(parent)
    , m_data(std::move(data))
    , m_index(index) {
    _scaleUI = stage::scale();
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(static_cast<int>(36 * _scaleUI));
    if (m_data)
        m_data->subscribe(this, [this](const PropertyChange&) { update(); });
    connect(this, &ListItemRenderer::clicked, this, &SiteItemRender::tap);
}

QSize SiteItemRender::sizeHint() const {
    return {static_cast<int>(100 * _scaleUI), static_cast<int>(36 * _scaleUI)};
}

void SiteItemRender::tap() {
    if (!m_data)
        return;
    SiteEvent e(SiteEvent::SITE_LIST_CLICK, m_data->domain, m_data->city_name, m_index);
    SiteEvent::dispatcher().dispatchEvent(e);
}

void SiteItemRender::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Fully transparent over the whole row, so a tap anywhere on it counts.
    p.fillRect(rect(), QColor(0, 0, 0, 0));
    const double s = _scaleUI;
    const bool selected = m_data && m_data->isSelected;
    const QRectF r = QRectF(rect()).adjusted(4 * s, 2 * s, -4 * s, -2 * s);
    // Selection wins over press and hover: a selected row keeps its pink fill in either state.
    if (selected || isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(selected ? QColor(0xff, 0xec, 0xf1) : QColor(0xf2, 0xf4, 0xf8));
        p.drawRoundedRect(r, 6 * s, 6 * s);
    }
    QFont f = font();
    // The size never drops below 9 pixels: at scale 0.5 the computed 7 is raised to 9.
    f.setPixelSize(std::max(9, static_cast<int>(14 * s)));
    f.setBold(selected);
    p.setFont(f);
    p.setPen(selected ? hallart::kAccentDeep : hallart::kInk);
    // The check mark spans 11 to 21 units from the right edge of r, so the 24 kept free here hold
    // the name clear of it. They are kept in unselected rows too, so the room for the name does
    // not change with selection.
    const QRectF text = r.adjusted(10 * s, 0, -24 * s, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(f).elidedText(m_data ? m_data->city_name.get() : QString(),
                                           Qt::ElideRight, text.width()));
    if (selected) {
        QPen pen(hallart::kAccent, std::max(1.5, 2.2 * s), Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        p.setPen(pen);
        const double cx = r.right() - 16 * s;
        const double cy = r.center().y();
        p.drawPolyline(QPolygonF({QPointF(cx - 5 * s, cy), QPointF(cx - 1.5 * s, cy + 3.5 * s),
                                  QPointF(cx + 5 * s, cy - 4 * s)}));
    }
}
