/*
 * Shows the session's users, managers and microphone queue in three tabs and loads more users when
 * the user list is pulled past its end. start() binds the manager and microphone lists at once and
 * the user list after a delay, when bindUserTab() also adds a load-more row to the session's own
 * list. Drags pass through eventFilter() to onPosition(), which may call requestPage(); the next
 * USERLIST event ends that wait in endWait(). The load-more row carries a status number in place
 * of a user number, and onUserSelect() keeps its selection from going further. leaveStage() is
 * final: start() does nothing afterwards.
 */
#include "ui/UserListFrame.h"

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/RoomInfo.h"
#include "component/ButtonBar.h"
#include "component/CustomButtonBarButton.h"
#include "component/SkinnedListView.h"
#include "event/UserSelectEvent.h"
#include "item/NoSortUserListItemRenderer.h"
#include "item/UserListItemRenderer.h"
#include "platform/core/ObservableList.h"
#include "platform/core/Time.h"
#include "platform/ui/BusyIndicator.h"
#include "utils/ScreenScale.h"

#include <QEvent>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScroller>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int UinRole = Qt::UserRole;
constexpr int kPageSize = 10;

// The user tab's view of the session's list without the everyone row, found by its number: a
// user whose sort key is above the everyone row's sorts before it, so its place says nothing.
class WithoutEveryone : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        return sourceModel()->index(row, 0, parent).data(UinRole).toUInt() != 0;
    }
};

// A row without a record gives 0, the number of the everyone row, so WithoutEveryone hides it too.
uint32_t uinOfRow(const SortListUserInfo& row) {
    const UserInfo* user = row._data.get().get();
    return user ? user->_uin.get() : 0;
}

template <class T>
ListModelAdapter* adapterOver(ObservableList<T>* list, QObject* parent, uint32_t (*uin)(const T&)) {
    return new ListModelAdapter(
        list,
        [list, uin](int row, int role) -> QVariant {
            // A missing item or another role gives an invalid QVariant. For UinRole that reads as
            // 0, so the user tab's filter drops such a row.
            auto item = list->getItemAt(row);
            if (!item)
                return {};
            if (role == UinRole)
                return uin(*item);
            if (role == UserRowDelegate::RowRole)
                return QVariant::fromValue(item);
            return {};
        },
        parent);
}

uint32_t uinOfUser(const UserInfo& u) {
    return u._uin.get();
}

SkinnedListView* makeList(QWidget* parent) {
    auto* list = new SkinnedListView(parent);
    list->setBorderVisible(false);
    list->setContentBackgroundColor(QColor(0xFF, 0xFF, 0xFF));
    // The view measures one row and applies its size to the rest, so a delegate must give its rows
    // equal height.
    list->setUniformItemSizes(true);
    // The view's own clicks select nothing. Selection is set from code, by the selectOnTap
    // handlers in the constructor.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Makes the scroll bar count pixels, which onPosition() needs to compare its maximum with the
    // scroller's positions.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setMouseTracking(false);
    return list;
}

} // namespace

const QStringList UserListFrame::TAB_CAPTIONS = {QStringLiteral("用户"), QStringLiteral("管理员"),
                                                 QStringLiteral("麦序")};

// Decides on one scroll position. Only a pull strictly past the end counts, and content that fits
// the view never asks. With content 500 and visible 300 the limit is 200: position 200 keeps
// watching, while 205 requests if 48 of 60 users are held and stops if 60 of 60 are. A wait under
// way comes first, so a second request can't start during it.
UserListFrame::Pull UserListFrame::shouldRequestPage(double contentHeight, double visibleHeight,
                                                     double position, bool isUpdating,
                                                     int usersHeld, uint32_t curNum) {
    if (isUpdating)
        return Pull::KeepWatching;
    const double overflow = contentHeight - visibleHeight;
    if (!(overflow > 0) || !(position > overflow))
        return Pull::KeepWatching;
    return usersHeld >= 0 && static_cast<uint32_t>(usersHeld) < curNum ? Pull::Request : Pull::Stop;
}

