/*
 * Sizes a checkable tab button from its label and a scale fixed at construction, and leaves the
 * drawing to the skin member, to which paintEvent hands the button itself.
 */
#include "component/CustomButtonBarButton.h"

#include "skins/SkinPainter.h"
#include "utils/ScreenScale.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

CustomButtonBarButton::CustomButtonBarButton(const QString& label, QWidget* parent, double scale)
    : SkinnedButton(parent)
    , m_scale(scale < 0 ? screenscale::current() : scale) {
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(minimumSizeHint());
}

void CustomButtonBarButton::tipNew() {
    if (m_bTipNew)
        return;
    m_bTipNew = true;
    update();
    Q_EMIT bTipNewChanged();
}

void CustomButtonBarButton::setChromeColor(const QColor& c) {
    m_chrome = c;
    update();
}

QSize CustomButtonBarButton::minimumSizeHint() const {
    // Rounded to whole pixels: a MIN_WIDTH of 21 at scale 1.5 is 31.5 and gives 32.
    const int side = static_cast<int>(std::lround(CustomButtonBarButtonSkin::MIN_WIDTH * m_scale));
    return QSize(side, side);
}

QSize CustomButtonBarButton::sizeHint() const {
    const QFontMetrics fm(skinpaint::font(CustomButtonBarButtonSkin::FONT_SIZE * m_scale, true));
    // The label is measured in the already scaled font, so only the padding is multiplied here: a
    // label 40 wide at scale 1.5 gives 76 by 45.
    const int w = fm.horizontalAdvance(text()) + static_cast<int>(std::lround(24 * m_scale));
    const int h = static_cast<int>(std::lround(30 * m_scale));
    return QSize(w, h).expandedTo(minimumSizeHint());
}

void CustomButtonBarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_skin.paint(p, *this);
}
