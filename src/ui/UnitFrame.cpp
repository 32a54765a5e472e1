#include "ui/UnitFrame.h"

#include "event/UnitEvent.h"
#include "platform/ui/Stage.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

struct Unit {
    quint32 unit;
    const char* label;
};
constexpr Unit kUnits[] = {
    {UnitEvent::UNIT_GAME, "游戏"},
    {UnitEvent::UNIT_DICE, "骰子"},
    {UnitEvent::UNIT_SET, "设置"},
    {UnitEvent::UNIT_MANAGER, "管理"},
};

} // namespace

UnitFrame::UnitFrame(QWidget* parent, double scale)
    : QWidget(parent)
    , _scaleUI(scale > 0 ? scale : stage::scale()) {
    for (const Unit& u : kUnits) {
        auto* b = new QPushButton(QString::fromUtf8(u.label), this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(
            QStringLiteral("QPushButton { color: #ffffff; border: none; border-radius: %1px;"
                           " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #8a6fc9, "
                           "stop:1 #5b3f9a);"
                           " font-size: %2px; font-weight: bold; }"
                           "QPushButton:pressed { background: #4a3280; }"
                           "QPushButton:disabled { background: #9c96a8; color: #e0dde6; }")
                .arg(static_cast<int>(6 * _scaleUI))
                .arg(static_cast<int>(15 * _scaleUI)));
        const quint32 unit = u.unit;
        connect(b, &QPushButton::clicked, this, [unit] {
            UnitEvent e(UnitEvent::UNIT_EVENT, unit);
            UnitEvent::unitDispatcher().dispatchEvent(e);
        });
        m_buttons.push_back(b);
    }
    m_newMark = new QLabel(QStringLiteral("NEW"), m_buttons.front());
    m_newMark->setTextFormat(Qt::PlainText);
    m_newMark->setAlignment(Qt::AlignCenter);
    m_newMark->setStyleSheet(
        QStringLiteral("background: #ff3b3b; color: #ffffff; border-radius: %1px;"
                       " font-size: %2px; font-weight: bold;")
            .arg(static_cast<int>(6 * _scaleUI))
            .arg(static_cast<int>(9 * _scaleUI)));
    m_newMark->hide();
}

void UnitFrame::gameNew() {
    m_gameNew = true;
    m_newMark->show();
}

void UnitFrame::resizeEvent(QResizeEvent*) {
    const int gap = static_cast<int>(6 * _scaleUI);
    const int n = static_cast<int>(m_buttons.size());
    const int h = (height() - gap * (n + 1)) / n;
    for (int i = 0; i < n; ++i)
        m_buttons[static_cast<size_t>(i)]->setGeometry(gap, gap + i * (h + gap), width() - 2 * gap,
                                                       h);
    const int markW = static_cast<int>(30 * _scaleUI);
    const int markH = static_cast<int>(13 * _scaleUI);
    m_newMark->setGeometry(m_buttons.front()->width() - markW - 2, 2, markW, markH);
}

void UnitFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6 * _scaleUI, 6 * _scaleUI);
    p.fillPath(card, QColor(0x3a, 0x27, 0x66));
}
