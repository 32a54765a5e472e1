/*
 * Derives the insets from the border setting in layout(), then fills the background and strokes
 * the border around it.
 */
#include "skins/CustomListSkin.h"

#include <QPainter>

CustomListSkin::Layout CustomListSkin::layout(const Styles& styles) {
    Layout l;
    l.borderShown = styles.borderVisible;
    l.backgroundInset = styles.borderVisible ? 1 : 0;
    l.viewportInset = styles.borderVisible ? 1 : 0;
    l.backgroundAlpha = BACKGROUND_ALPHA;
    return l;
}

void CustomListSkin::paint(QPainter& p, const QRectF& area, const Styles& styles) const {
    const Layout l = layout(styles);
    QColor bg = styles.contentBackgroundColor;
    // Replaces any alpha the style colour carries.
    bg.setAlphaF(l.backgroundAlpha);
    // The border below is centred half a unit in and covers the outermost unit, so this inset
    // keeps the translucent fill from lying under it.
    const qreal in = l.backgroundInset;
    p.fillRect(area.adjusted(in, in, -in, -in), bg);
    if (l.borderShown) {
        QColor border = styles.borderColor;
        border.setAlphaF(styles.borderAlpha);
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}
