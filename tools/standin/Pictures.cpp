/*
 * Paints small pictures with QPainter and returns them as encoded image bytes. roomCover and icon
 * are the entry points: each paints a fresh QImage, ends the painter and passes the image to
 * encode or encodeGif. The number passed in picks colours and shapes by plain arithmetic, with no
 * random source and no state kept between calls. The face and gift helpers use fixed coordinates
 * for a 48 x 48 canvas, so a change of icon size has to reach into them as well.
 */
#include "standin/Pictures.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace standin::pictures {
namespace {

// A quality of -1 leaves the choice to Qt's image writer; the stamps rely on that, while the
// covers ask for 85.
QByteArray encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A still GIF of the image: colours on a 6 x 6 x 6 cube, the transparent pixels on an index of
// their own, and LZW codes kept at 9 bits by a clear code every 250 pixels (no compression, which
// is fine for icons this small). The gift and prop panes play GIFs only.
QByteArray encodeGif(const QImage& source) {
    // The icons are painted with premultiplied alpha; converting first restores the full colour of
    // half-transparent edge pixels before they are matched to the table.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    constexpr int kTransparent = 216;
    QByteArray out("GIF89a");
    auto u16 = [&out](int v) {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    };
    u16(image.width());
    u16(image.height());
    out.append(char(0xF7)); // global colour table of 256 entries
    out.append(char(0));
    out.append(char(0));
    // Entry 36r + 6g + b holds the levels r, g, b (0..5) times 51, which spans 0..255. The header
    // promises 256 entries, so 216..255 must be written too; they are black.
    for (int i = 0; i < 256; ++i) {
        const int r = i < 216 ? (i / 36) * 51 : 0, g = i < 216 ? ((i / 6) % 6) * 51 : 0,
                  b = i < 216 ? (i % 6) * 51 : 0;
        out.append(char(r));
        out.append(char(g));
        out.append(char(b));
    }
    // The length is passed because the block contains zero bytes, where a plain C string would
    // end.
    out.append("\x21\xF9\x04\x01\x00\x00", 6); // graphic control: a transparent index
    out.append(char(kTransparent));
    out.append(char(0));
    out.append(char(0x2C)); // image descriptor
    u16(0);
    u16(0);
    u16(image.width());
    u16(image.height());
    out.append(char(0));
    out.append(char(8)); // LZW minimum code size

    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto code = [&](int c) {
        // Codes are packed lowest bit first. At most 7 bits are left over from the code before, so
        // 9 more always fit in the 32-bit buffer.
        bits |= quint32(c) << count;
        count += 9;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    int run = 0;
    code(256);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            // GIF has no partial transparency, so alpha is cut at 128. Each channel is rounded to
            // its nearest level: 200 gives (1000 + 127) / 255 = 4, shown as 204. Pure red becomes
            // 5 * 36 = 180.
            const int index = qAlpha(px) < 128
                                  ? kTransparent
                                  : (qRed(px) * 5 + 127) / 255 * 36 +
                                        (qGreen(px) * 5 + 127) / 255 * 6 + (qBlue(px) * 5 + 127) / 255;
            // A decoder adds a table entry for each code after the first, starting at 258, and
            // would switch to 10-bit codes at 512. After 250 pixels it has reached only 506, so
            // the clear code comes in time; a limit much higher would break the fixed width.
            if (run == 250) {
                code(256);
                run = 0;
            }
            code(index);
            ++run;
        }
    }
    code(257);
    if (count > 0)
        data.append(char(bits & 0xFF));
    // Image data travels in sub-blocks of at most 255 bytes, each led by its length, and a zero
    // length ends them. A 48 x 48 icon needs 2304 pixel codes, 10 clear codes and one end code:
    // 2315 * 9 bits, or 2605 bytes in 11 blocks.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - at);
        out.append(char(n));
        out.append(data.constData() + at, n);
    }
    out.append(char(0));
    out.append(char(0x3B));
    return out;
}

// 47 shares no factor with 360, so neighbouring numbers land far apart on the colour wheel and
// hues repeat only after 360 numbers. For example, 8 gives 376 % 360 = 16.
QColor hueOf(quint32 n, int saturation = 150, int value = 220) {
    return QColor::fromHsv(int((n * 47) % 360), saturation, value);
}

void drawMicrophone(QPainter& p, QPointF centre, double h) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    const QRectF head(centre.x() - h * 0.18, centre.y() - h * 0.5, h * 0.36, h * 0.6);
    p.drawRoundedRect(head, h * 0.18, h * 0.18);
    QPen stand(QColor(255, 255, 255, 230), h * 0.07, Qt::SolidLine, Qt::RoundCap);
    p.setPen(stand);
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 200 to
    // 340 degrees is the lower bow that cradles the head.
    p.drawArc(QRectF(centre.x() - h * 0.3, centre.y() - h * 0.35, h * 0.6, h * 0.6), 200 * 16,
              140 * 16);
    p.drawLine(QPointF(centre.x(), centre.y() + h * 0.25),
               QPointF(centre.x(), centre.y() + h * 0.45));
    p.drawLine(QPointF(centre.x() - h * 0.15, centre.y() + h * 0.45),
               QPointF(centre.x() + h * 0.15, centre.y() + h * 0.45));
}

