/*
 * Folds a button's four flags into one state and answers questions about it; of depends on the
 * order of its tests, isSelected on the order of the enumerators.
 */
#include "skins/ButtonState.h"

namespace buttonstate {

ButtonState of(bool enabled, bool down, bool over, bool selected) {
    // For example (false, true, true, true) gives DisabledAndSelected: down and over no longer
    // count.
    if (!enabled)
        return selected ? ButtonState::DisabledAndSelected : ButtonState::Disabled;
    if (down)
        return selected ? ButtonState::DownAndSelected : ButtonState::Down;
    if (over)
        return selected ? ButtonState::OverAndSelected : ButtonState::Over;
    return selected ? ButtonState::UpAndSelected : ButtonState::Up;
}

bool isSelected(ButtonState state) {
    // The selected states are the last four enumerators, so a new unselected one must go before
    // UpAndSelected.
    return state >= ButtonState::UpAndSelected;
}

bool isDisabled(ButtonState state) {
    return state == ButtonState::Disabled || state == ButtonState::DisabledAndSelected;
}

QString name(ButtonState state) {
    switch (state) {
    case ButtonState::Up:
        return QStringLiteral("up");
    case ButtonState::Over:
        return QStringLiteral("over");
    case ButtonState::Down:
        return QStringLiteral("down");
    case ButtonState::Disabled:
        return QStringLiteral("disabled");
    case ButtonState::UpAndSelected:
        return QStringLiteral("upAndSelected");
    case ButtonState::OverAndSelected:
        return QStringLiteral("overAndSelected");
    case ButtonState::DownAndSelected:
        return QStringLiteral("downAndSelected");
    case ButtonState::DisabledAndSelected:
        return QStringLiteral("disabledAndSelected");
    }
    // Reached only with a value outside the enumerators; gives a null string.
    return {};
}

} // namespace buttonstate
