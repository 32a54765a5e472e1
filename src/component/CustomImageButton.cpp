/*
 * Holds the pictures, label colours and flags of a button that its skin member paints. Each
 * property setter stores its value and goes through changed, which asks for a new layout as well
 * as a repaint, while tipNew only repaints because the mark takes no part in sizeHint.
 */
#include "component/CustomImageButton.h"

#include "skins/SkinPainter.h"
#include "utils/ScreenScale.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

CustomImageButton::CustomImageButton(QWidget* parent, double scale)
    : SkinnedButton(parent)
    , m_scale(scale < 0 ? screenscale::current() : scale) {
    setCursor(Qt::PointingHandCursor);
}

void CustomImageButton::changed() {
    updateGeometry();
    update();
}

void CustomImageButton::setImage(const QString& v) {
    m_image = v;
    changed();
}
void CustomImageButton::setSelectimage(const QString& v) {
    m_selectimage = v;
    changed();
}
void CustomImageButton::setDisableimage(const QString& v) {
    m_disableimage = v;
    changed();
}
void CustomImageButton::setLabelcolor(quint32 v) {
    m_labelcolor = v;
    changed();
}
void CustomImageButton::setLabeldowncolor(quint32 v) {
    m_labeldowncolor = v;
    changed();
}
void CustomImageButton::setLabeldisable(quint32 v) {
    m_labeldisable = v;
    changed();
}
void CustomImageButton::setFontSize(quint32 v) {
    m_fontSize = v;
    changed();
}
void CustomImageButton::setBdistance(bool v) {
    m_bdistance = v;
    changed();
}

void CustomImageButton::tipNew() {
    if (m_bTipNew)
        return;
    m_bTipNew = true;
    update();
    Q_EMIT bTipNewChanged();
}

QSize CustomImageButton::sizeHint() const {
    // Only the up picture counts: 100 by 40 at scale 1.5 gives 150 by 60. Without a valid picture
    // size the label decides, so text 50 wide at scale 1.25 gives 90 by 45.
    const QSize own = skinpaint::pictureSize(m_image);
    if (own.isValid())
        return QSize(static_cast<int>(std::lround(own.width() * m_scale)),
                     static_cast<int>(std::lround(own.height() * m_scale)));
    const QFontMetrics fm(skinpaint::font(m_fontSize * m_scale, true));
    return QSize(fm.horizontalAdvance(text()) + static_cast<int>(32 * m_scale),
                 static_cast<int>(std::lround(36 * m_scale)));
}

void CustomImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_skin.paint(p, *this);
}
