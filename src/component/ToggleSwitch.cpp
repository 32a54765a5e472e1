#include "component/ToggleSwitch.h"

#include "utils/ScreenScale.h"

#include <QEnterEvent>
#include <QPainter>

#include <cmath>

ToggleSwitch::ToggleSwitch(QWidget* parent, double scale)
    : QAbstractButton(parent)
    , m_skin(std::make_unique<ToggleSwitchSkin>())
    , m_scale(scale < 0 ? screenscale::current() : scale) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

ToggleSwitch::~ToggleSwitch() = default;

void ToggleSwitch::setSkin(std::unique_ptr<ToggleSwitchSkin> skin) {
    if (!skin)
        return;
    m_skin = std::move(skin);
    update();
}

ButtonState ToggleSwitch::currentState() const {
    return buttonstate::of(isEnabled(), isDown(), m_over, isChecked());
}

QSize ToggleSwitch::sizeHint() const {
    return QSize(static_cast<int>(std::lround(ToggleSwitchSkin::WIDTH * m_scale)),
                 static_cast<int>(std::lround(ToggleSwitchSkin::HEIGHT * m_scale)));
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_skin->paint(p, *this);
}

void ToggleSwitch::enterEvent(QEnterEvent* event) {
    m_over = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToggleSwitch::leaveEvent(QEvent* event) {
    m_over = false;
    update();
    QAbstractButton::leaveEvent(event);
}
