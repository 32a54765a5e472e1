#pragma once

#include <QWidget>

// The base of the gift, prop and stamp tiles: a press shows the pressed look (the whole tile
// filled with 0xA8C6EE and outlined one pixel in the same colour, both opaque) while the
// pointer holds it down, and a release inside the tile calls tap().
class PressableTile : public QWidget {
    Q_OBJECT
public:
    static inline const QColor PRESSED_COLOR = QColor(0xa8, 0xc6, 0xee);

    using QWidget::QWidget;

    virtual void tap() = 0;
    [[nodiscard]] bool isPressed() const { return m_pressed; }

protected:
    // Paints the pressed look, or nothing while the tile is up.
    void paintPressed(QPainter& p) const;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};
