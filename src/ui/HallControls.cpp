/*
 * Gives the hall's image buttons their look and implements two widgets, a round toggle and an exit
 * question. dress() derives images, text colours and font size from the face and the primary flag,
 * and the question uses it for both its buttons. A click on the toggle flips its state and sends
 * an ActionControlEvent through the shared dispatcher, while the question reports true or false to
 * the handler given to setup().
 */
#include "ui/HallControls.h"

#include "component/CustomImageButton.h"
#include "event/ActionControlEvent.h"
#include "ui/HallArt.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// ---- faces ----------------------------------------------------------------------------------

void hallcontrols::dress(CustomImageButton* button, Face face, bool primary) {
    const QString base = face == Face::Bar ? QStringLiteral(":/hall/bar_button")
                                           : QStringLiteral(":/hall/dialog_button");
    // The parts join to a resource name: a primary dialog button shows
    // ":/hall/dialog_button_primary_up.svg" at rest.
    const QString kind = primary ? QStringLiteral("_primary") : QString();
    button->setImage(base + kind + QStringLiteral("_up.svg"));
    button->setSelectimage(base + kind + QStringLiteral("_down.svg"));
    // Only the plain dialog button gets dark text; bar buttons take the light colours whether
    // primary or not.
    const bool dark = face == Face::Bar || primary;
    button->setLabelcolor(dark ? 0xFFFFFF : 0x4A5470);
    button->setLabeldowncolor(dark ? 0xFFF2C4 : 0x232A3D);
    button->setFontSize(face == Face::Bar ? 14 : 16);
    button->setCursor(Qt::PointingHandCursor);
}

// ---- HallActionToggle --------------------------------------------------------------------

HallActionToggle::HallActionToggle(QWidget* parent, double scale)
    : QAbstractButton(parent)
    , m_scale(scale) {
    setCursor(Qt::PointingHandCursor);
    // This toggle() hides the QAbstractButton slot of the same name, which works on the checked
    // state.
    connect(this, &QAbstractButton::clicked, this, [this] { toggle(); });
}

void HallActionToggle::toggle() {
    const quint32 kind =
        _controldown ? ActionControlEvent::ACTION_DOWN : ActionControlEvent::ACTION_UP;
    // Flipped after kind is taken and before the dispatch: the event carries the value for the old
    // state, while listeners already find the new one.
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
    // y grows downward, so a positive d puts the middle point below the ends. At scale 1 the ends
    // lie at cy - 2 and the tip at cy + 2; a negative d swaps them.
    const double d = 4 * s * (_controldown ? -1 : 1);
    p.setPen(QPen(Qt::white, std::max(1.2, 2 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(cx - 5 * s, cy - d / 2), QPointF(cx, cy + d / 2),
                              QPointF(cx + 5 * s, cy - d / 2)}));
}

// ---- HallExitQuestion --------------------------------------------------------------------

HallExitQuestion::HallExitQuestion(QWidget* parent)
    : QWidget(parent)
    , m_confirm(new CustomImageButton(this, 1))
    , m_cancel(new CustomImageButton(this, 1)) {
    m_confirm->setText(QStringLiteral("确定"));
    hallcontrols::dress(m_confirm, hallcontrols::Face::Dialog, true);
    m_cancel->setText(QStringLiteral("取消"));
    hallcontrols::dress(m_cancel, hallcontrols::Face::Dialog, false);
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        if (m_handler)
            m_handler(true);
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_handler)
            m_handler(false);
    });
}

// Can be called again to change both text and handler; with an empty handler the buttons do
// nothing.
void HallExitQuestion::setup(const QString& text, Handler handler) {
    m_tips = text;
    m_handler = std::move(handler);
    update();
}

void HallExitQuestion::resizeEvent(QResizeEvent*) {
    // The 60 is three gaps of 20: at a width of 360 each button is 150 wide, one from 20 to 170,
    // the other from 190 to 340.
    const int bw = (width() - 60) / 2;
    m_confirm->setGeometry(20, height() - 50 - 20, bw, 46);
    m_cancel->setGeometry(40 + bw, height() - 50 - 20, bw, 46);
}

void HallExitQuestion::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the shadow, which is shifted down by 2 and so ends at the widget's
    // lower edge.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(r.translated(0, 2), 16, 16);
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 16, 16);
    QPainterPath head;
    head.addRoundedRect(QRectF(r.left(), r.top(), r.width(), 56), 16, 16);
    // Squares off the lower corners: their rounding starts at 40, and this strip covers 30 to 56.
    head.addRect(QRectF(r.left(), r.top() + 30, r.width(), 26));
    // The two shapes overlap, and the default odd-even rule would leave a hole there.
    head.setFillRule(Qt::WindingFill);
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
    // The text begins below the 56 pixel heading and ends 92 above the widget's bottom, 22 clear
    // of the buttons.
    p.drawText(QRectF(r.left() + 20, r.top() + 56, r.width() - 40, r.height() - 56 - 90),
               Qt::AlignCenter | Qt::TextWordWrap, m_tips);
}
