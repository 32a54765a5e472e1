/*
 * Steps through twelve positions at 80 ms each, a full turn in 960 ms: each timeout advances
 * m_step and asks for a repaint, which hands the step to hallart::drawSpinner.
 */
#include "component/BusyIndicator.h"

#include "ui/HallArt.h"

#include <QPainter>

BusyIndicator::BusyIndicator(QWidget* parent, QColor color)
    : QWidget(parent)
    , m_color(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn.setInterval(80);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    hallart::drawSpinner(p, rect(), m_step, m_color);
}

void BusyIndicator::showEvent(QShowEvent*) {
    m_turn.start();
}

void BusyIndicator::hideEvent(QHideEvent*) {
    m_turn.stop();
}
