// The drawing of the three callout-button skins.
#include "component/CustomCalloutButton.h"
#include "skins/ColorCalloutButtonSkin.h"
#include "skins/CustomCalloutButtonSkin.h"
#include "skins/EmotionCalloutButtonSkin.h"
#include "skins/SkinPainter.h"

#include <QPainter>

#include <cmath>

namespace {

// Rounds to the nearest whole pixel, halves away from zero: 7 at scale 1.5 is 10.5 and gives 11.
int px(double design, double scale) {
    return static_cast<int>(std::lround(design * scale));
}

// The box shared by the text and colour pickers: border, glossy face, separator line, arrow.
// Returns the face's rectangle left of the separator.
QRectF paintPickerBox(QPainter& p, const QRectF& area, double s, const QColor& chrome,
                      qreal arrowArea) {
    const qreal r = CustomCalloutButtonSkin::RADIUS * s;
    // The half pixels centre the one-pixel border on whole pixels; the extra pixel at the bottom
    // leaves room for the shadow, which is shifted down. A 100 by 30 area gives a box from (0.5,
    // 0.5) to (99.5, 28.5).
    const QRectF box = area.adjusted(0.5, 0.5, -0.5, -1.5);
    const QColor face = chrome.isValid() ? chrome : skinpaint::rgb(0xF6F6F6);
    p.setRenderHint(QPainter::Antialiasing);
    skinpaint::paintShadow(p, box, r, 1.2 * s, QPointF(0, 1 * s), 0.22);
    skinpaint::fillGradient(p, box, r, face.lighter(108), face.darker(112));
    skinpaint::paintGloss(p, box, r, 0.6);
    p.setPen(QPen(face.darker(150), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, r, r);
    // The line between the face and the arrow.
    const qreal lineX = box.right() - arrowArea;
    p.setPen(QPen(face.darker(135), 1));
    p.drawLine(QPointF(lineX, box.top() + 5 * s), QPointF(lineX, box.bottom() - 5 * s));
    // A translucent white line one pixel to the right of the dark one makes the separator look
    // engraved.
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.drawLine(QPointF(lineX + 1, box.top() + 5 * s), QPointF(lineX + 1, box.bottom() - 5 * s));
    const QRectF arrow(lineX + 1, box.top(), arrowArea - 1, box.height());
    // Cutting 30% of the arrow area from both sides keeps the arrow off the separator and the
    // border: an area of 20 leaves 19 - 6 - 6 = 7 pixels.
    skinpaint::paintDownArrow(p, arrow.adjusted(arrowArea * 0.3, 0, -arrowArea * 0.3, 0),
                              face.darker(260));
    return QRectF(box.left(), box.top(), lineX - box.left(), box.height());
}

} // namespace

void CustomCalloutButtonSkin::paint(QPainter& p, const CustomCalloutButton& host,
                                    ButtonState) const {
    const double s = host.scale();
    const QRectF face = paintPickerBox(p, QRectF(host.rect()), s, m_chromeColor, ARROW_AREA * s);
    // The right side gets half of this padding, because the separator already sets the text apart.
    // With x_space 2 at scale 1 the text starts 10 pixels into the face and ends 5 before the
    // line.
    const qreal pad = (8 + host.x_space()) * s;
    p.setFont(skinpaint::font(FONT_SIZE * s));
    const QColor text = m_color.isValid() ? m_color : skinpaint::rgb(0x333333);
    const QRectF label = face.adjusted(pad, host.y_space() * s, -pad / 2, -host.y_space() * s);
    // Measured with the painter's own font, set just above, so the cut matches what is drawn.
    const QString elided = QFontMetrics(p.font()).elidedText(host.text(), Qt::ElideRight,
                                                             static_cast<int>(label.width()));
    skinpaint::paintText(p, label, elided, text, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

QSize CustomCalloutButtonSkin::sizeHint(const CustomCalloutButton& host) const {
    const double s = host.scale();
    const QFontMetrics fm(skinpaint::font(FONT_SIZE * s));
    // Reserves a full padding on both sides although paint halves the right one. With x_space 2 at
    // scale 1 that is 20 against 15, which also covers the pixel lost to the box edges, so text at
    // this width is not elided.
    const int w = fm.horizontalAdvance(host.text()) + px(16 + 2.0 * host.x_space() + ARROW_AREA, s);
    // Short or empty text still gets 70 design units, which is 105 pixels at scale 1.5.
    return QSize(std::max(w, px(70, s)), px(HEIGHT + 2.0 * host.y_space(), s));
}

Callout* CustomCalloutButtonSkin::createDropDown(CustomCalloutButton& host) {
    // The drop-down is given the host's scale as it is at this moment.
    return new CustomCalloutButtonSkinInnerClass0(&host, host.scale(), this);
}

void ColorCalloutButtonSkin::paint(QPainter& p, const CustomCalloutButton& host,
                                   ButtonState) const {
    const double s = host.scale();
    // The arrow takes three quarters of the text picker's arrow area, leaving more of the face for
    // the swatch.
    const qreal arrowArea = CustomCalloutButtonSkin::ARROW_AREA * s * 0.75;
    const QRectF face =
        paintPickerBox(p, QRectF(host.rect()), s, skinpaint::rgb(0xF6F6F6), arrowArea);
    // Two solid fills: the white backing and the chosen colour.
    const qreal inset = (5 + host.y_space()) * s;
    // y_space shrinks the backing on all four sides, x_space only moves its left edge. With both 0
    // at scale 1 the insets are 5 on the left, top and bottom and about 3.3 on the right.
    const QRectF backing = face.adjusted(inset + host.x_space() * s, inset, -inset / 1.5, -inset);
    p.setPen(QPen(skinpaint::rgb(0x9A9A9A), 1));
    p.setBrush(Qt::white);
    p.drawRect(backing);
    // Until a valid colour is set, the swatch shows black.
    const QColor swatch = m_chromeColor.isValid() ? m_chromeColor : QColor(Qt::black);
    p.setPen(Qt::NoPen);
    p.setBrush(swatch);
    // The 2-unit inset leaves the white backing visible as a frame, so a dark or grey colour still
    // stands out.
    p.drawRect(backing.adjusted(2 * s, 2 * s, -2 * s, -2 * s));
}

QSize ColorCalloutButtonSkin::sizeHint(const CustomCalloutButton& host) const {
    const double s = host.scale();
    return QSize(px(WIDTH + 2.0 * host.x_space(), s), px(HEIGHT + 2.0 * host.y_space(), s));
}

Callout* ColorCalloutButtonSkin::createDropDown(CustomCalloutButton& host) {
    return new ColorCalloutButtonSkinInnerClass0(&host, host.scale(), this);
}

void EmotionCalloutButtonSkin::paint(QPainter& p, const CustomCalloutButton& host,
                                     ButtonState) const {
    const QSize box = host.size();
    const QPixmap pm = skinpaint::picture(icon1a, box, p.device()->devicePixelRatioF());
    // Centring needs logical units: a pixmap 64 pixels wide at device ratio 2 counts as 32, so in
    // a 48-wide button it starts at 8.
    const QSizeF size = pm.deviceIndependentSize();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), pm);
}

QSize EmotionCalloutButtonSkin::sizeHint(const CustomCalloutButton& host) const {
    // A fixed square: the host's text and spacing do not affect it.
    return QSize(px(SIZE, host.scale()), px(SIZE, host.scale()));
}

Callout* EmotionCalloutButtonSkin::createDropDown(CustomCalloutButton& host) {
    return new EmotionCalloutButtonSkinInnerClass0(&host, host.scale(), this);
}
