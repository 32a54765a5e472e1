#include "item/DeleteableItemRender.h"

#include "component/CustomImageButton.h"
#include "event/ListCalloutEvent.h"
#include "skins/SkinPainter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

DeleteableItemRender::DeleteableItemRender(const Json& data, double scale, QWidget* parent)
    : QWidget(parent)
    , m_uin(toU32(data))
    , m_scale(scale) {
    const auto px = [scale](double v) { return static_cast<int>(std::lround(v * scale)); };
    setFixedHeight(px(ROW_HEIGHT));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(px(12), px(7), px(8), px(7));
    row->setSpacing(px(8));
    m_label = new QLabel(QString::number(m_uin), this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(skinpaint::font(px(16)));
    m_label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_delete = new CustomImageButton(this, scale);
    m_delete->setText(QStringLiteral("删除"));
    m_delete->setFontSize(14);
    m_delete->setFixedSize(px(72), px(34));
    row->addWidget(m_label, 1);
    row->addWidget(m_delete);
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        ListCalloutEvent e(ListCalloutEvent::DELETE_BTN_CLICKED, m_uin);
        ListCalloutEvent::dispatcher().dispatchEvent(e);
    });
}

QSize DeleteableItemRender::sizeHint() const {
    return {static_cast<int>(std::lround(360 * m_scale)),
            static_cast<int>(std::lround(ROW_HEIGHT * m_scale))};
}

void DeleteableItemRender::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}
