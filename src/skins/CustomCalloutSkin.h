#pragma once

#include <QColor>
#include <QMargins>
#include <QRectF>

class Callout;
class QPainter;

// The skin of the app's pop-overs: a rounded 0x555555 body with a top-to-bottom gradient and a
// drop shadow, an optional arrow pointing at the anchor, and the content laid on it without
// inset, its own background fully transparent and its corners square.
class CustomCalloutSkin {
public:
    struct Settings {
        int contentBackgroundInset = 0;     // none
        quint32 backgroundColor = 0x555555; // style backgroundColor
        qreal contentBackgroundAlpha = 0;   // style contentBackgroundAlpha
        bool dropShadowVisible = true;
        bool useBackgroundGradient = true;
        qreal contentCornerRadius = 0;
        qreal backgroundCornerRadius = 5;
    };

    // Design sizes around the body.
    static constexpr qreal SHADOW_MARGIN = 8;
    static constexpr qreal ARROW_HEIGHT = 9;
    static constexpr qreal ARROW_WIDTH = 18;
    static constexpr qreal FRAME_THICKNESS = 4;

    [[nodiscard]] const Settings& settings() const { return m_settings; }

    // Room the skin needs around the content: shadow, frame and (when shown) the arrow on top.
    [[nodiscard]] static QMargins chrome(double scale, bool arrowVisible);
    // The body (background) and content rectangles inside a callout of the given outer size.
    [[nodiscard]] static QRectF bodyRect(const QRectF& outer, double scale, bool arrowVisible);
    [[nodiscard]] static QRectF contentRect(const QRectF& outer, double scale, bool arrowVisible);

    // arrowX: the arrow tip's x in the callout's coordinates.
    void paint(QPainter& p, const QRectF& outer, double scale, bool arrowVisible,
               qreal arrowX) const;

private:
    Settings m_settings;
};
