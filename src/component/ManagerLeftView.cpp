/*
 * Fills a five-item list, shows it through one list section and turns a chosen row into an event
 * on a shared dispatcher. The section is given the address of _listMana, and its row factory looks
 * each item up by row number, so a row shows the item at its own place.
 */
#include "component/ManagerLeftView.h"

#include "component/TitledListSection.h"
#include "event/ManagerItemEvent.h"
#include "item/CustomListFormItemRenderer.h"
#include "ui/HallArt.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

ManagerLeftView::ManagerLeftView(double scale, QWidget* parent)
    : QWidget(parent) {
    const char* const labels[] = {"房间信息", "进入管理", "排麦管理", "管理员设置", "释放封杀"};
    uint32_t id = 1;
    for (const char* label : labels) {
        // Ids run from 1 and the last argument from 0: "进入管理" gets id 2 and 1. Listeners tell the
        // items apart by id, so the order of the labels matters.
        _listMana.addItem(
            std::make_shared<ChildMenuObject>(0, id, QString::fromUtf8(label), 0, 0, id - 1));
        ++id;
    }
    m_manalist = new TitledListSection(
        QStringLiteral("管理菜单"), &_listMana,
        [this, scale](int row, QWidget* p) -> ListItemRenderer* {
            auto* r = new CustomListFormItemRenderer(_listMana.getItemAt(row), scale, p);
            r->setObjectName(QStringLiteral("listFormItemRenderer"));
            return r;
        },
        scale, this);
    m_manalist->setObjectName(QStringLiteral("manalist"));
    connect(m_manalist, &TitledListSection::change, this, &ManagerLeftView::manalist_changeHandler);
    auto* column = new QVBoxLayout(this);
    const int m = static_cast<int>(std::lround(8 * scale));
    column->setContentsMargins(m, m, m, m);
    column->addWidget(m_manalist);
    column->addStretch(1);
}

void ManagerLeftView::manalist_changeHandler(int index) {
    // The index is a copy, so clearing the mark first doesn't disturb the lookup below.
    m_manalist->setSelectedIndex(-1);
    auto item = _listMana.getItemAt(index);
    if (!item)
        return;
    ManagerItemEvent e(ManagerItemEvent::MANAGERITEMSELECT_EVENT, item->_id.get());
    ManagerItemEvent::managerItemSelectDispatcher().dispatchEvent(e);
}

void ManagerLeftView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(hallart::kLine);
    p.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));
}
