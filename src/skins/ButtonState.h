#pragma once

#include <QString>

// The states a button skin draws, named as the skins name them. Unselected buttons use the
// first four; buttons that can be selected (tabs, check boxes) add the "...AndSelected" four.
enum class ButtonState {
    Up,
    Over,
    Down,
    Disabled,
    UpAndSelected,
    OverAndSelected,
    DownAndSelected,
    DisabledAndSelected,
};

namespace buttonstate {

// Disabled wins over pressed, pressed over hovered.
[[nodiscard]] ButtonState of(bool enabled, bool down, bool over, bool selected = false);
[[nodiscard]] bool isSelected(ButtonState state);
[[nodiscard]] bool isDisabled(ButtonState state);
// "up", "over", ..., "disabledAndSelected".
[[nodiscard]] QString name(ButtonState state);

} // namespace buttonstate
