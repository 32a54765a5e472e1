/*
 * Shared drawing helpers for the skins: colour conversion and tinting, gradients, shadows, gloss,
 * fonts, text, small marks and cached picture loading. The helpers that change pen, brush, font or
 * hints wrap their work in save() and restore(), so callers can mix them with their own drawing
 * and keep their painter settings. Sizes arrive already scaled, except in paintNewMark(), which
 * takes the scale itself.
 */
#include "skins/SkinPainter.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace skinpaint {

// Reads 0xRRGGBB and ignores the top byte, so the result is opaque: 0x3FCC2C becomes 63, 204, 44.
QColor rgb(quint32 value) {
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Moves each channel by the chrome's distance from NEUTRAL_CHROME, so the neutral chrome changes
// nothing. A chrome whose red is 20 below neutral takes a red of 251 to 231; one 10 above would
// give 261, which is clamped to 255. The alpha of c is kept, and an invalid chrome returns c
// untouched.
QColor tint(const QColor& c, const QColor& chrome) {
    if (!chrome.isValid())
        return c;
    const QColor neutral = rgb(NEUTRAL_CHROME);
    auto shift = [](int v, int d) { return std::clamp(v + d, 0, 255); };
    QColor out = QColor::fromRgb(shift(c.red(), chrome.red() - neutral.red()),
                                 shift(c.green(), chrome.green() - neutral.green()),
                                 shift(c.blue(), chrome.blue() - neutral.blue()));
    out.setAlpha(c.alpha());
    return out;
}

void fillGradient(QPainter& p, const QRectF& r, qreal radius, const QColor& top,
                  const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}

void paintShadow(QPainter& p, const QRectF& r, qreal radius, qreal blur, const QPointF& offset,
                 qreal strength) {
    if (blur <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Imitates a blur with stacked translucent rounded rectangles, the widest and faintest first.
    // With blur 3 and strength 0.3 there are three layers: grown by 3 at alpha of about 0.07, by 2
    // at 0.13 and by 1 at 0.2. They add up under the shape and thin out towards the edge.
    const int layers = std::max(2, static_cast<int>(std::ceil(blur)));
    for (int i = layers; i >= 1; --i) {
        const qreal grow = blur * i / layers;
        const qreal alpha = strength * (1.0 - static_cast<qreal>(i - 1) / layers) / layers * 2;
        p.setBrush(QColor(0, 0, 0, std::clamp(static_cast<int>(alpha * 255), 0, 255)));
        const QRectF s = r.translated(offset).adjusted(-grow, -grow, grow, grow);
        p.drawRoundedRect(s, radius + grow, radius + grow);
    }
    p.restore();
}

void paintGloss(QPainter& p, const QRectF& r, qreal radius, qreal alpha) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient fades to nothing at half height, where the clip below also ends, so the gloss
    // has no visible lower edge.
    QLinearGradient g(r.topLeft(), QPointF(r.left(), r.top() + r.height() / 2));
    g.setColorAt(0, QColor(255, 255, 255, static_cast<int>(alpha * 255)));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    QPainterPath path;
    path.addRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
    QPainterPath top;
    top.addRect(QRectF(r.left(), r.top(), r.width(), r.height() / 2));
    p.drawPath(path.intersected(top));
    p.restore();
}

QFont font(qreal pixelSize, bool bold) {
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    // QFont rejects a pixel size of 0 or less, so very small scales are held at 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void paintDownArrow(QPainter& p, const QRectF& r, const QColor& color) {
    // Limits the width by the height so the triangle fits the rectangle: in 20x10 the width is 16
    // and the height 8.8.
    const qreal w = std::min(r.width(), r.height() * 1.6);
    const qreal h = w * 0.55;
    const QPointF c = r.center();
    QPainterPath path;
    path.moveTo(c.x() - w / 2, c.y() - h / 2);
    path.lineTo(c.x() + w / 2, c.y() - h / 2);
    path.lineTo(c.x(), c.y() + h / 2);
    path.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
    p.restore();
}

void paintNewMark(QPainter& p, const QRectF& host, double scale) {
    const qreal h = 15 * scale;
    const qreal w = 19 * scale;
    // Placed flush in the top right corner of the host rectangle, 19x15 at scale 1.
    const QRectF badge(host.right() - w, host.top(), w, h);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintShadow(p, badge, h / 2, 1.5 * scale, QPointF(0, 1 * scale), 0.3);
    fillGradient(p, badge, h / 2, rgb(0xFF5A4E), rgb(0xD81E3A));
    p.setPen(QPen(QColor(255, 255, 255, 230), std::max(1.0, 1.2 * scale)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(badge, h / 2, h / 2);
    p.setFont(font(10 * scale, true));
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, QStringLiteral("新"));
    p.restore();
}

namespace {
bool isSvg(const QString& path) {
    return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}
} // namespace

// Finds the natural size without rendering or decoding the whole picture. An empty path or
// unreadable file gives an invalid QSize.
QSize pictureSize(const QString& path) {
    if (path.isEmpty())
        return {};
    if (isSvg(path)) {
        QSvgRenderer r(path);
        return r.isValid() ? r.defaultSize() : QSize();
    }
    QImageReader reader(path);
    return reader.size();
}

// The size is in logical units and acts as a bounding box, since the aspect ratio is kept. A
// 100x50 picture asked for at 40x40 with dpr 2 becomes 80x40 real pixels, which is 40x20 logical,
// so callers should position it by the size they get back.
QPixmap picture(const QString& path, const QSize& size, qreal dpr) {
    if (path.isEmpty() || size.isEmpty())
        return {};
    // The key holds every input that affects the result; leaving one out would hand back a pixmap
    // of the wrong size or density. A file replaced under the same path keeps its old pixmap until
    // the cache drops it.
    const QString key =
        QStringLiteral("skin:%1:%2x%3@%4").arg(path).arg(size.width()).arg(size.height()).arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QPixmap out;
    if (isSvg(path)) {
        QSvgRenderer r(path);
        // Failures return before the insert and are not cached, so the next call tries the file
        // again.
        if (!r.isValid())
            return {};
        const QSize fit = r.defaultSize().scaled(size, Qt::KeepAspectRatio);
        QImage img(fit * dpr, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        r.render(&p);
        // Painting has to end before the image is converted. The pixel ratio is set only
        // afterwards, so the renderer fills the image in real pixels.
        p.end();
        img.setDevicePixelRatio(dpr);
        out = QPixmap::fromImage(img);
    } else {
        QImage img(path);
        if (img.isNull())
            return {};
        img = img.scaled(size * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        img.setDevicePixelRatio(dpr);
        out = QPixmap::fromImage(img);
    }
    QPixmapCache::insert(key, out);
    return out;
}

void paintWithShadow(QPainter& p, const QPointF& pos, const QPixmap& pixmap, qreal distance) {
    if (pixmap.isNull())
        return;
    if (distance > 0) {
        QImage shadow = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter sp(&shadow);
        // SourceIn keeps the picture's own transparency and replaces its colours, turning the copy
        // into a translucent black silhouette.
        sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        sp.fillRect(shadow.rect(), QColor(0, 0, 0, 110));
        sp.end();
        p.drawImage(pos + QPointF(distance, distance), shadow);
    }
    p.drawPixmap(pos, pixmap);
}

void paintText(QPainter& p, const QRectF& r, const QString& text, const QColor& color,
               qreal shadowDistance, int flags) {
    if (text.isEmpty())
        return;
    // Zero flags stand for centred text.
    const int align = flags ? flags : static_cast<int>(Qt::AlignCenter);
    p.save();
    // The shadow copy goes first so the real text lies on top of it.
    if (shadowDistance > 0) {
        p.setPen(QColor(0, 0, 0, 120));
        p.drawText(r.translated(shadowDistance, shadowDistance), align, text);
    }
    p.setPen(color);
    p.drawText(r, align, text);
    p.restore();
}

} // namespace skinpaint
