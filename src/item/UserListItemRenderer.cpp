/*
 * Draws a list that mixes real users with a load-more row and a hidden row numbered zero. A row is
 * a SortListUserInfo wrapping a UserInfo, and stateOf() turns that record's number into the state
 * by which paint() chooses. Loaded rows go to paintUser() of the base class, the two load-more
 * states to paintLoadMore(). sizeHint() and paint() must agree on which rows are hidden, or a row
 * would leave a blank gap or draw without room.
 */
#include "item/UserListItemRenderer.h"

#include "ui/UserListFrame.h"

#include <QPainter>

#include <cmath>

UserListItemRenderer::UserListItemRenderer(QObject* parent, double scale, StampUrl stampUrl)
    : UserRowDelegate(parent, scale)
    , m_stampUrl(std::move(stampUrl)) {}

// Two non-zero numbers are reserved as markers for the load-more row, so they are tested before
// the fall-through to Loaded.
UserListItemRenderer::State UserListItemRenderer::stateOf(uint32_t uin) {
    if (uin == 0)
        return State::None;
    if (uin == UserListFrame::USER_ITME_STATUS_LOADING)
        return State::Loading;
    if (uin == UserListFrame::USER_ITME_STATUS_WAITFORLOAD)
        return State::WaitForLoad;
    return State::Loaded;
}

uint32_t UserListItemRenderer::userNumberAt(const QModelIndex& index) const {
    const auto row = index.data(RowRole).value<SortListUserInfoPtr>();
    const UserInfo* user = row ? row->_data.get().get() : nullptr;
    return user ? user->_uin.get() : 0;
}

QSize UserListItemRenderer::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const auto row = index.data(RowRole).value<SortListUserInfoPtr>();
    const UserInfo* user = row ? row->_data.get().get() : nullptr;
    // Zero height hides the row while it keeps its place in the model, so the indexes of the other
    // rows do not shift.
    if (!user || user->_uin.get() == 0)
        return QSize(option.rect.width(), 0);
    return UserRowDelegate::sizeHint(option, index);
}

void UserListItemRenderer::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const auto row = index.data(RowRole).value<SortListUserInfoPtr>();
    // user is a raw pointer to the record that row holds, so row has to stay in scope while user
    // is read.
    const UserInfo* user = row ? row->_data.get().get() : nullptr;
    if (!user)
        return;
    const State state = stateOf(user->_uin.get());
    if (state == State::None)
        return;
    painter->save();
    paintBackground(*painter, option, index);
    if (state == State::Loaded) {
        // m_stampUrl is optional, and calling an empty std::function throws, so it is part of the
        // condition and is called only when stamp is true.
        const bool stamp = user->_stampid.get() > 0 && user->_bDisplayStamp.get() && m_stampUrl;
        paintUser(*painter, option.rect, *user, Parts{true, stamp},
                  stamp ? m_stampUrl(user->_stampid.get()) : QString());
    } else {
        paintLoadMore(*painter, option.rect, *user, state == State::Loading);
    }
    painter->restore();
}

void UserListItemRenderer::paintLoadMore(QPainter& p, const QRect& rect, const UserInfo& row,
                                         bool loading) const {
    const double s = scale();
    auto px = [s](double v) { return static_cast<int>(std::lround(v * s)); };
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(std::max(8, px(13)));
    p.setFont(f);
    const QString text = loading ? QStringLiteral("正在获取更多用户…") : row._nick.get();
    const int textW = p.fontMetrics().horizontalAdvance(text);
    const int icon = px(14);
    const int gap = px(7);
    // Icon, gap and text are centred as one block. At scale 1, a text 79 wide makes a block of 14
    // + 7 + 79 = 100, which starts 50 from the left in a row 200 wide.
    const int x0 = rect.left() + (rect.width() - (icon + gap + textW)) / 2;
    const QRectF iconRect(x0, rect.center().y() - icon / 2.0, icon, icon);
    const QColor tint(0x5a, 0x9b, 0xe0);
    if (loading) {
        // A still ring with a bright arc: the row is drawn only when something changes.
        p.setPen(QPen(QColor(0x5a, 0x9b, 0xe0, 60), std::max(1.5, 2.0 * s)));
        p.drawEllipse(iconRect.adjusted(1, 1, -1, -1));
        p.setPen(QPen(tint, std::max(1.5, 2.0 * s), Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // this arc starts at the top and runs 120 degrees clockwise.
        p.drawArc(iconRect.adjusted(1, 1, -1, -1), 90 * 16, -120 * 16);
    } else {
        // A chevron pointing up: pull the list up for more.
        p.setPen(QPen(tint, std::max(1.5, 2.0 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = iconRect.center();
        const double h = icon * 0.3;
        p.drawPolyline(
            QPolygonF({QPointF(c.x() - h * 1.4, c.y() + h * 0.2), QPointF(c.x(), c.y() - h),
                       QPointF(c.x() + h * 1.4, c.y() + h * 0.2)}));
        p.drawLine(QPointF(c.x() - h * 1.4, c.y() + h * 1.3),
                   QPointF(c.x() + h * 1.4, c.y() + h * 1.3));
    }
    p.setPen(QColor(0x80, 0x86, 0x94));
    p.drawText(QRect(x0 + icon + gap, rect.top(), textW + 2, rect.height()),
               Qt::AlignLeft | Qt::AlignVCenter, text);
}