QString UserListFrame::countText(int usersHeld) {
    return QStringLiteral("已获取") + QString::number(usersHeld) + QStringLiteral("位用户");
}

UserListFrame::UserListFrame(QWidget* parent, double scaleUI, ktv_Chat* chat)
    : QWidget(parent)
    , m_chat(chat ? *chat : ktv_Chat::getInstance())
    , _roomInfo(m_chat.roomInfo())
    , _scaleUI(scaleUI > 0 ? scaleUI : screenscale::current()) {
    const double s = _scaleUI;
    titleTabBar = new ButtonBar(this, s);
    titleTabBar->setLabels(TAB_CAPTIONS);
    m_states = new QStackedWidget(this);

    m_userPage = new QWidget(m_states);
    userList = makeList(m_userPage);
    userRenderer = new UserListItemRenderer(userList, s,
                                            [this](uint32_t id) { return m_chat.getStampUrl(id); });
    userList->setItemDelegate(userRenderer);
    userRenderer->attach(userList);
    // The busy indicator with a caption, over the middle of the empty user tab.
    m_busyGroup = new QWidget(m_userPage);
    // The group lies over the list, so the pointer has to pass through it.
    m_busyGroup->setAttribute(Qt::WA_TransparentForMouseEvents);
    busyIndicator = new BusyIndicator(m_busyGroup, QColor(0x5a, 0x9b, 0xe0));
    const int busy = static_cast<int>(std::lround(40 * s));
    busyIndicator->setFixedSize(busy, busy);
    auto* caption = new QLabel(QStringLiteral("正在读取房间用户…"), m_busyGroup);
    caption->setTextFormat(Qt::PlainText);
    QFont f = caption->font();
    f.setPixelSize(std::max(8, static_cast<int>(std::lround(12 * s))));
    caption->setFont(f);
    caption->setStyleSheet(QStringLiteral("color:#8a90a0;"));
    auto* column = new QVBoxLayout(m_busyGroup);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(std::lround(6 * s)));
    column->addWidget(busyIndicator, 0, Qt::AlignHCenter);
    column->addWidget(caption, 0, Qt::AlignHCenter);
    auto* page = new QGridLayout(m_userPage);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(userList, 0, 0);
    // The same grid cell as the list, so the two overlap; setBusy() raises the group above it.
    page->addWidget(m_busyGroup, 0, 0, Qt::AlignCenter);
    m_states->addWidget(m_userPage);

    manaList = makeList(m_states);
    manaRenderer = new NoSortUserListItemRenderer(manaList, s);
    manaList->setItemDelegate(manaRenderer);
    manaRenderer->attach(manaList);
    m_states->addWidget(manaList);

    micList = makeList(m_states);
    micRenderer = new NoSortUserListItemRenderer(micList, s);
    micList->setItemDelegate(micRenderer);
    micRenderer->attach(micList);
    m_states->addWidget(micList);

    // A tap selects its row before the selection is published, so the stop rule below can take
    // the load-more row's selection back.
    auto selectOnTap = [](SkinnedListView* list) {
        return [list](const QModelIndex& index) {
            if (list->selectionModel())
                list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        };
    };
    connect(userRenderer, &UserRowDelegate::tapped, this, selectOnTap(userList));
    connect(manaRenderer, &UserRowDelegate::tapped, this, selectOnTap(manaList));
    connect(micRenderer, &UserRowDelegate::tapped, this, selectOnTap(micList));

    // Pulls: a drag with overshoot at both ends; the position comes with the scroll events. The
    // viewport's mouse events are handed to the scroller here (no gesture recogniser, which
    // would stay registered with the application after the pane is gone).
    QWidget* viewport = userList->viewport();
    QScroller* scroller = QScroller::scroller(viewport);
    QScrollerProperties props = scroller->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QScrollerProperties::OvershootAlwaysOn);
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QScrollerProperties::OvershootAlwaysOff);
    props.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    scroller->setScrollerProperties(props);
    viewport->installEventFilter(this);

    // Creation: state "User", tab 0 selected (and so disabled).
    titleTabBar->setSelectedIndex(0);
    m_states->setCurrentIndex(0);
    connect(titleTabBar, &ButtonBar::changed, this, &UserListFrame::onTab);

    UserSelectEvent::userSelectDispatcher().listen<UserSelectEvent>(
        UserSelectEvent::USERSELECT_EVENT, this, [this](UserSelectEvent& e) { onUserSelect(e); });
    setBusy(true);
}

