/*
 * Records hover from the enter and leave events and combines it with Qt's own enabled, down and
 * checked flags whenever currentState() is asked, so no combined state can go stale.
 */
#include "component/SkinnedButton.h"

#include <QEnterEvent>

SkinnedButton::SkinnedButton(QWidget* parent)
    : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover);
}

ButtonState SkinnedButton::currentState() const {
    return buttonstate::of(isEnabled(), isDown(), m_over, isCheckable() && isChecked());
}

void SkinnedButton::enterEvent(QEnterEvent* event) {
    m_over = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SkinnedButton::leaveEvent(QEvent* event) {
    m_over = false;
    update();
    QAbstractButton::leaveEvent(event);
}
