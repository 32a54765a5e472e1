#pragma once

#include "skins/ButtonState.h"

#include <QAbstractButton>

// The base of the app's own buttons that a skin draws: it follows the pointer entering and
// leaving, so that currentState() names the state to draw, and repaints on every change of it.
// Checkable buttons add the selected states while checked.
class SkinnedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SkinnedButton(QWidget* parent = nullptr);

    // Disabled wins over pressed, pressed over hovered.
    [[nodiscard]] ButtonState currentState() const;
    [[nodiscard]] bool isOver() const { return m_over; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_over = false;
};