UserListFrame::~UserListFrame() {
    leaveStage();
}

QString UserListFrame::currentState() const {
    switch (m_states->currentIndex()) {
    case 1:
        return QStringLiteral("Mana");
    case 2:
        return QStringLiteral("Mic");
    default:
        return QStringLiteral("User");
    }
}

// An index outside the tabs is brought to the nearest page, so -1 shows the user tab.
void UserListFrame::onTab(int index) {
    m_states->setCurrentIndex(std::clamp(index, 0, 2));
}

// Two entries are taken off for the everyone row and the load-more row. A source length of 12
// gives 10 users, and the floor of 0 covers a list that does not hold both rows yet.
int UserListFrame::usersHeld() const {
    return std::max(0, m_chat.userList().sourceLength() - 2);
}

// The position sent with a page request. It takes off one entry, not two: a source length of 12
// gives 11 here and 10 in usersHeld().
int UserListFrame::pageTotalNum() const {
    return std::max(0, m_chat.userList().sourceLength() - 1);
}

void UserListFrame::setBusy(bool busy) {
    m_isBusy = busy;
    m_busyGroup->setVisible(busy);
    if (busy)
        m_busyGroup->raise();
}

// May be called again: a new timer replaces a pending one and restarts the delay, and adapters
// that exist are kept. After leaveStage() it returns at once.
void UserListFrame::start() {
    if (!m_onStage)
        return;
    m_started = true;
    startTimer = Time::source().createTimer(this);
    startTimer->setSingleShot(true);
    connect(startTimer.get(), &Timer::timeout, this, &UserListFrame::bindUserTab);
    startTimer->start(BIND_DELAY_MS);
    if (!m_micAdapter) {
        m_micAdapter = adapterOver<UserInfo>(&m_chat.micList(), this, uinOfUser);
        micList->setModel(m_micAdapter);
    }
    if (!m_manaAdapter) {
        m_manaAdapter = adapterOver<UserInfo>(&m_chat.manaList(), this, uinOfUser);
        manaList->setModel(m_manaAdapter);
    }
    setBusy(true);
}

void UserListFrame::bindUserTab() {
    startTimer.reset();
    ChatUserList& list = m_chat.userList();
    // The proxy stands between adapter and view in this tab alone; the other two tabs show their
    // adapters directly.
    if (!m_userAdapter) {
        m_userAdapter = adapterOver<SortListUserInfo>(&list, this, uinOfRow);
        m_userProxy = new WithoutEveryone(this);
        m_userProxy->setSourceModel(m_userAdapter);
        userList->setModel(m_userProxy);
    }
    setFollowing(true);
    // The flag survives dispose(), so a later start() binds the list again without adding a second
    // load-more row.
    if (!_bInsertItem) {
        _bInsertItem = true;
        _loadingUserItem = std::make_shared<SortListUserInfo>();
        _loadingUserItem->_order = -1;
        auto record = std::make_shared<UserInfo>();
        record->_uin = USER_ITME_STATUS_WAITFORLOAD;
        _loadingUserItem->_data = record;
        list.addItem(_loadingUserItem);
    }
    // The list belongs to the session, so a filter may already be set on it; the tab opens on the
    // unfiltered list.
    list.clearFilter();
    updateCountText();
    setBusy(false);
}