QPolygonF star(QPointF centre, double outer, double inner) {
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        // Starts straight up, since y grows downwards, and turns 36 degrees a step; even steps are
        // the tips and odd ones the notches.
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        points << QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    }
    return points;
}

void drawFace(QPainter& p, int n) {
    p.setPen(QPen(QColor(0x9a, 0x6a, 0x00), 2));
    p.setBrush(QColor(0xff, 0xd2, 0x3f));
    p.drawEllipse(QRectF(4, 4, 40, 40));
    p.setBrush(QColor(0x40, 0x30, 0x10));
    p.setPen(Qt::NoPen);
    // Eyes, mouth and blush follow the remainders by 3, 4 and 5, so a face repeats only after 60
    // numbers. Number 9 has the smallest eyes, a frown and a blush.
    const double eye = 3 + n % 3;
    p.drawEllipse(QPointF(17, 19), eye / 2 + 1, eye);
    p.drawEllipse(QPointF(31, 19), eye / 2 + 1, eye);
    p.setPen(QPen(QColor(0x40, 0x30, 0x10), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF mouth(14, 22, 20, 14);
    switch (n % 4) {
    case 0:
        p.drawArc(mouth, 200 * 16, 140 * 16); // smile
        break;
    case 1:
        p.drawArc(mouth.translated(0, 8), 20 * 16, 140 * 16); // frown
        break;
    case 2:
        p.drawEllipse(QRectF(20, 29, 8, 8)); // surprise
        break;
    default:
        p.drawLine(QPointF(17, 33), QPointF(31, 33));
        break;
    }
    if (n % 5 == 4) { // blush
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 120, 120, 140));
        p.drawEllipse(QPointF(12, 28), 4, 2.5);
        p.drawEllipse(QPointF(36, 28), 4, 2.5);
    }
}

void drawGift(QPainter& p, int n, bool prop) {
    // The offset of 7 keeps a gift and a prop of the same number apart in colour: number 1 gives
    // hue 141 for the gift and 110 for the prop.
    const QColor body = hueOf(quint32(n) * 3 + (prop ? 7 : 0), 170, 230);
    p.setPen(QPen(body.darker(150), 1.5));
    p.setBrush(body);
    if (prop) {
        // A flower: five petals round a centre.
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2 * std::numbers::pi / 5;
            p.drawEllipse(QPointF(24 + 10 * std::cos(a), 22 + 10 * std::sin(a)), 8, 8);
        }
        // Painted after the petals so that it covers the place where they overlap.
        p.setBrush(QColor(0xff, 0xe0, 0x60));
        p.drawEllipse(QPointF(24, 22), 6, 6);
        p.setPen(QPen(QColor(0x3c, 0x9a, 0x3c), 3));
        p.drawLine(QPointF(24, 30), QPointF(24, 45));
        return;
    }
    p.drawRect(QRectF(8, 20, 32, 24));
    p.drawRect(QRectF(5, 13, 38, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRect(QRectF(21, 13, 6, 31));
    p.setPen(QPen(QColor(255, 255, 255, 220), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(14, 5, 10, 9));
    p.drawEllipse(QRectF(24, 5, 10, 9));
}

} // namespace

QByteArray roomCover(quint32 roomId) {
    QImage image(120, 80, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 120, 80);
    g.setColorAt(0, hueOf(roomId, 140, 235));
    g.setColorAt(1, hueOf(roomId + 3, 200, 150));
    p.fillRect(image.rect(), g);
    // Light circles for a stage glow.
    p.setPen(Qt::NoPen);
    // Two bits of the room number, starting at bit i, choose a radius of 10, 16, 22 or 28; the
    // centres stay within x 12..111 and y 10..69.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(255, 255, 255, 28 + 10 * i));
        const double r = 10 + ((roomId >> i) % 4) * 6;
        p.drawEllipse(QPointF(12 + ((roomId * (i + 3)) % 100), 10 + ((roomId * (i + 5)) % 60)), r,
                      r);
    }
    drawMicrophone(p, QPointF(36, 42), 50);
    p.setPen(QColor(255, 255, 255));
    QFont f = p.font();
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    // The last three digits, padded with zeros, tell the covers apart by eye: room 200025 shows
    // 025.
    p.drawText(QRectF(58, 48, 58, 26), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(roomId % 1000).rightJustified(3, QLatin1Char('0')));
    p.end();
    return encode(image, "JPG", 85);
}

QByteArray icon(Icon kind, int number) {
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the canvas must be cleared before anything is
    // painted on it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case Icon::Stamp: {
        const QColor c = hueOf(quint32(number) * 5, 190, 235);
        p.setPen(QPen(c.darker(160), 2));
        p.setBrush(c);
        p.drawPolygon(star(QPointF(24, 25), 21, 9));
        break;
    }
    case Icon::Emotion:
        drawFace(p, number);
        break;
    case Icon::Gift:
        drawGift(p, number, false);
        break;
    case Icon::Prop:
        drawGift(p, number, true);
        break;
    }
    // The painter has to let go of the image before it is encoded.
    p.end();
    if (kind != Icon::Stamp)
        return encodeGif(image);
    return encode(image, "PNG");
}

} // namespace standin::pictures
