/*
 * Turns a left click into a state flip and an event. A press only arms m_pressed; the release
 * decides whether it was a tap and calls toggle(), which can also be called directly with the same
 * effect. The painter asks currentPicture() for the image, so a new state or picture needs no more
 * than an update().
 */
#include "component/ActionControlGroup.h"

#include "event/ActionControlEvent.h"
#include "skins/SkinPainter.h"
#include "utils/ScreenScale.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

ActionControlGroup::ActionControlGroup(QWidget* parent, double scale)
    : QWidget(parent)
    , m_scale(scale < 0 ? screenscale::current() : scale) {
    setCursor(Qt::PointingHandCursor);
}

const QString& ActionControlGroup::currentPicture() const {
    return _controldown ? m_downClass : m_upClass;
}

void ActionControlGroup::setUpClass(const QString& picture) {
    m_upClass = picture;
    update();
}

void ActionControlGroup::setDownClass(const QString& picture) {
    m_downClass = picture;
    update();
}

// The event kind goes with the new flag value: turning true sends ACTION_UP, turning false sends
// ACTION_DOWN.
void ActionControlGroup::toggle() {
    quint32 kind = ActionControlEvent::ACTION_UP;
    if (!_controldown) {
        _controldown = true;
    } else {
        kind = ActionControlEvent::ACTION_DOWN;
        _controldown = false;
    }
    update();
    ActionControlEvent event(ActionControlEvent::ACTIONCONTROL_EVENT, kind);
    ActionControlEvent::dispatcher().dispatchEvent(event);
}

QSize ActionControlGroup::sizeHint() const {
    const int side = static_cast<int>(std::lround(44 * m_scale));
    return QSize(side, side);
}

void ActionControlGroup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap pm =
        skinpaint::picture(currentPicture(), size(), p.device()->devicePixelRatioF());
    const QSizeF s = pm.deviceIndependentSize();
    p.drawPixmap(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), pm);
}

void ActionControlGroup::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ActionControlGroup::mouseReleaseEvent(QMouseEvent* event) {
    // The tap is worked out before the press is cleared. A release outside the widget ends the
    // press without toggling.
    const bool tap = m_pressed && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap)
        toggle();
}
