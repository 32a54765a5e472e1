#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <functional>

class QPainter;
class QScrollArea;

// The hall's own drawn pictures and colours: the logo, the default room cover, the small icons
// of the tiles, and its plain painted parts. Everything is drawn with QPainter at any size.
namespace hallart {

inline const QColor kNavy{0x1c, 0x27, 0x4a};
inline const QColor kNavyLight{0x2d, 0x3f, 0x72};
inline const QColor kAccent{0xff, 0x4f, 0x7b};
inline const QColor kAccentDeep{0xe0, 0x2f, 0x68};
inline const QColor kPage{0xee, 0xf1, 0xf7};
inline const QColor kInk{0x23, 0x2a, 0x3d};
inline const QColor kInkSoft{0x7a, 0x84, 0x9c};
inline const QColor kLine{0xdd, 0xe2, 0xec};
// The pressed state of a room tile.
inline const QColor kTileDown{0x82, 0x96, 0xaf};

// The word mark with its microphone badge, fitted into r.
void drawLogo(QPainter& p, const QRectF& r, bool onDark = true);
// A cover for a room whose picture has not arrived: a gradient chosen by the seed, with a
// microphone and sound waves.
void drawDefaultCover(QPainter& p, const QRectF& r, quint32 seed);
void drawUserIcon(QPainter& p, const QRectF& r, const QColor& c);
void drawMicIcon(QPainter& p, const QRectF& r, const QColor& c);

// A widget whose whole look is one drawing function, for the hall's plain painted parts.
class Painted final : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QWidget&)>;
    Painted(QWidget* parent, Paint paint)
        : QWidget(parent)
        , m_paint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint m_paint;
};

// A vertical scroller with a thin bar of barWidth pixels, see-through around its content.
[[nodiscard]] QScrollArea* makeScroller(QWidget* parent, int barWidth, bool widgetResizable);

} // namespace hallart
