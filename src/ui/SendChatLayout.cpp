#include "ui/SendChatLayout.h"

#include <QPainter>

SendChatLayout::SendChatLayout(QWidget* parent)
    : QWidget(parent) {}

void SendChatLayout::release() {
    m_released = true;
}

void SendChatLayout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xEE, 0xF1, 0xF5));
    p.setPen(QColor(0xC8, 0xCF, 0xD8));
    p.drawLine(rect().topLeft(), rect().topRight());
    // The text field's outline, where the input bar puts it.
    const int m = std::max(4, height() / 6);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(m, m, width() - 2 * m, height() - 2 * m), 4, 4);
}
