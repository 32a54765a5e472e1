#include "item/ChatItemRender.h"

#include "component/ChatList.h"

#include <QPainter>

ChatItemRender::ChatItemRender(ChatList* list)
    : QStyledItemDelegate(list)
    , m_list(list) {}

void ChatItemRender::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const ListItem* item = m_list->itemAt(index.row());
    if (!item)
        return;
    if (index.row() == m_list->pressedRow())
        painter->fillRect(option.rect, downColor);
    if (item->spriteVisualElement)
        item->spriteVisualElement->paint(*painter, option.rect.topLeft() +
                                                       QPoint(ChatList::ROW_MARGIN, 0));
}

QSize ChatItemRender::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const ListItem* item = m_list->itemAt(index.row());
    return item ? QSize(item->width, item->height + ChatList::ROW_GAP) : QSize();
}
