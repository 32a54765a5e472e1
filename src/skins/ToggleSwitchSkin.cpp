/*
 * Paints a toggle switch from its state and scale, back to front: track, label, then thumb, so the
 * thumb and its shadow lie over the rest. Selection swaps the colours and mirrors the layout.
 * paint() neither saves nor restores the painter, so the opacity, pen, brush and font it sets stay
 * in force for the caller.
 */
#include "skins/ToggleSwitchSkin.h"

#include "component/ToggleSwitch.h"
#include "skins/SkinPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

ToggleSwitchSkin::~ToggleSwitchSkin() = default;

void ToggleSwitchSkin::paint(QPainter& p, const ToggleSwitch& host) const {
    const double s = host.scale();
    const ButtonState state = host.currentState();
    const bool on = buttonstate::isSelected(state);
    p.setRenderHint(QPainter::Antialiasing);
    if (buttonstate::isDisabled(state))
        p.setOpacity(0.5);
    // The insets are fixed pixels, not scaled, and keep the outline inside the widget. A 76 by 30
    // host gives a 74 by 27 track with end radius 13.5 and, at scale 1, a thumb 25 wide.
    const QRectF area = QRectF(host.rect()).adjusted(1, 1, -1, -2);
    const qreal r = area.height() / 2;

    // The track, sunk into the surface.
    QPainterPath track;
    track.addRoundedRect(area, r, r);
    QLinearGradient tg(area.topLeft(), area.bottomLeft());
    if (on) {
        tg.setColorAt(0, skinpaint::rgb(0x1F6FCB));
        tg.setColorAt(1, skinpaint::rgb(0x4DA3F5));
    } else {
        tg.setColorAt(0, skinpaint::rgb(0xC9CAD2));
        tg.setColorAt(1, skinpaint::rgb(0xEDEEF2));
    }
    p.setPen(QPen(on ? skinpaint::rgb(0x1A5CA8) : skinpaint::rgb(0xA4A6B0), 1));
    p.setBrush(tg);
    p.drawPath(track);
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.drawLine(QPointF(area.left() + r, area.top() + 1.5),
               QPointF(area.right() - r, area.top() + 1.5));

    // The label on the free side.
    const qreal thumbD = area.height() - 2 * s;
    const QRectF freeSide =
        on ? QRectF(area.left(), area.top(), area.width() - thumbD, area.height())
           : QRectF(area.left() + thumbD, area.top(), area.width() - thumbD, area.height());
    p.setFont(skinpaint::font(FONT_SIZE * s, true));
    skinpaint::paintText(p, freeSide, label(on), on ? QColor(Qt::white) : skinpaint::rgb(0x555A66),
                         on ? 1 : 0);

    // The thumb.
    const qreal x = on ? area.right() - thumbD - 1 * s : area.left() + 1 * s;
    const QRectF thumb(x, area.top() + 1 * s, thumbD, thumbD);
    skinpaint::paintShadow(p, thumb, thumbD / 2, 1.5 * s, QPointF(0, 1 * s), 0.3);
    QRadialGradient g(thumb.center() - QPointF(thumbD * 0.15, thumbD * 0.2), thumbD * 0.7);
    const bool pressed = state == ButtonState::Down || state == ButtonState::DownAndSelected;
    g.setColorAt(0, QColor(0xFFFFFF));
    g.setColorAt(1, pressed ? skinpaint::rgb(0xC8CAD2) : skinpaint::rgb(0xDCDDE3));
    p.setPen(QPen(skinpaint::rgb(0x9C9EA8), 1));
    p.setBrush(g);
    p.drawEllipse(thumb);
}
