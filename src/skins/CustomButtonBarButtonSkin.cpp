/*
 * Turns a tab's button state into a Look through a fixed table, then paints that Look in layers:
 * strip, face, gloss line, embossed text, label and finally the new mark. Later layers cover
 * earlier ones, so the order of the drawing calls matters. Strip, corner, gap and font sizes are
 * multiplied by the host's scale, while pen widths and the one-unit emboss shift stay fixed. The
 * painter is not saved or restored, so its opacity, pen, brush and font are left changed for
 * whoever draws next.
 */
#include "skins/CustomButtonBarButtonSkin.h"

#include "component/CustomButtonBarButton.h"
#include "skins/SkinPainter.h"

#include <QPainter>
#include <QPainterPath>

using skinpaint::rgb;

// There is no default case: a state added to the enum without a case here would keep invalid
// QColors for the label and the face.
CustomButtonBarButtonSkin::Look CustomButtonBarButtonSkin::look(ButtonState state) {
    Look l;
    l.alpha = 1;
    l.frame = rgb(0x3FCC2C);
    switch (state) {
    case ButtonState::Up:
    case ButtonState::Disabled:
        l.solidFill = rgb(0x4A4A4A);
        l.gradientTop = rgb(0xFBFBFB);
        l.gradientBottom = rgb(0xDADADA);
        break;
    case ButtonState::Over:
        l.solidFill = rgb(0x2E2E2E);
        l.gradientTop = rgb(0xFFFFFF);
        l.gradientBottom = rgb(0xE9E9E9);
        break;
    // Pressed looks run from dark to light, the reverse of the raised ones, which together with
    // the dropped gloss line makes the face read as pushed in.
    case ButtonState::Down:
        l.solidFill = rgb(0x2E2E2E);
        l.gradientTop = rgb(0xCFCFCF);
        l.gradientBottom = rgb(0xE4E4E4);
        l.sunk = true;
        break;
    case ButtonState::UpAndSelected:
        l.solidFill = rgb(0xFFFFFF);
        l.gradientTop = rgb(0x8FDA6C);
        l.gradientBottom = rgb(0x34BE22);
        break;
    case ButtonState::OverAndSelected:
        l.solidFill = rgb(0xFFFFFF);
        l.gradientTop = rgb(0xA8E68A);
        l.gradientBottom = rgb(0x47D233);
        break;
    case ButtonState::DownAndSelected:
        l.solidFill = rgb(0xFFFFFF);
        l.gradientTop = rgb(0x2FA81F);
        l.gradientBottom = rgb(0x6CCB50);
        l.sunk = true;
        break;
    case ButtonState::DisabledAndSelected:
        l.solidFill = rgb(0xFFFFFF);
        l.gradientTop = rgb(0x9AE179);
        l.gradientBottom = rgb(0x3FCC2C);
        break;
    }
    return l;
}

void CustomButtonBarButtonSkin::paint(QPainter& p, const CustomButtonBarButton& host) const {
    const ButtonState state = host.currentState();
    const Look l = look(state);
    const double s = host.scale();
    const QColor chrome = host.chromeColor();
    const QRectF area = QRectF(host.rect());
    const qreal frameH = TAB_FRAME_HEIGHT * s;
    const qreal r = CORNER_RADIUS * s;
    const qreal gap = 1.0 * s;
    p.setOpacity(l.alpha);
    p.setRenderHint(QPainter::Antialiasing);

    // The frame strip the tabs stand on.
    const QRectF frame(area.left(), area.bottom() - frameH, area.width(), frameH);
    QLinearGradient fg(frame.topLeft(), frame.bottomLeft());
    fg.setColorAt(0, skinpaint::tint(l.frame.lighter(112), chrome));
    fg.setColorAt(1, skinpaint::tint(l.frame.darker(108), chrome));
    p.fillRect(frame, fg);

    // The face: rounded top corners only, so it sits on the strip.
    const QRectF face(area.left() + gap, area.top() + gap, area.width() - 2 * gap,
                      area.height() - frameH - gap + r);
    // The face reaches r below the top of the strip, and the clip cuts it off exactly there, which
    // removes the bottom rounding and leaves square lower corners. At scale 1 and height 40 the
    // face spans 1 to 37 and the clip ends at 35.
    QPainterPath path;
    path.addRoundedRect(face, r, r);
    QPainterPath clip;
    clip.addRect(QRectF(area.left(), area.top(), area.width(), area.height() - frameH));
    path = path.intersected(clip);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, skinpaint::tint(l.gradientTop, chrome));
    g.setColorAt(1, skinpaint::tint(l.gradientBottom, chrome));
    p.setPen(QPen(
        skinpaint::tint(buttonstate::isSelected(state) ? rgb(0x2E9E1F) : rgb(0xB5B5B5), chrome),
        1));
    p.setBrush(g);
    p.drawPath(path);
    // The gloss line stops r short of each side to stay off the rounded corners.
    if (!l.sunk) {
        p.setPen(QPen(QColor(255, 255, 255, 150), 1));
        p.drawLine(QPointF(face.left() + r, face.top() + 1),
                   QPointF(face.right() - r, face.top() + 1));
    }

    // Two labels: the embossed one, then the solid fill.
    const QRectF label(face.left(), face.top(), face.width(), area.height() - frameH - gap);
    p.setFont(skinpaint::font(FONT_SIZE * s, buttonstate::isSelected(state)));
    // On a selected tab the emboss is a dark green copy one unit above the label, otherwise a
    // white copy one unit below. It has to be drawn before the label, which then covers all but
    // its edge.
    const QColor emboss =
        buttonstate::isSelected(state) ? QColor(0, 80, 0, 90) : QColor(255, 255, 255, 200);
    p.setPen(emboss);
    p.drawText(label.translated(0, buttonstate::isSelected(state) ? -1 : 1), Qt::AlignCenter,
               host.text());
    p.setPen(l.solidFill);
    p.drawText(label, Qt::AlignCenter, host.text());

    if (host.bTipNew())
        skinpaint::paintNewMark(p, face, s);
}
