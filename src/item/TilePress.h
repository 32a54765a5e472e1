#pragma once

#include <QPainter>
#include <QRect>

// The pressed look of the gift, prop and stamp tiles: the whole tile filled with 0xA8C6EE and
// outlined one pixel in the same colour, both opaque; nothing while the tile is up.
namespace tilepress {

inline void paint(QPainter& p, const QRect& r, bool pressed) {
    if (!pressed)
        return;
    const QColor c(0xa8, 0xc6, 0xee);
    p.fillRect(r, c);
    p.setPen(c);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace tilepress