// The views let go of their models before these are deleted, and the proxy goes before the adapter
// it reads from. Null pointers make start() and bindUserTab() build new adapters next time.
void UserListFrame::unbindAll() {
    userList->setModel(nullptr);
    manaList->setModel(nullptr);
    micList->setModel(nullptr);
    delete m_userProxy;
    m_userProxy = nullptr;
    delete m_userAdapter;
    m_userAdapter = nullptr;
    delete m_manaAdapter;
    m_manaAdapter = nullptr;
    delete m_micAdapter;
    m_micAdapter = nullptr;
}

// Undoes the binding but leaves the pane usable, so start() may follow. A page request under way
// is not ended here; release() and leaveStage() do that through stopWaiting().
void UserListFrame::dispose() {
    m_started = false;
    setFollowing(false);
    unbindAll();
    startTimer.reset();
    m_watching = false;
}

// Stops the pane's reactions to the session but keeps the models, so the tabs go on showing their
// lists.
void UserListFrame::release() {
    stopWaiting();
    setFollowing(false);
    // A bind still pending would follow the list again.
    startTimer.reset();
}

// Also called by the destructor; m_onStage keeps the second call from doing it all again. The
// listeners taken off here capture this and must not outlast the pane.
void UserListFrame::leaveStage() {
    if (!m_onStage)
        return;
    m_onStage = false;
    dispose();
    stopWaiting();
    userList->viewport()->removeEventFilter(this);
    QScroller::scroller(userList->viewport())->stop();
    UserSelectEvent::userSelectDispatcher().removeOwner(this);
}

void UserListFrame::setFollowing(bool follow) {
    // Dropping the old connection first keeps a repeated setFollowing(true) from updating the text
    // twice per change.
    disconnect(m_following);
    m_following = {};
    if (follow)
        m_following = connect(&m_chat.userList(), &ListNotifier::changed, this,
                              [this](const CollectionChange&) { updateCountText(); });
}

// Passes the row's present number back, so a change in the list renews the count without ending a
// loading state.
void UserListFrame::updateCountText() {
    if (_loadingUserItem && _loadingUserItem->_data.get())
        setLoadMore(_loadingUserItem->_data.get()->_uin.get(), countText(usersHeld()));
}

void UserListFrame::setLoadMore(uint32_t uin, const QString& nick) {
    if (!_loadingUserItem)
        return;
    UserInfo* record = _loadingUserItem->_data.get().get();
    if (!record)
        return;
    ChatUserList& list = m_chat.userList();
    const bool renumber = record->_uin.get() != uin;
    const bool rename = record->_nick.get() != nick;
    // Equal values end here. Should itemUpdated() below raise the list's changed signal,
    // updateCountText() comes back with the same values and goes no further.
    if (!renumber && !rename)
        return;
    // The list follows the number by itself only while it filters; it never sees the nick.
    const bool listSaw = renumber && list.hasFilter();
    record->_uin = uin;
    record->_nick = nick;
    // The list is told by hand unless it has already noticed everything itself: with a filter set,
    // a change of number alone needs no call, but a new nick does. Without a filter either change
    // needs it.
    if (!listSaw || rename)
        list.itemUpdated(_loadingUserItem);
}

