/*
 * Paints two small widgets by hand: a two-state switch whose checked flag picks the knob's side
 * and colours, and a picture whose mood, fixed at construction, picks the tint and the extra
 * marks. The switch works in widget pixels taken from its own rect, while the picture is drawn on
 * a 100 by 100 grid that is scaled and centred first.
 */
#include "views/EntryWidgets.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

GenderSwitch::GenderSwitch(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setChecked(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize GenderSwitch::sizeHint() const {
    return {140, 48};
}

void GenderSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 keeps the 1.5 wide outline inside the widget. At 140 by 48 the track is 138
    // by 46 and its radius 23.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = r.height() / 2;
    QPainterPath track;
    track.addRoundedRect(r, radius, radius);
    p.fillPath(track, QColor(0xee, 0xe8, 0xfa));
    p.setPen(QPen(QColor(0xc9, 0xb8, 0xee), 1.5));
    p.drawPath(track);
    // The knob covers the chosen half.
    const bool male = isChecked();
    // The knob stays 3 pixels off the track's edge: at 140 wide it runs from x 4 to 70 on the
    // left, or from 70 to 136 on the right.
    const QRectF knob =
        male ? QRectF(r.left() + 3, r.top() + 3, r.width() / 2 - 3, r.height() - 6)
             : QRectF(r.center().x(), r.top() + 3, r.width() / 2 - 3, r.height() - 6);
    QPainterPath k;
    k.addRoundedRect(knob, knob.height() / 2, knob.height() / 2);
    p.fillPath(k, male ? QColor(0x4f, 0x8c, 0xf7) : QColor(0xf0, 0x55, 0x9f));
    QFont f = font();
    f.setPixelSize(std::max(10, static_cast<int>(r.height() * 0.42)));
    f.setBold(true);
    p.setFont(f);
    const QRectF left(r.left(), r.top(), r.width() / 2, r.height());
    const QRectF right(r.center().x(), r.top(), r.width() / 2, r.height());
    p.setPen(male ? Qt::white : QColor(0x8a, 0x7b, 0xab));
    p.drawText(left, Qt::AlignCenter, QStringLiteral("男"));
    p.setPen(male ? QColor(0x8a, 0x7b, 0xab) : Qt::white);
    p.drawText(right, Qt::AlignCenter, QStringLiteral("女"));
}

EntryPicture::EntryPicture(Mood mood, QWidget* parent)
    : QWidget(parent)
    , m_mood(mood) {}

void EntryPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale: 200 by 120 gives s = 1.2 and a shift of (40, 0). The shift
    // must precede the scale, as it is in widget pixels.
    const double s = std::min(width(), height()) / 100.0;
    p.translate((width() - 100 * s) / 2, (height() - 100 * s) / 2);
    p.scale(s, s);
    // Halo.
    QRadialGradient halo(50, 50, 50);
    const QColor tint = m_mood == Mood::Failed     ? QColor(0xff, 0x7a, 0x7a)
                        : m_mood == Mood::Password ? QColor(0xff, 0xc8, 0x5a)
                                                   : QColor(0xb0, 0x8c, 0xff);
    QColor inner = tint;
    inner.setAlpha(110);
    QColor outer = tint;
    outer.setAlpha(0);
    halo.setColorAt(0, inner);
    halo.setColorAt(1, outer);
    p.fillRect(QRectF(0, 0, 100, 100), halo);
    // Microphone head and handle.
    QLinearGradient body(38, 18, 62, 58);
    body.setColorAt(0, QColor(0xff, 0xff, 0xff));
    body.setColorAt(1, QColor(0xe0, 0xd4, 0xff));
    QPainterPath head;
    head.addRoundedRect(QRectF(39, 18, 22, 38), 11, 11);
    p.fillPath(head, body);
    p.setPen(QPen(QColor(0x7b, 0x3f, 0xe4), 2.2, Qt::SolidLine, Qt::RoundCap));
    // y takes 28, 34 and 40, which gives three bars.
    for (double y = 28; y <= 44; y += 6)
        p.drawLine(QPointF(43, y), QPointF(57, y));
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
    // this is the lower half.
    p.drawArc(QRectF(32, 34, 36, 32), 180 * 16, 180 * 16);
    p.drawLine(QPointF(50, 66), QPointF(50, 78));
    p.drawLine(QPointF(41, 80), QPointF(59, 80));
    // Sound waves, or the outcome's sign.
    if (m_mood == Mood::Connecting) {
        p.setPen(QPen(QColor(0xf0, 0x8c, 0xc8), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(22, 22, 56, 40), 30 * 16, -60 * 16 + 0);
        p.drawArc(QRectF(22, 22, 56, 40), 150 * 16, 60 * 16);
        p.drawArc(QRectF(12, 14, 76, 56), 35 * 16, -70 * 16);
        p.drawArc(QRectF(12, 14, 76, 56), 145 * 16, 70 * 16);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawEllipse(QPointF(72, 70), 12, 12);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        // A line and a dot form an exclamation mark; the other branch draws a padlock.
        if (m_mood == Mood::Failed) {
            p.drawLine(QPointF(72, 63), QPointF(72, 71));
            p.drawPoint(QPointF(72, 76.5));
        } else {
            p.drawRoundedRect(QRectF(66.5, 68, 11, 8), 1.5, 1.5);
            p.drawArc(QRectF(68.5, 62, 7, 10), 0, 180 * 16);
        }
    }
}
