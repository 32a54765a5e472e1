/*
 * Resolves the host's state to a picture, label colour and shadow distance in look(), then paints
 * three groups over each other: background, label and new mark. The background is either the
 * host's picture or, when that path is empty, a built-in gradient face. Distances in a Look are
 * unscaled; paint() multiplies them by the host's scale once and derives insets, blur and text
 * shadow from the result.
 */
#include "skins/CustomImageButtonSkin.h"

#include "component/CustomImageButton.h"
#include "skins/SkinPainter.h"

#include <QPainter>

#include <cmath>

CustomImageButtonSkin::Look CustomImageButtonSkin::look(const CustomImageButton& host,
                                                        ButtonState state) {
    Look l;
    // The fallback covers only an empty path. If the host's base image is empty too, the picture
    // stays empty and paint() draws the built-in face.
    const auto orUp = [&](const QString& p) { return p.isEmpty() ? host.image() : p; };
    // Used as a factor, so a host without bdistance gets distance 0 in every state.
    const qreal on = host.bdistance() ? 1 : 0;
    switch (state) {
    case ButtonState::Over:
    case ButtonState::OverAndSelected:
        l.picture = host.image();
        l.labelColor = host.labelcolor();
        l.shadowDistance = OVER_DISTANCE * on;
        break;
    case ButtonState::Down:
    case ButtonState::DownAndSelected:
        l.picture = orUp(host.selectimage());
        l.labelColor = host.labeldowncolor();
        l.shadowDistance = DOWN_DISTANCE * on;
        l.pressed = true;
        break;
    case ButtonState::Disabled:
    case ButtonState::DisabledAndSelected:
        l.picture = orUp(host.disableimage());
        l.labelColor = host.labeldisable();
        l.shadowDistance = DISABLED_DISTANCE * on;
        break;
    case ButtonState::Up:
    case ButtonState::UpAndSelected:
        l.picture = host.image();
        l.labelColor = host.labelcolor();
        l.shadowDistance = BASE_DISTANCE * on;
        break;
    }
    return l;
}

void CustomImageButtonSkin::paint(QPainter& p, const CustomImageButton& host) const {
    const ButtonState state = host.currentState();
    const Look l = look(host, state);
    const double s = host.scale();
    const QRectF area = QRectF(host.rect());
    const qreal shadow = l.shadowDistance * s;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    // Background group: the built-in face, drawn only when the host has no picture.
    if (l.picture.isEmpty()) {
        const qreal radius = std::min(area.height() / 2, 8 * s);
        // Leaves space inside the widget for the shadow, and at least 1.5 design units without
        // one. The bottom gets more than the top because the shadow falls downwards: at scale 1 in
        // the up state room is 2, so the face is inset by 2 at the sides, 1 at the top and 3 at
        // the bottom.
        const qreal room = std::max<qreal>(shadow, 1.5 * s);
        const QRectF face = area.adjusted(room, room / 2, -room, -room * 1.5);
        QColor top = skinpaint::rgb(0xFF8A5C);
        QColor bottom = skinpaint::rgb(0xE23E6B);
        if (state == ButtonState::Over) {
            top = skinpaint::rgb(0xFFA177);
            bottom = skinpaint::rgb(0xF0527C);
        } else if (l.pressed) {
            top = skinpaint::rgb(0xC8325A);
            bottom = skinpaint::rgb(0xE8714A);
        } else if (buttonstate::isDisabled(state)) {
            top = skinpaint::rgb(0xB9B4B8);
            bottom = skinpaint::rgb(0x8F8A8E);
        }
        if (shadow > 0)
            skinpaint::paintShadow(p, face, radius, shadow * 1.5, QPointF(0, shadow), 0.3);
        skinpaint::fillGradient(p, face, radius, top, bottom);
        if (!l.pressed)
            skinpaint::paintGloss(p, face, radius, buttonstate::isDisabled(state) ? 0.25 : 0.45);
        // The half-unit inset puts the one-unit outline wholly inside the face.
        p.setPen(QPen(QColor(0, 0, 0, 45), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    } else {
        // The picture gives up the shadow distance on both axes so that picture and shadow fit
        // together: a 100x40 button with shadow 3 asks for at most 97x37. A picture that fails to
        // load comes back null and paints nothing, but the label still follows.
        const QSize box = (area.size() - QSizeF(shadow, shadow)).toSize();
        const QPixmap pm = skinpaint::picture(l.picture, box, p.device()->devicePixelRatioF());
        const QSizeF pmSize = pm.deviceIndependentSize();
        // Centres picture and shadow as one block, so the picture itself sits slightly up and to
        // the left.
        const QPointF at((area.width() - shadow - pmSize.width()) / 2,
                         (area.height() - shadow - pmSize.height()) / 2);
        skinpaint::paintWithShadow(p, at, pm, shadow);
    }

    // Label group.
    if (!host.text().isEmpty()) {
        // The label is centred over the whole button. Without a picture it moves half a design
        // unit down when pressed and half a unit up otherwise, so a press shifts it by one unit in
        // total.
        p.setFont(skinpaint::font(host.fontSize() * s, true));
        QRectF label = area;
        if (l.picture.isEmpty())
            label.translate(0, l.pressed ? 0.5 * s : -0.5 * s);
        // The text shadow is half the button's, but not below 1: at scale 1, over gives 1.5, while
        // down would give 0.5 and is raised to 1.
        skinpaint::paintText(p, label, host.text(), skinpaint::rgb(l.labelColor),
                             host.bdistance() ? std::max<qreal>(1, shadow / 2) : 0);
    }

    // Top group: the new-item mark.
    if (host.bTipNew())
        skinpaint::paintNewMark(p, area, s);
}
