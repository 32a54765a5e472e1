#include "component/SlideBar.h"

#include "event/SlideEvent.h"
#include "platform/core/Time.h"
#include "platform/ui/Tween.h"
#include "skins/SkinPainter.h"
#include "utils/ScreenScale.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace {

// The bar's background: a light frosted band, darker towards its foot.
QLinearGradient background(double height) {
    QLinearGradient g(QPointF(0, 0), QPointF(0, height));
    g.setColorAt(0, skinpaint::rgb(0xFDFDFD));
    g.setColorAt(0.55, skinpaint::rgb(0xEDEDF1));
    g.setColorAt(1, skinpaint::rgb(0xD9DAE1));
    return g;
}

// Lies over the strip inside the window and lets the neighbouring items fade into the
// background at both edges, so that a half-shown item reads as the next one in the row.
class EdgeFade final : public QWidget {
public:
    explicit EdgeFade(QWidget* parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const int band = std::max(1, width() / 6);
        QImage fade(band, std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
        fade.fill(Qt::transparent);
        {
            QPainter f(&fade);
            f.fillRect(fade.rect(), background(height()));
            f.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            QLinearGradient alpha(QPointF(0, 0), QPointF(band, 0));
            alpha.setColorAt(0, QColor(0, 0, 0, 255));
            alpha.setColorAt(1, QColor(0, 0, 0, 0));
            f.fillRect(fade.rect(), alpha);
        }
        QPainter p(this);
        p.drawImage(0, 0, fade);
        p.drawImage(width() - band, 0, fade.mirrored(true, false));
    }
};

} // namespace

SlideBar::SlideBar(QWidget* parent, double scale)
    : QWidget(parent)
    , m_scale(scale < 0 ? screenscale::current() : scale)
    , m_window(new QWidget(this))
    , m_container(new QWidget(m_window))
    , m_fade(new EdgeFade(m_window)) {
    // The bar takes every pointer event itself and tests it against the strip.
    m_window->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_container->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frame = Time::source().createTimer(this);
    m_frame->setSingleShot(false);
    connect(m_frame.get(), &Timer::timeout, this, &SlideBar::onFrame);
}

SlideBar::~SlideBar() {
    if (m_tween)
        m_tween->stop();
}

void SlideBar::setup(double w, double h, const QStringList& names, int start) {
    clear();
    m_stageW = w;
    m_stageH = h;
    m_moveW = 0.45 * w;
    m_viewName = names;
    const QRectF clip = clipRect();
    m_window->setGeometry(clip.toAlignedRect());
    m_fade->setGeometry(0, 0, m_window->width(), m_window->height());
    m_fade->raise();
    const QRectF hit = hitRect();
    m_container->resize(static_cast<int>(std::ceil(hit.width())), static_cast<int>(std::ceil(h)));
    for (int i = 0; i < names.size(); ++i) {
        auto* label = new QLabel(m_container);
        label->setTextFormat(Qt::PlainText);
        label->setText(names[i]);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(skinpaint::font(FONT_SIZE * m_scale, true));
        label->setStyleSheet(QStringLiteral("color:#111111;background:transparent;"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setGeometry(QRectF(i * m_moveW - hit.left(), 0, m_moveW, h).toRect());
        label->show();
        m_labels.push_back(label);
    }
    // A start past the list would centre an item that does not exist.
    m_currentFlag = std::clamp(start, 0, std::max(0, static_cast<int>(names.size()) - 1));
    m_x = (w - m_moveW) / 2 - m_currentFlag * m_moveW;
    placeStrip();
    update();
}

void SlideBar::clear() {
    if (m_tween)
        m_tween->stop();
    m_frame->stop();
    m_mouseDown = false;
    for (auto* l : m_labels)
        delete l;
    m_labels.clear();
}

QRectF SlideBar::hitRect() const {
    const double n = static_cast<double>(m_viewName.size());
    return QRectF(-(m_stageW - m_moveW) / 2, 0, n * m_moveW + (m_stageW - m_moveW), m_stageH);
}

QRectF SlideBar::clipRect() const {
    return QRectF(PADDING, 0, m_stageW - 2 * PADDING, m_stageH);
}

void SlideBar::setStripX(double x) {
    m_x = x;
    placeStrip();
}

void SlideBar::placeStrip() {
    // The container starts at the grab rectangle's left edge, inside the window.
    const double left = m_x + hitRect().left() - PADDING;
    m_container->move(static_cast<int>(std::lround(left)), 0);
}

bool SlideBar::onStrip(const QPointF& p) const {
    return clipRect().contains(p) && hitRect().translated(m_x, 0).contains(p);
}

void SlideBar::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    if (event->button() != Qt::LeftButton || !onStrip(p)) {
        event->ignore();
        return;
    }
    // The finger takes over from wherever a running tween has got to.
    if (m_tween)
        m_tween->stop();
    m_downx = p.x() - m_x;
    m_prevx = p.x();
    m_pointerX = p.x();
    m_prevtime = Time::source().monotonicMs();
    m_mouseDown = true;
    m_frame->start(FRAME_MS);
    event->accept();
}

void SlideBar::mouseMoveEvent(QMouseEvent* event) {
    if (!m_mouseDown)
        return;
    const QPointF p = event->position();
    m_pointerX = p.x();
    // The pointer leaving the strip while pressed ends the swipe.
    if (!onStrip(p))
        endSwipe(p.x());
}

void SlideBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_mouseDown || event->button() != Qt::LeftButton)
        return;
    endSwipe(event->position().x());
}

