/*
 * Computes the geometry of a pop-over and paints it. chrome() works outwards, from the content to
 * the margins it needs, while bodyRect() and contentRect() work inwards from the outer rectangle;
 * they share the same constants, so a change to one has to be matched in the others. paint() joins
 * body and arrow into one path, then lays down shadow, fill, highlight and the optional content
 * backing in that order.
 */
#include "skins/CustomCalloutSkin.h"

#include "skins/SkinPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

// Whole pixels are needed here, so shadow and frame are summed before rounding. At scale 1.5 that
// gives 18 on each side, and the arrow's 13.5 rounds to 14, making the top margin 32.
QMargins CustomCalloutSkin::chrome(double scale, bool arrowVisible) {
    const int m = static_cast<int>(std::lround((SHADOW_MARGIN + FRAME_THICKNESS) * scale));
    const int arrow = arrowVisible ? static_cast<int>(std::lround(ARROW_HEIGHT * scale)) : 0;
    return QMargins(m, m + arrow, m, m);
}

QRectF CustomCalloutSkin::bodyRect(const QRectF& outer, double scale, bool arrowVisible) {
    const qreal m = SHADOW_MARGIN * scale;
    // Rounded the same way as in chrome(), so the body starts below the same arrow height that was
    // reserved.
    const qreal arrow = arrowVisible ? std::round(ARROW_HEIGHT * scale) : 0;
    return outer.adjusted(m, m + arrow, -m, -m);
}

QRectF CustomCalloutSkin::contentRect(const QRectF& outer, double scale, bool arrowVisible) {
    const qreal f = FRAME_THICKNESS * scale;
    return bodyRect(outer, scale, arrowVisible).adjusted(f, f, -f, -f);
}

void CustomCalloutSkin::paint(QPainter& p, const QRectF& outer, double scale, bool arrowVisible,
                              qreal arrowX) const {
    const QRectF body = bodyRect(outer, scale, arrowVisible);
    const qreal r = m_settings.backgroundCornerRadius * scale;
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath shape;
    shape.addRoundedRect(body, r, r);
    if (arrowVisible) {
        const qreal aw = ARROW_WIDTH * scale / 2;
        // Keeps the arrow's base on the straight part of the top edge, clear of the corners.
        // std::clamp needs its low bound not to exceed the high one, so the body must be at least
        // 2 * (r + aw) wide, which is 28 at scale 1 with the default radius.
        const qreal x = std::clamp(arrowX, body.left() + r + aw, body.right() - r - aw);
        QPainterPath arrow;
        // The base sits one unit inside the body so the two shapes overlap and united() yields a
        // single outline with no line between them.
        arrow.moveTo(x - aw, body.top() + 1);
        arrow.lineTo(x, body.top() - std::round(ARROW_HEIGHT * scale));
        arrow.lineTo(x + aw, body.top() + 1);
        arrow.closeSubpath();
        shape = shape.united(arrow);
    }

    if (m_settings.dropShadowVisible) {
        // Runs from the largest, faintest layer (grown by 6, alpha 12) to the smallest, darkest
        // one (grown by 1, alpha 37). The layers overlap, so the shadow deepens towards the body.
        for (int i = 6; i >= 1; --i) {
            const qreal grow = i * scale;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 12 + (6 - i) * 5));
            p.drawRoundedRect(body.translated(0, 2.5 * scale).adjusted(-grow, -grow, grow, grow),
                              r + grow, r + grow);
        }
    }

    const QColor base = skinpaint::rgb(m_settings.backgroundColor);
    if (m_settings.useBackgroundGradient) {
        // Starts at the top of the joined shape, arrow tip included, so the colour runs on from
        // arrow to body without a step.
        QLinearGradient g(QPointF(0, shape.boundingRect().top()), body.bottomLeft());
        g.setColorAt(0, base.lighter(128));
        g.setColorAt(0.45, base);
        g.setColorAt(1, base.darker(118));
        p.setBrush(g);
    } else {
        p.setBrush(base);
    }
    p.setPen(QPen(QColor(0, 0, 0, 110), 1));
    p.drawPath(shape);
    // A faint highlight along the top edge of the body.
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    p.drawLine(QPointF(body.left() + r, body.top() + 1.5),
               QPointF(body.right() - r, body.top() + 1.5));

    if (m_settings.contentBackgroundAlpha > 0) {
        QColor c = Qt::white;
        c.setAlphaF(m_settings.contentBackgroundAlpha);
        const qreal cr = m_settings.contentCornerRadius * scale;
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(contentRect(outer, scale, arrowVisible), cr, cr);
    }
}
