#include "item/ColorItem.h"

#include "utils/ScreenScale.h"

#include <QPainter>

#include <cctype>
#include <cmath>

ColorItem::ColorItem(QObject* parent, double scale)
    : QStyledItemDelegate(parent)
    , m_scale(scale < 0 ? screenscale::current() : scale) {}

QColor ColorItem::colorOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() != 8 ||
        !(t.startsWith(QStringLiteral("0x")) || t.startsWith(QStringLiteral("0X"))))
        return Qt::black;
    for (int i = 2; i < t.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(t[i].toLatin1())) || t[i].unicode() > 0x7F)
            return Qt::black;
    }
    const uint value = QStringView(t).mid(2).toUInt(nullptr, 16);
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

void ColorItem::paint(QPainter* painter, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const {
    const QColor c = colorOf(index.data(Qt::DisplayRole).toString());
    const QRectF r = QRectF(option.rect);
    painter->save();
    painter->fillRect(r, c);
    if (option.state & QStyle::State_Selected) {
        painter->setRenderHint(QPainter::Antialiasing);
        const qreal w = std::max(2.0, 2.5 * m_scale);
        painter->setPen(QPen(QColor(0, 0, 0, 120), w + 2));
        painter->drawRect(r.adjusted(w, w, -w, -w));
        painter->setPen(QPen(Qt::white, w));
        painter->drawRect(r.adjusted(w, w, -w, -w));
    }
    painter->restore();
}

QSize ColorItem::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), static_cast<int>(std::lround(HEIGHT * m_scale)));
}