void SlideBar::hideEvent(QHideEvent* event) {
    m_frame->stop();
    m_mouseDown = false;
    QWidget::hideEvent(event);
}

void SlideBar::onFrame() {
    if (!m_mouseDown)
        return;
    setStripX(m_pointerX - m_downx);
    SlideEvent e(SlideEvent::SLIDING, m_currentFlag);
    e.percent = m_moveW > 0 ? std::abs(m_pointerX - m_prevx) / m_moveW : 0;
    m_dispatcher.dispatchEvent(e);
}

void SlideBar::endSwipe(double pointerX) {
    m_mouseDown = false;
    m_frame->stop();
    const double travel = pointerX - m_prevx;
    // Speed is travel / duration; duration is never negative on a monotonic clock, so the
    // direction is the travel's sign, also when press and release fall in one millisecond.
    if (travel < 0)
        moveTo(m_currentFlag + 1);
    else if (travel > 0)
        moveTo(m_currentFlag - 1);
}

void SlideBar::moveTo(int n) {
    // Past either end: spring back to the current item. With no items there is none.
    if (n < 0 || n >= m_viewName.size())
        n = m_currentFlag;
    if (n < 0 || n >= m_viewName.size())
        return;
    SlideEvent e(SlideEvent::SLIDE_TO, n);
    e.prevIndex = m_currentFlag;
    m_dispatcher.dispatchEvent(e);
    m_currentFlag = n;
    if (m_tween)
        m_tween->stop();
    m_tween = tween::to(this, "stripX", -n * m_moveW + (m_stageW - m_moveW) / 2, TWEEN_MS,
                        QEasingCurve::OutBack);
}

void SlideBar::paintEvent(QPaintEvent*) {
    // The background: a light frosted band with a soft highlight under the current item.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.fillRect(r, background(r.height()));
    p.setPen(QPen(QColor(255, 255, 255, 220), 1));
    p.drawLine(QPointF(0, 0.5), QPointF(r.width(), 0.5));
    p.setPen(QPen(skinpaint::rgb(0xB9BAC4), 1));
    p.drawLine(QPointF(0, r.height() - 0.5), QPointF(r.width(), r.height() - 0.5));
    if (m_moveW > 0) {
        // The middle slot, where the current item settles.
        const QRectF slot((m_stageW - m_moveW) / 2, r.height() * 0.18, m_moveW, r.height() * 0.64);
        QRadialGradient glow(slot.center(), slot.width() / 2);
        glow.setColorAt(0, QColor(154, 225, 121, 110));
        glow.setColorAt(1, QColor(154, 225, 121, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(slot);
        const qreal bw = m_moveW * 0.28;
        const QRectF bar(slot.center().x() - bw / 2, r.height() - 4, bw, 3);
        skinpaint::fillGradient(p, bar, 1.5, skinpaint::rgb(0x9AE179), skinpaint::rgb(0x3FCC2C));
    }
}
