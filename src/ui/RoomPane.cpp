/*
 * Paints a rounded card, then an optional centred hint, then an optional head with a dividing line
 * and a bold caption, using the size and enabled state at that paint. Radii, fonts and offsets
 * follow one factor fixed at construction.
 */
#include "ui/RoomPane.h"

#include "platform/ui/Stage.h"

#include <QPainter>
#include <QPainterPath>

RoomPane::RoomPane(QString caption, QString hint, QWidget* parent, double scale)
    : QWidget(parent)
    , m_caption(std::move(caption))
    , m_hint(std::move(hint))
    , _scaleUI(scale > 0 ? scale : stage::scale()) {}

void RoomPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen straddles its path, so the half-pixel inset keeps the outline inside the
    // widget: a width of 200 gives edges at 0.5 and 199.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(r, 6 * _scaleUI, 6 * _scaleUI);
    p.fillPath(card, isEnabled() ? QColor(0xf7, 0xf4, 0xfb) : QColor(0xdd, 0xda, 0xe2));
    p.setPen(QColor(0xc9, 0xbf, 0xdb));
    p.drawPath(card);
    if (!m_hint.isEmpty()) {
        QFont hint = font();
        hint.setPixelSize(static_cast<int>(13 * _scaleUI));
        p.setFont(hint);
        p.setPen(QColor(0xa8, 0x9f, 0xb8));
        p.drawText(rect(), Qt::AlignCenter, m_hint);
    }
    if (m_caption.isEmpty())
        return;
    const int head = static_cast<int>(30 * _scaleUI);
    p.setPen(QColor(0xe4, 0xdc, 0xf0));
    p.drawLine(QPointF(8 * _scaleUI, head), QPointF(width() - 8 * _scaleUI, head));
    QFont f = font();
    f.setPixelSize(static_cast<int>(14 * _scaleUI));
    f.setBold(true);
    p.setFont(f);
    p.setPen(isEnabled() ? QColor(0x5a, 0x3f, 0x8c) : QColor(0x9a, 0x94, 0xa4));
    p.drawText(QRectF(10 * _scaleUI, 0, width() - 20 * _scaleUI, head),
               Qt::AlignVCenter | Qt::AlignLeft, m_caption);
}
