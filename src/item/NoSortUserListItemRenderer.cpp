/*
 * Draws a user row straight from the UserInfo held under RowRole, leaving fill, tap handling and
 * user drawing to UserRowDelegate.
 */
#include "item/NoSortUserListItemRenderer.h"

#include <QPainter>

NoSortUserListItemRenderer::NoSortUserListItemRenderer(QObject* parent, double scale)
    : UserRowDelegate(parent, scale) {}

uint32_t NoSortUserListItemRenderer::userNumberAt(const QModelIndex& index) const {
    const auto user = index.data(RowRole).value<UserInfoPtr>();
    return user ? user->_uin.get() : 0;
}

void NoSortUserListItemRenderer::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    painter->save();
    paintBackground(*painter, option, index);
    // The background is already filled, so a row without a record still shows its pressed or
    // selected colour.
    if (const auto user = index.data(RowRole).value<UserInfoPtr>())
        paintUser(*painter, option.rect, *user, Parts{}, {});
    painter->restore();
}
