#pragma once

#include "item/UserRowDelegate.h"

// The row renderer of the manager list and the mic queue: one UserInfo (RowRole), 50 high times
// the scale, with head picture, nick and marks. A tap publishes UserSelectEvent with the
// record's user number.
class NoSortUserListItemRenderer : public UserRowDelegate {
    Q_OBJECT
public:
    explicit NoSortUserListItemRenderer(QObject* parent = nullptr, double scale = -1);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    [[nodiscard]] uint32_t userNumberAt(const QModelIndex& index) const override;
};
