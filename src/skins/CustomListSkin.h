#pragma once

#include <QColor>

class QPainter;
class QRectF;

// The skin of lists placed in layout (SkinnedListView): a background in the content background
// colour, always at alpha 0.6, and a border in borderColor / borderAlpha. On every layout pass
// borderVisible decides the insets: with a border the background and the scroller's viewport
// are inset by 1 on every side, without one by 0. The whole list draws at alpha 0.5 while
// disabled.
class CustomListSkin {
public:
    static constexpr int MIN_WIDTH = 112;
    static constexpr qreal BACKGROUND_ALPHA = 0.6;

    enum class State { Normal, Disabled };
    [[nodiscard]] static qreal alpha(State state) { return state == State::Disabled ? 0.5 : 1.0; }

    struct Styles {
        bool borderVisible = true;
        QColor borderColor = QColor(0x8E8E99);
        qreal borderAlpha = 1.0;
        QColor contentBackgroundColor = QColor(0xFFFFFF);
    };

    struct Layout {
        bool borderShown = true;
        int backgroundInset = 1;
        int viewportInset = 1;
        qreal backgroundAlpha = BACKGROUND_ALPHA;
    };
    [[nodiscard]] static Layout layout(const Styles& styles);

    void paint(QPainter& p, const QRectF& area, const Styles& styles) const;
};
