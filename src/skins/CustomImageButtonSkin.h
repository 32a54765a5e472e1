#pragma once

#include "skins/ButtonState.h"

#include <QColor>
#include <QString>

class CustomImageButton;
class QPainter;

// The skin of every picture button. State -> look is a pure mapping (look()), read from the
// host's fields:
//   up       -> image,        labelcolor,     the base shadow distance
//   over     -> image (base), labelcolor,     shadow distances set (raised)
//   down     -> selectimage,  labeldowncolor, shadow distances set (pressed in)
//   disabled -> disableimage, labeldisable,   shadow distances set (flat)
// A state's picture falls back to the up picture when the host has none for it. Shadows are
// drawn only while the host's bdistance is true. The new-item mark shows while bTipNew holds.
class CustomImageButtonSkin {
public:
    struct Look {
        QString picture;
        quint32 labelColor = 0;
        qreal shadowDistance = 0; // design pixels, before scaling
        bool pressed = false;     // the built-in face (no picture) draws sunk
    };

    // Design shadow distances: up (base), over, down, disabled.
    static constexpr qreal BASE_DISTANCE = 2;
    static constexpr qreal OVER_DISTANCE = 3;
    static constexpr qreal DOWN_DISTANCE = 1;
    static constexpr qreal DISABLED_DISTANCE = 1;

    [[nodiscard]] static Look look(const CustomImageButton& host, ButtonState state);

    void paint(QPainter& p, const CustomImageButton& host) const;
};
