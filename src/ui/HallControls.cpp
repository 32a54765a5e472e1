#include "ui/HallControls.h"

#include "event/ActionControlEvent.h"
#include "ui/HallArt.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// ---- HallImageButton ---------------------------------------------------------------------

HallImageButton::HallImageButton(QWidget* parent, double scale)
    : QAbstractButton(parent)
    , m_scale(scale) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void HallImageButton::setLabelcolor(quint32 rgb) {
    m_labelcolor = rgb;
    update();
}

void HallImageButton::setFontSize(quint32 size) {
    m_fontSize = size;
    update();
}

void HallImageButton::setPrimary(bool primary) {
    m_primary = primary;
    update();
}

void HallImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = r.height() / 2;
    if (m_primary) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, isDown() ? hallart::kAccentDeep : hallart::kAccent);
        g.setColorAt(1, isDown() ? QColor(0xd0, 0x4a, 0x3a) : QColor(0xff, 0x7e, 0x5f));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
    } else {
        p.setPen(QPen(QColor(255, 255, 255, underMouse() ? 150 : 90), 1));
        p.setBrush(QColor(255, 255, 255, isDown() ? 60 : (underMouse() ? 34 : 18)));
    }
    p.drawRoundedRect(r, radius, radius);
    QFont f = font();
    f.setPixelSize(std::max(8, static_cast<int>(m_fontSize * m_scale)));
    f.setBold(m_primary);
    p.setFont(f);
    p.setPen(QColor::fromRgb(m_labelcolor));
    p.drawText(r, Qt::AlignCenter, text());
}

// ---- HallCalloutButton -------------------------------------------------------------------

namespace {

class DropDownFrame final : public QWidget {
public:
    DropDownFrame(QWidget* parent, double scale)
        : QWidget(parent)
        , m_scale(scale) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = m_scale;
        const double arrow = 8 * s;
        const QRectF body = QRectF(rect()).adjusted(4 * s, arrow, -4 * s, -6 * s);
        for (int i = 4; i >= 1; --i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(20, 30, 60, 10));
            p.drawRoundedRect(body.adjusted(-i, -i + 2, i, i + 2), 10 * s + i, 10 * s + i);
        }
        QPainterPath path;
        path.addRoundedRect(body, 10 * s, 10 * s);
        QPolygonF tip({QPointF(body.left() + 26 * s, body.top() + 1),
                       QPointF(body.left() + 26 * s + arrow, body.top() - arrow),
                       QPointF(body.left() + 26 * s + 2 * arrow, body.top() + 1)});
        path.addPolygon(tip);
        p.setBrush(Qt::white);
        p.drawPath(path.simplified());
    }

private:
    double m_scale;
};

} // namespace

HallCalloutButton::HallCalloutButton(QWidget* parent, double scale)
    : QAbstractButton(parent)
    , m_scale(scale) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (isDropDownOpen())
            closeDropDown();
        else
            openDropDown();
    });
}

HallCalloutButton::~HallCalloutButton() {
    qApp->removeEventFilter(this);
    delete m_dropDown;
}

void HallCalloutButton::setCalloutContent(QWidget* content) {
    m_content = content;
    if (m_content)
        m_content->hide();
}

bool HallCalloutButton::isDropDownOpen() const {
    return m_dropDown && m_dropDown->isVisible();
}

void HallCalloutButton::openDropDown() {
    if (isDropDownOpen() || !m_content)
        return;
    QWidget* host = window();
    if (!m_dropDown) {
        m_dropDown = new DropDownFrame(host, m_scale);
        m_content->setParent(m_dropDown);
    }
    const double s = m_scale;
    const QSize content = m_content->sizeHint().expandedTo(QSize(width(), 0));
    const int w = content.width() + static_cast<int>(8 * s);
    const int h = content.height() + static_cast<int>(14 * s);
    const QPoint at = mapTo(host, QPoint(0, height() + static_cast<int>(2 * s)));
    m_dropDown->setGeometry(at.x() - static_cast<int>(4 * s), at.y(), w, h);
    m_content->setGeometry(static_cast<int>(4 * s), static_cast<int>(10 * s), content.width(),
                           content.height() - static_cast<int>(4 * s));
    m_content->show();
    m_dropDown->show();
    m_dropDown->raise();
    qApp->installEventFilter(this);
    update();
    Q_EMIT dropDownOpened();
}

void HallCalloutButton::closeDropDown() {
    if (!isDropDownOpen())
        return;
    qApp->removeEventFilter(this);
    m_dropDown->hide();
    update();
    Q_EMIT dropDownClosed();
}

bool HallCalloutButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && isDropDownOpen()) {
        auto* w = qobject_cast<QWidget*>(watched);
        const bool inside = w && (w == m_dropDown || m_dropDown->isAncestorOf(w) || w == this);
        if (!inside)
            closeDropDown();
    }
    return QAbstractButton::eventFilter(watched, event);
}

void HallCalloutButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = m_scale;
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool open = isDropDownOpen();
    p.setPen(QPen(QColor(255, 255, 255, open ? 200 : 110), 1));
    p.setBrush(QColor(255, 255, 255, open || isDown() ? 46 : 22));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // A location pin, the city, and the drop-down chevron.
    const double pin = r.height() * 0.42;
    const QRectF pinRect(r.left() + 12 * s, r.center().y() - pin * 0.55, pin * 0.8, pin);
    QPainterPath pinPath;
    pinPath.moveTo(pinRect.center().x(), pinRect.bottom());
    pinPath.cubicTo(pinRect.left() - pin * 0.1, pinRect.top() + pin * 0.55, pinRect.left(),
                    pinRect.top(), pinRect.center().x(), pinRect.top());
    pinPath.cubicTo(pinRect.right(), pinRect.top(), pinRect.right() + pin * 0.1,
                    pinRect.top() + pin * 0.55, pinRect.center().x(), pinRect.bottom());
    p.setPen(Qt::NoPen);
    p.setBrush(hallart::kAccent);
    p.drawPath(pinPath);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(pinRect.center().x(), pinRect.top() + pin * 0.36), pin * 0.13,
                  pin * 0.13);
    QFont f = font();
    f.setPixelSize(std::max(8, static_cast<int>(14 * s)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    const QRectF textRect(pinRect.right() + 7 * s, r.top(), r.width() - pin - 44 * s, r.height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(f).elidedText(text(), Qt::ElideRight, textRect.width()));
    const double cx = r.right() - 15 * s;
    const double cy = r.center().y();
    p.setPen(QPen(QColor(255, 255, 255, 210), std::max(1.2, 1.8 * s), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    const double d = 4 * s * (open ? -1 : 1);
    p.drawPolyline(QPolygonF({QPointF(cx - 4 * s, cy - d / 2), QPointF(cx, cy + d / 2),
                              QPointF(cx + 4 * s, cy - d / 2)}));
}

// ---- HallActionToggle --------------------------------------------------------------------

HallActionToggle::HallActionToggle(QWidget* parent, double scale)
    : QAbstractButton(parent)
    , m_scale(scale) {
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { toggle(); });
}

void HallActionToggle::toggle() {
    const quint32 kind =
        _controldown ? ActionControlEvent::ACTION_DOWN : ActionControlEvent::ACTION_UP;
    _controldown = !_controldown;
    update();
    ActionControlEvent e(ActionControlEvent::ACTIONCONTROL_EVENT, kind);
    ActionControlEvent::dispatcher().dispatchEvent(e);
}

void HallActionToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = m_scale;
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(QColor(255, 255, 255, isDown() ? 50 : 18));
    p.drawEllipse(r);
    // A chevron pointing the way the bar goes next.
    const double cx = r.center().x();
    const double cy = r.center().y();
    const double d = 4 * s * (_controldown ? -1 : 1);
    p.setPen(QPen(Qt::white, std::max(1.2, 2 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(cx - 5 * s, cy - d / 2), QPointF(cx, cy + d / 2),
                              QPointF(cx + 5 * s, cy - d / 2)}));
}

// ---- HallExitQuestion --------------------------------------------------------------------

HallExitQuestion::HallExitQuestion(QWidget* parent)
    : QWidget(parent)
    , m_confirm(new HallImageButton(this))
    , m_cancel(new HallImageButton(this)) {
    m_confirm->setText(QStringLiteral("确定"));
    m_confirm->setPrimary(true);
    m_cancel->setText(QStringLiteral("取消"));
    m_cancel->setLabelcolor(0x4a5470);
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        if (m_handler)
            m_handler(true);
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_handler)
            m_handler(false);
    });
}

void HallExitQuestion::setup(const QString& text, Handler handler) {
    m_tips = text;
    m_handler = std::move(handler);
    update();
}

void HallExitQuestion::resizeEvent(QResizeEvent*) {
    const int bw = (width() - 60) / 2;
    m_confirm->setGeometry(20, height() - 50 - 20, bw, 46);
    m_cancel->setGeometry(40 + bw, height() - 50 - 20, bw, 46);
}

void HallExitQuestion::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(r.translated(0, 2), 16, 16);
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 16, 16);
    QPainterPath head;
    head.addRoundedRect(QRectF(r.left(), r.top(), r.width(), 56), 16, 16);
    head.addRect(QRectF(r.left(), r.top() + 30, r.width(), 26));
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, hallart::kNavy);
    g.setColorAt(1, hallart::kNavyLight);
    p.setBrush(g);
    p.drawPath(head.simplified());
    QFont f = font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(r.left(), r.top(), r.width(), 56), Qt::AlignCenter,
               QStringLiteral("退出提示"));
    f.setPixelSize(17);
    f.setBold(false);
    p.setFont(f);
    p.setPen(hallart::kInk);
    p.drawText(QRectF(r.left() + 20, r.top() + 56, r.width() - 40, r.height() - 56 - 90),
               Qt::AlignCenter | Qt::TextWordWrap, m_tips);
}
