/*
 * A checkable button that leaves its drawing to a replaceable skin and takes its size from the
 * skin's design size times the scale.
 */
#include "component/ToggleSwitch.h"

#include "utils/ScreenScale.h"

#include <QPainter>

#include <cmath>

ToggleSwitch::ToggleSwitch(QWidget* parent, double scale)
    : SkinnedButton(parent)
    , m_skin(std::make_unique<ToggleSwitchSkin>())
    , m_scale(scale < 0 ? screenscale::current() : scale) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

ToggleSwitch::~ToggleSwitch() = default;

void ToggleSwitch::setSkin(std::unique_ptr<ToggleSwitchSkin> skin) {
    // A null skin is ignored and the old one stays, because painting and currentLabel() use m_skin
    // without a check.
    if (!skin)
        return;
    m_skin = std::move(skin);
    update();
}

QSize ToggleSwitch::sizeHint() const {
    return QSize(static_cast<int>(std::lround(ToggleSwitchSkin::WIDTH * m_scale)),
                 static_cast<int>(std::lround(ToggleSwitchSkin::HEIGHT * m_scale)));
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_skin->paint(p, *this);
}
