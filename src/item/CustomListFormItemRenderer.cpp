#include "item/CustomListFormItemRenderer.h"

#include "ui/HallArt.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

CustomListFormItemRenderer::CustomListFormItemRenderer(ChildMenuObjectPtr data, double scale,
                                                       QWidget* parent)
    : ListItemRenderer(parent)
    , m_data(std::move(data))
    , m_scale(scale) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(static_cast<int>(40 * scale));
    if (m_data)
        m_data->subscribe(this, [this](const PropertyChange&) { update(); });
}

QSize CustomListFormItemRenderer::sizeHint() const {
    return {static_cast<int>(180 * m_scale), static_cast<int>(40 * m_scale)};
}

void CustomListFormItemRenderer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = m_scale;
    const QRectF r = QRectF(rect()).adjusted(8 * s, 1, -8 * s, -1);
    const bool lit = isSelected();
    if (lit || isDown() || underMouse()) {
        QLinearGradient g(r.topLeft(), r.topRight());
        if (lit) {
            g.setColorAt(0, hallart::kAccent);
            g.setColorAt(1, QColor(0xff, 0x7e, 0x6a));
        } else {
            g.setColorAt(0, QColor(0xf1, 0xf3, 0xf8));
            g.setColorAt(1, QColor(0xf1, 0xf3, 0xf8));
        }
        p.setPen(lit ? Qt::NoPen : QPen(hallart::kLine, borderWeight));
        p.setBrush(g);
        p.drawRoundedRect(r, 8 * s, 8 * s);
    }
    // The decoration: a small rounded square, hollow until selected.
    const double d = 8 * s;
    const QRectF dot(r.left() + 12 * s, r.center().y() - d / 2, d, d);
    p.setPen(QPen(lit ? QColor(Qt::white) : hallart::kAccent, std::max(1.0, 1.6 * s)));
    p.setBrush(lit ? QColor(Qt::white) : Qt::NoBrush);
    p.drawRoundedRect(dot, 2.5 * s, 2.5 * s);

    QFont f = font();
    f.setPixelSize(std::max(9, static_cast<int>(15 * s)));
    f.setBold(lit);
    p.setFont(f);
    p.setPen(lit ? QColor(Qt::white) : hallart::kInk);
    const QRectF text(dot.right() + 10 * s, r.top(), r.width() - (dot.right() - r.left()) - 60 * s,
                      r.height());
    const QString label = m_data ? m_data->label.get() : QString();
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(f).elidedText(label, Qt::ElideRight, text.width()));
    if (m_data && m_data->_curuser > 0) {
        QFont small = font();
        small.setPixelSize(std::max(8, static_cast<int>(12 * s)));
        p.setFont(small);
        p.setPen(lit ? QColor(255, 255, 255, 220) : hallart::kInkSoft);
        p.drawText(QRectF(r.right() - 56 * s, r.top(), 46 * s, r.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(m_data->_curuser));
    }
}
