#pragma once

#include "item/UserRowDelegate.h"

#include <functional>

// The row renderer of the user list: one SortListUserInfo row (RowRole) in one of three states
// taken from the row's user number: the load-more row waiting (USER_ITME_STATUS_WAITFORLOAD,
// its nick carrying the count text), loading (USER_ITME_STATUS_LOADING), and any other user
// "loaded": head picture, client-kind mark, nick, marks and stamp. The everyone row (user
// number 0) draws nothing and takes no height.
//
// The head is the picture at _pic once the room's loader has it, the default head until then;
// the stamp shows when _stampid > 0, _bDisplayStamp is set and its picture has arrived.
// A tap publishes UserSelectEvent with the row's user number.
class UserListItemRenderer : public UserRowDelegate {
    Q_OBJECT
public:
    enum class State { None, Loaded, Loading, WaitForLoad };
    using StampUrl = std::function<QString(uint32_t stampId)>;

    explicit UserListItemRenderer(QObject* parent = nullptr, double scale = -1,
                                  StampUrl stampUrl = {});

    [[nodiscard]] static State stateOf(uint32_t uin);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const override;

protected:
    [[nodiscard]] uint32_t userNumberAt(const QModelIndex& index) const override;

private:
    void paintLoadMore(QPainter& p, const QRect& rect, const UserInfo& row, bool loading) const;

    StampUrl m_stampUrl;
};
