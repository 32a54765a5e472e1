#include "ui/ChatFrame.h"

ChatFrame::ChatFrame(QWidget* parent, double scale)
    : RoomPane({}, {}, parent, scale) {}

#include <QPainter>
#include <QTime>

void ChatFrame::InsertWaring(const QString& text) {
    m_notices << QStringLiteral("(%1)").arg(
                     QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))) +
                     QString::fromUtf8("【系统消息:") + text + QString::fromUtf8("】");
    update();
}

void ChatFrame::paintEvent(QPaintEvent* event) {
    RoomPane::paintEvent(event);
    QPainter p(this);
    QFont f = font();
    f.setPixelSize(static_cast<int>(14 * scale()));
    p.setFont(f);
    p.setPen(QColor(0xd0, 0x10, 0x10));
    const int line = static_cast<int>(22 * scale());
    int y = static_cast<int>(8 * scale());
    for (const QString& n : m_notices) {
        p.drawText(QRect(static_cast<int>(10 * scale()), y, width() - 20, line),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, n);
        y += line;
    }
}
