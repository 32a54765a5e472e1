#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class ChatList;

// Paints a chat row: the line's cached graphic, on the pressed colour while the row is held.
// Its height follows the row's; it takes no input of its own.
class ChatItemRender : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ChatItemRender(ChatList* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QColor downColor = QColor(0xDC, 0xEB, 0xF7);

private:
    ChatList* m_list;
};
