/*
 * Tracks a left press until its release and turns a release inside the tile into tap().
 */
#include "item/PressableTile.h"

#include <QMouseEvent>
#include <QPainter>

void PressableTile::paintPressed(QPainter& p) const {
    if (!m_pressed)
        return;
    p.fillRect(rect(), PRESSED_COLOR);
    p.setPen(PRESSED_COLOR);
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect reaches one pixel past the given width and height, hence the
    // -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PressableTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    update();
}

void PressableTile::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed)
        return;
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint()))
        tap();
}
