#include "platform/ui/BusyIndicator.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

BusyIndicator::BusyIndicator(QWidget* parent, QColor color)
    : QWidget(parent)
    , m_timer(new QTimer(this))
    , m_color(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(90);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void BusyIndicator::setStill(bool still) {
    m_still = still;
    if (still) {
        m_timer->stop();
        m_step = 0;
        update();
    } else if (isVisible()) {
        m_timer->start();
    }
}

bool BusyIndicator::isTurning() const {
    return m_timer->isActive();
}

void BusyIndicator::showEvent(QShowEvent*) {
    if (!m_still)
        m_timer->start();
}

void BusyIndicator::hideEvent(QHideEvent*) {
    m_timer->stop();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QPointF c = rect().center();
    const double ring = side * 0.36;
    const double dot = side * 0.07;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        const double a = (i * 30.0 - 90) * M_PI / 180;
        const int age = (m_step - i + 12) % 12;
        QColor col = m_color;
        col.setAlphaF(std::max(0.15, 1.0 - age / 9.0));
        p.setBrush(col);
        p.drawEllipse(QPointF(c.x() + ring * std::cos(a), c.y() + ring * std::sin(a)), dot, dot);
    }
}
