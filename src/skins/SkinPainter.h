#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// Drawing helpers shared by every skin, so that all controls have the same gradients, shadows,
// marks and type.
namespace skinpaint {

// 0xRRGGBB as an opaque colour.
[[nodiscard]] QColor rgb(quint32 value);

// The neutral chrome colour: tinting with it changes nothing.
inline constexpr quint32 NEUTRAL_CHROME = 0xCCCCCC;
// Shifts every channel of c by the chrome colour's distance from the neutral grey, which is how a
// control's chrome colour tints its skin.
[[nodiscard]] QColor tint(const QColor& c, const QColor& chrome);

// A rounded rectangle filled with a vertical two-stop gradient.
void fillGradient(QPainter& p, const QRectF& r, qreal radius, const QColor& top,
                  const QColor& bottom);
// A soft shadow under a rounded rectangle: layers of growing size and falling alpha.
void paintShadow(QPainter& p, const QRectF& r, qreal radius, qreal blur, const QPointF& offset,
                 qreal strength = 0.35);
// A thin light line along the top inner edge, the gloss of a raised face.
void paintGloss(QPainter& p, const QRectF& r, qreal radius, qreal alpha = 0.55);

// The app's type at a pixel size (design size times scale).
[[nodiscard]] QFont font(qreal pixelSize, bool bold = false);

// A solid triangle pointing down, centred in r.
void paintDownArrow(QPainter& p, const QRectF& r, const QColor& color);

// The new-item mark: a red badge with "新" at the top right corner of host.
void paintNewMark(QPainter& p, const QRectF& host, double scale);

// A picture from a resource or file path rendered to fit inside size, keeping its proportions;
// SVG pictures are drawn at that size, others scaled smoothly. Cached. A null pixmap when the
// path is empty or unreadable.
[[nodiscard]] QPixmap picture(const QString& path, const QSize& size, qreal dpr = 1.0);
// The picture's own size (an SVG's default size), or an invalid size.
[[nodiscard]] QSize pictureSize(const QString& path);

// Draws pixmap at pos with a shadow of the same shape, offset by distance down and right.
void paintWithShadow(QPainter& p, const QPointF& pos, const QPixmap& pixmap, qreal distance);
// Draws text centred in r with a one-line shadow offset by distance (nothing when 0).
void paintText(QPainter& p, const QRectF& r, const QString& text, const QColor& color,
               qreal shadowDistance = 0, int flags = 0);

} // namespace skinpaint
