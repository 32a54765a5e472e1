/*
 * Draws the hall's logo, icons and default cover from proportions of the target rectangle, so they
 * scale with it. The two icon functions work in a centred square, and drawLogo() and
 * drawDefaultCover() both use drawMicIcon() for their microphone. These four save and restore the
 * painter, so the caller's pen, brush and font survive. Painted passes its paint event to a stored
 * function, and makeScroller() sets up a styled scroll area.
 */
#include "ui/HallArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace hallart {

// Sets no render hint of its own; both callers here switch antialiasing on first.
void drawMicIcon(QPainter& p, const QRectF& r, const QColor& c) {
    p.save();
    const double s = std::min(r.width(), r.height());
    // Top left of the largest centred square: in a rectangle 100 by 60, s is 60 and the square
    // starts 20 from the left edge.
    const QPointF o(r.center().x() - s / 2, r.center().y() - s / 2);
    QPainterPath head;
    head.addRoundedRect(QRectF(o.x() + s * 0.34, o.y() + s * 0.06, s * 0.32, s * 0.52), s * 0.16,
                        s * 0.16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(head);
    QPen pen(c, std::max(1.0, s * 0.07), Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock, so 200 to
    // 340 degrees is the cradle below the head. Its lowest point is at 0.2 + 0.52 = 0.72, where
    // the stem begins.
    p.drawArc(QRectF(o.x() + s * 0.22, o.y() + s * 0.2, s * 0.56, s * 0.52), 200 * 16, 140 * 16);
    p.drawLine(QPointF(o.x() + s * 0.5, o.y() + s * 0.72),
               QPointF(o.x() + s * 0.5, o.y() + s * 0.9));
    p.drawLine(QPointF(o.x() + s * 0.34, o.y() + s * 0.92),
               QPointF(o.x() + s * 0.66, o.y() + s * 0.92));
    p.restore();
}

void drawLogo(QPainter& p, const QRectF& r, bool onDark) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double h = r.height();
    const QRectF badge(r.left(), r.top(), h, h);
    QLinearGradient g(badge.topLeft(), badge.bottomRight());
    g.setColorAt(0, kAccent);
    g.setColorAt(1, QColor(0xff, 0x9a, 0x4d));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(badge, h * 0.28, h * 0.28);
    drawMicIcon(p, badge.adjusted(h * 0.18, h * 0.16, -h * 0.18, -h * 0.12), Qt::white);
    QFont f;
    f.setBold(true);
    // The size starts at 8 or more because QFont accepts only pixel sizes above zero; the loop
    // below stops at 8 too.
    f.setPixelSize(std::max(8, static_cast<int>(h * 0.78)));
    f.setLetterSpacing(QFont::PercentageSpacing, 104);
    // The badge takes one height and the gap a quarter: in a logo 160 by 40 the word starts at 50
    // and has 110 left.
    const QRectF text(badge.right() + h * 0.25, r.top(), r.width() - h * 1.25, h);
    const QString mark = QStringLiteral("Lorimo");
    // The word keeps to the space given, however the font's letters run.
    while (f.pixelSize() > 8 && QFontMetricsF(f).horizontalAdvance(mark) > text.width())
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(onDark ? QColor(Qt::white) : kNavy);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, mark);
    p.restore();
}

void drawDefaultCover(QPainter& p, const QRectF& r, quint32 seed) {
    static const QColor kPairs[][2] = {
        {QColor(0x5b, 0x6c, 0xf0), QColor(0x9b, 0x5c, 0xe8)},
        {QColor(0xff, 0x6b, 0x8b), QColor(0xff, 0xa0, 0x5c)},
        {QColor(0x1f, 0xb5, 0xa8), QColor(0x3e, 0x8e, 0xe6)},
        {QColor(0xf2, 0x8a, 0x3a), QColor(0xe8, 0x4e, 0x6a)},
        {QColor(0x3b, 0x4c, 0x8c), QColor(0x6f, 0x8f, 0xe8)},
    };
    // The divisor must match the number of rows in kPairs. A given seed keeps its colours; seed 7
    // takes row 2.
    const auto& pair = kPairs[seed % 5];
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, pair[0]);
    g.setColorAt(1, pair[1]);
    p.fillRect(r, g);
    // Sound waves around a microphone.
    const double s = std::min(r.width(), r.height());
    const QPointF c = r.center();
    QColor wave(255, 255, 255, 70);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        p.setPen(QPen(wave, std::max(1.0, s * 0.025)));
        // The radii are 0.28, 0.38 and 0.48 of s, so even the widest wave stays inside the shorter
        // side.
        const double rr = s * (0.18 + 0.1 * i);
        // The first arc spans 40 degrees either side of three o'clock, the second does the same
        // around nine o'clock.
        p.drawArc(QRectF(c.x() - rr, c.y() - rr, rr * 2, rr * 2), -40 * 16, 80 * 16);
        p.drawArc(QRectF(c.x() - rr, c.y() - rr, rr * 2, rr * 2), 140 * 16, 80 * 16);
    }
    drawMicIcon(p, QRectF(c.x() - s * 0.22, c.y() - s * 0.24, s * 0.44, s * 0.48),
                QColor(255, 255, 255, 215));
    p.restore();
}

void drawUserIcon(QPainter& p, const QRectF& r, const QColor& c) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const double s = std::min(r.width(), r.height());
    const QPointF o(r.center().x() - s / 2, r.center().y() - s / 2);
    p.drawEllipse(QRectF(o.x() + s * 0.3, o.y() + s * 0.05, s * 0.4, s * 0.4));
    QPainterPath body;
    body.moveTo(o.x() + s * 0.08, o.y() + s * 0.95);
    // With both control points at 0.5 the curve peaks at about 0.61 of s, which leaves a gap below
    // the head, whose lower edge is at 0.45.
    body.cubicTo(o.x() + s * 0.1, o.y() + s * 0.5, o.x() + s * 0.9, o.y() + s * 0.5,
                 o.x() + s * 0.92, o.y() + s * 0.95);
    body.closeSubpath();
    p.drawPath(body);
    p.restore();
}

void Painted::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Calling an empty std::function would throw, so a widget made without one just paints
    // nothing.
    if (m_paint)
        m_paint(p, *this);
}

QScrollArea* makeScroller(QWidget* parent, int barWidth, bool widgetResizable) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(widgetResizable);
    // The content widget is a child of the viewport, hence the two-step selector. The radius is
    // half the bar's width in whole pixels, so a bar of 7 gets 3.
    scroll->setStyleSheet(
        QStringLiteral(
            "QScrollArea{background:transparent;} "
            "QScrollArea>QWidget>QWidget{background:transparent;}"
            "QScrollBar:vertical{background:transparent;width:%1px;margin:4px 0;}"
            "QScrollBar::handle:vertical{background:#c8cedb;border-radius:%2px;min-height:24px;}"
            "QScrollBar::add-line,QScrollBar::sub-line{height:0;}"
            "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}")
            .arg(barWidth)
            .arg(barWidth / 2));
    return scroll;
}

} // namespace hallart
