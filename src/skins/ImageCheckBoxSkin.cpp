/*
 * Takes over the drawing of an existing QCheckBox through an event filter, while clicks, keys and
 * the checked state stay with the box. Enter and leave events set the hover flag, which
 * currentState() combines with the box's own enabled, down and checked flags; each paint event
 * then maps that state to a picture and offset.
 */
#include "skins/ImageCheckBoxSkin.h"

#include "skins/SkinPainter.h"
#include "utils/ScreenScale.h"

#include <QCheckBox>
#include <QEvent>
#include <QPainter>

#include <cmath>

ImageCheckBoxSkin::Look ImageCheckBoxSkin::look(ButtonState state) {
    Look l;
    l.picture = buttonstate::isSelected(state) ? check_select : check_unselect;
    if (state == ButtonState::Over)
        l.offset = QPoint(1, 1);
    return l;
}

// A negative scale means the current screen scale. The skin becomes a child of the box and is
// deleted with it. Attaching a second skin would hide the first, since the filter installed last
// runs first and consumes the paint event.
ImageCheckBoxSkin* ImageCheckBoxSkin::attach(QCheckBox* box, double scale) {
    return new ImageCheckBoxSkin(box, scale < 0 ? screenscale::current() : scale);
}

ImageCheckBoxSkin::ImageCheckBoxSkin(QCheckBox* box, double scale)
    : QObject(box)
    , m_box(box)
    , m_scale(scale) {
    box->setAttribute(Qt::WA_Hover);
    box->setCursor(Qt::PointingHandCursor);
    box->setFont(skinpaint::font(FONT_SIZE * scale));
    const QFontMetrics fm(box->font());
    const int pic = static_cast<int>(std::lround(PICTURE_SIZE * scale));
    // The extra 1 leaves space for the hover offset, so at scale 1 the minimum is 30 plus the text
    // width, and at least 23 high. The text is measured only here, so it should be set on the box
    // before attaching.
    box->setMinimumSize(pic + 1 + static_cast<int>(std::lround(GAP * scale)) +
                            fm.horizontalAdvance(box->text()) + 2,
                        std::max(pic + 1, fm.height()));
    box->installEventFilter(this);
    box->update();
}

ButtonState ImageCheckBoxSkin::currentState() const {
    return buttonstate::of(m_box->isEnabled(), m_box->isDown(), m_over, m_box->isChecked());
}

void ImageCheckBoxSkin::setLabelColor(const QColor& c) {
    m_labelColor = c;
    m_box->update();
}

bool ImageCheckBoxSkin::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_box)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        m_over = true;
        m_box->update();
        break;
    case QEvent::Leave:
        m_over = false;
        m_box->update();
        break;
    // Returning true stops the event, so the box's own drawing doesn't run over this one. Hover
    // events are only observed and still reach the box.
    case QEvent::Paint:
        paint();
        return true;
    default:
        break;
    }
    return false;
}

// Must run only while the box handles a paint event, since Qt allows a QPainter on a widget only
// then.
void ImageCheckBoxSkin::paint() {
    QPainter p(m_box);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const ButtonState state = currentState();
    const Look l = look(state);
    const int pic = static_cast<int>(std::lround(PICTURE_SIZE * m_scale));
    const QPixmap pm =
        skinpaint::picture(l.picture, QSize(pic, pic), p.device()->devicePixelRatioF());
    const qreal y = (m_box->height() - pic) / 2.0;
    // Set before both drawing calls, so picture and label fade together.
    if (buttonstate::isDisabled(state))
        p.setOpacity(0.5);
    p.drawPixmap(QPointF(l.offset.x(), y + l.offset.y()), pm);
    // The label's start ignores the hover offset, so only the picture moves; at scale 1 it begins
    // at x = 27.
    const QRectF label(pic + GAP * m_scale, 0, m_box->width() - pic - GAP * m_scale,
                       m_box->height());
    p.setFont(m_box->font());
    skinpaint::paintText(p, label, m_box->text(), m_labelColor, 0,
                         Qt::AlignLeft | Qt::AlignVCenter);
}
