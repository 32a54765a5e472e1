/*
 * Paints a drop-down row as shading, separator line and shortened text, with sizes multiplied by
 * the scale given at construction.
 */
#include "item/GiftCountItem.h"

#include "skins/SkinPainter.h"

#include <QPainter>

#include <cmath>

GiftCountItem::GiftCountItem(double scale, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_scale(scale) {}

void GiftCountItem::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    // The view uses one painter for its rows, so pen and font changes must be undone at the end.
    painter->save();
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(r, QColor(0xa8, 0xc6, 0xee));
    painter->setPen(QColor(255, 255, 255, 60));
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    // Light text on the drop-down's dark body, dark text on the selected row.
    painter->setPen(selected ? QColor(0x1b, 0x2a, 0x3a) : QColor(0xf2, 0xf5, 0xf8));
    painter->setFont(skinpaint::font(13 * m_scale));
    // Leaves 8 units free on both sides: at scale 1 a row 200 wide gives the text 184.
    const QString text =
        painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                          r.width() - static_cast<int>(16 * m_scale));
    painter->drawText(r.adjusted(static_cast<int>(8 * m_scale), 0, 0, 0),
                      Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    painter->restore();
}

QSize GiftCountItem::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // At scale 1.5 the hint is 180 by 45.
    const int h = static_cast<int>(std::lround(HEIGHT * m_scale));
    return {h * 4, h};
}
