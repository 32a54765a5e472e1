#include "panel/ManagerView.h"

#include "event/PanelEvent.h"
#include "platform/ui/Stage.h"

#include <QPainter>
#include <QPushButton>

ManagerView::ManagerView(QWidget* parent, double scale)
    : QWidget(parent)
    , m_back(new QPushButton(QStringLiteral("‹ 返回"), this))
    , _scaleUI(scale > 0 ? scale : stage::scale()) {
    m_back->setFocusPolicy(Qt::NoFocus);
    m_back->setStyleSheet(QStringLiteral("QPushButton { color: #ffffff; background: transparent; "
                                         "border: none; font-size: %1px; }")
                              .arg(static_cast<int>(16 * _scaleUI)));
    connect(m_back, &QPushButton::clicked, this, &ManagerView::backClickHandle);
}

void ManagerView::backClickHandle() {
    PanelEvent close(PanelEvent::PANEL_EVENT, PanelEvent::OP_CLOSE, PanelEvent::PANEL_MANAGER);
    PanelEvent::panelDispatcher().dispatchEvent(close);
}

void ManagerView::resizeEvent(QResizeEvent*) {
    m_back->setGeometry(0, 0, static_cast<int>(120 * _scaleUI), static_cast<int>(50 * _scaleUI));
}

void ManagerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int bar = static_cast<int>(50 * _scaleUI);
    p.fillRect(rect(), QColor(0xf3, 0xf0, 0xf8));
    p.fillRect(QRect(0, 0, width(), bar), QColor(0x4a, 0x32, 0x80));
    QFont f = font();
    f.setPixelSize(static_cast<int>(20 * _scaleUI));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, width(), bar), Qt::AlignCenter, QStringLiteral("房间管理"));
}
