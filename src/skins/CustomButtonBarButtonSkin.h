#pragma once

#include "skins/ButtonState.h"

#include <QColor>

class CustomButtonBarButton;
class QPainter;

// The skin of every tab of a CustomButtonBarSkin bar. A tab is a face with corner radius 2
// (the two-stop gradient) standing on a frame strip TAB_FRAME_HEIGHT high, and a label (the
// solid fill) with an embossed second label under it. The host's chrome colour tints all but
// the label. The skin never dims: every state, disabled ones included, draws at alpha 1, so
// the selected tab a bar disables to stop it being tapped again keeps the current-tab look,
// a white label on the 0x9AE179 -> 0x3FCC2C gradient.
class CustomButtonBarButtonSkin {
public:
    static constexpr int MIN_WIDTH = 21;
    static constexpr int MIN_HEIGHT = 21;
    static constexpr int FONT_SIZE = 13;
    static constexpr int TAB_FRAME_HEIGHT = 5;
    static constexpr qreal CORNER_RADIUS = 2;

    struct Look {
        qreal alpha = 1;
        QColor solidFill;      // the label
        QColor gradientTop;    // the tab's face, first stop
        QColor gradientBottom; // second stop
        QColor frame;          // the strip under the tab
        bool sunk = false;     // pressed: the face has no gloss
    };

    [[nodiscard]] static Look look(ButtonState state);

    void paint(QPainter& p, const CustomButtonBarButton& host) const;
};