// Watches the viewport's events and lets them go on to the list. They must not be swallowed, since
// QAbstractScrollArea itself answers ScrollPrepare and Scroll by giving its range and moving the
// bars.
bool UserListFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == userList->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            // Moves with no button held are hovering, not part of a drag, and a disabled pane
            // passes nothing to the scroller.
            if (!isEnabled() || (event->type() == QEvent::MouseMove && !me->buttons()))
                break;
            const auto input = event->type() == QEvent::MouseButtonPress ? QScroller::InputPress
                               : event->type() == QEvent::MouseMove      ? QScroller::InputMove
                                                                         : QScroller::InputRelease;
            QScroller::scroller(userList->viewport())
                ->handleInput(input, me->position(), static_cast<qint64>(me->timestamp()));
            break;
        }
        case QEvent::ScrollPrepare:
            // The scroller sends ScrollPrepare as a scroll begins, and this arms one decision.
            // Once onPosition() has requested or stopped, further positions of the same pull are
            // ignored.
            if (isEnabled() && m_userAdapter)
                m_watching = true;
            break;
        case QEvent::Scroll: {
            auto* se = static_cast<QScrollEvent*>(event);
            // contentPos() stays within the scroll range and the overshoot comes separately. At a
            // limit of 200 with 12 of overshoot the sum is 212, which counts as past the end; a
            // pull at the top gives a negative sum.
            onPosition(se->contentPos().y() + se->overshootDistance().y());
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UserListFrame::onPosition(double position) {
    if (!m_watching || !isEnabled() || !m_userAdapter)
        return;
    const double visible = userList->viewport()->height();
    // The bar's maximum is the content that does not fit, so adding the visible height gives the
    // full height that shouldRequestPage() expects.
    const double content = userList->verticalScrollBar()->maximum() + visible;
    switch (shouldRequestPage(content, visible, position, m_isUpdating, usersHeld(),
                              _roomInfo._curNum.get())) {
    case Pull::KeepWatching:
        return;
    case Pull::Stop:
        m_watching = false;
        return;
    case Pull::Request:
        m_watching = false;
        requestPage();
        return;
    }
}

void UserListFrame::requestPage() {
    if (!_loadingUserItem)
        return;
    m_isUpdating = true;
    // Only the number changes to the loading status; the nick, which holds the count text, stays
    // as it is.
    setLoadMore(USER_ITME_STATUS_LOADING, _loadingUserItem->_data.get()->_nick.get());
    // Listening starts before the request goes out, so an answer can't arrive unheard.
    m_userListListener = m_chat.listen<ktv_ChatEvent>(ktv_ChatEvent::USERLIST, this,
                                                      [this](ktv_ChatEvent&) { endWait(); });
    m_chat.SendReqUserList(pageTotalNum(), kPageSize);
}

// Any USERLIST event ends the wait, whichever request caused it. The count is taken anew, so users
// added by then are in the text.
void UserListFrame::endWait() {
    setLoadMore(USER_ITME_STATUS_WAITFORLOAD, countText(usersHeld()));
    stopWaiting();
}

// Also called with no wait under way: an id of 0 means there is no listener to remove.
void UserListFrame::stopWaiting() {
    if (m_userListListener)
        m_chat.removeListener(m_userListListener);
    m_userListListener = 0;
    m_isUpdating = false;
}

// A real user's number passes untouched. For the load-more row the selection made by selectOnTap
// is taken back, and listeners after this one do not receive the event.
void UserListFrame::onUserSelect(UserSelectEvent& event) {
    if (event._selectUser != USER_ITME_STATUS_WAITFORLOAD &&
        event._selectUser != USER_ITME_STATUS_LOADING)
        return;
    // There is no selection model until the list has been given a model.
    if (userList->selectionModel())
        userList->selectionModel()->clear();
    event.stopPropagation();
}

void UserListFrame::resizeEvent(QResizeEvent*) {
    const double s = _scaleUI;
    const int tab = static_cast<int>(std::lround(TAB_HEIGHT * s));
    const int pad = static_cast<int>(std::lround(4 * s));
    titleTabBar->setGeometry(pad, pad, width() - 2 * pad, tab);
    // Three pads are taken off: above the tabs, between tabs and page, and below the page. With
    // height 400, tab 30 and pad 4 the page is 358 high.
    m_states->setGeometry(pad, pad + tab + pad, width() - 2 * pad, height() - tab - 3 * pad);
}

void UserListFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xF7, 0xF9, 0xFC));
    g.setColorAt(1, QColor(0xEA, 0xEF, 0xF6));
    QPainterPath panel;
    const double r = 6 * _scaleUI;
    // The half-pixel inset puts the one-pixel border on pixel centres and keeps it inside the
    // widget.
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    p.fillPath(panel, g);
    p.setPen(QColor(0xC9, 0xD3, 0xE2));
    p.drawPath(panel);
}
