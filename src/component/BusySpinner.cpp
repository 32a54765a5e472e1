/*
 * Animates a ring of twelve dots from a single counter. Showing starts the timer, each timeout
 * moves m_step on by one and requests a repaint, and paintEvent derives every dot's place and
 * opacity from that step.
 */
#include "component/BusySpinner.h"

#include "platform/core/Time.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int kDots = 12;
constexpr int kStepMs = 80;
} // namespace

BusySpinner::BusySpinner(QWidget* parent, QColor color)
    : QWidget(parent)
    , m_timer(Time::source().createTimer(this))
    , m_color(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_timer.get(), &Timer::timeout, this, [this] {
        m_step = (m_step + 1) % kDots;
        update();
    });
}

BusySpinner::~BusySpinner() = default;

void BusySpinner::showEvent(QShowEvent*) {
    m_timer->start(kStepMs);
}

void BusySpinner::hideEvent(QHideEvent*) {
    m_timer->stop();
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double side = std::min(width(), height());
    const double dot = side / 10;
    // Pulling the ring in by one dot radius keeps the dots inside the square: side 100 gives dot
    // 10 and radius 40, reaching 50.
    const double radius = side / 2 - dot;
    const QPointF centre(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kDots; ++i) {
        // The head of the ring is opaque, the tail fades out behind it.
        const int age = (m_step - i + kDots) % kDots;
        QColor c = m_color;
        // Age 0 gives alpha 1.0 and age 11 gives 0.2, so the oldest dot stays faintly visible.
        c.setAlphaF(1.0 - 0.8 * age / (kDots - 1));
        p.setBrush(c);
        const double a = 2 * std::numbers::pi * i / kDots;
        p.drawEllipse(centre + QPointF(std::sin(a) * radius, -std::cos(a) * radius), dot, dot);
    }
}
