#pragma once

#include "skins/ButtonState.h"

#include <QString>

class QPainter;
class ToggleSwitch;

// The app's toggle-switch look: a rounded track with a glossy thumb; the selected track is
// blue with its label on the left and the thumb on the right, the unselected one grey with
// the label on the right. Disabled switches draw at alpha 0.5. Variants change the labels.
class ToggleSwitchSkin {
public:
    virtual ~ToggleSwitchSkin();

    static constexpr int WIDTH = 76;
    static constexpr int HEIGHT = 30;
    static constexpr int FONT_SIZE = 14;

    [[nodiscard]] virtual QString selectedLabel() const { return QStringLiteral("ON"); }
    [[nodiscard]] virtual QString unselectedLabel() const { return QStringLiteral("OFF"); }
    // The label shown for the switch's state.
    [[nodiscard]] QString label(bool selected) const {
        return selected ? selectedLabel() : unselectedLabel();
    }

    void paint(QPainter& p, const ToggleSwitch& host) const;
};

// The guest gender switch of the room-entry screen: "男" when selected, "女" when not.
class CustomToggleSwitch : public ToggleSwitchSkin {
public:
    [[nodiscard]] QString selectedLabel() const override { return QStringLiteral("男"); }
    [[nodiscard]] QString unselectedLabel() const override { return QStringLiteral("女"); }
};
