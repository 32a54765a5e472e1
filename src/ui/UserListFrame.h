#pragma once

#include "chat/model/SortListUserInfo.h"
#include "platform/core/EventDispatcher.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>

class BusyIndicator;
class ButtonBar;
class ListModelAdapter;
class NoSortUserListItemRenderer;
class QAbstractItemModel;
class QListView;
class QSortFilterProxyModel;
class QStackedWidget;
class RoomInfo;
class SkinnedListView;
class Timer;
class UserListItemRenderer;
class UserSelectEvent;
class ktv_Chat;

// The room's first swipe pane: the session's users in rank order, its managers and its mic
// queue, under three tabs ("User", "Mana", "Mic"). A tap on anyone makes that user the room's
// selected user (UserSelectEvent).
//
// Promises:
// - start() binds the manager and mic tabs at once and, 300 ms later (the injectable timer
//   factory's timer), the user tab, with the busy indicator over it meanwhile; dispose() unbinds
//   all three and cancels a pending bind; so hidden tabs never follow the session's lists;
// - at its first bind the pane appends one load-more row to the session's user list (user
//   number USER_ITME_STATUS_WAITFORLOAD, sort key -1), and never a second one; its nick is the
//   count text of the users held (rows less the everyone row and itself), kept up to date while
//   the user tab is bound; binding clears the pickers' filter on the shared list;
// - the everyone row (user number 0) is hidden by this view alone, by its number;
// - pulling the user tab beyond its last row, while the rows overflow the view and the room holds
//   more users than listed, asks the room server for 10 more: the row shows loading
//   (USER_ITME_STATUS_LOADING) until the session's next "UserList", whatever caused it, even
//   after dispose(); there is no time-out and only one request at a time;
// - a UserSelectEvent carrying either load-more number is stopped here, and no row stays
//   selected. The pane listens on the bus from its construction (so before the pickers, which
//   listen at their creation complete) until leaveStage() or its destruction;
// - while disabled it takes no taps and no pulls.
class UserListFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr uint32_t USER_ITME_STATUS_WAITFORLOAD = 4294967294u;
    static constexpr uint32_t USER_ITME_STATUS_LOADING = 4294967295u;
    static constexpr int BIND_DELAY_MS = 300;
    // The design size the room screen gives the pane.
    static constexpr int DESIGN_WIDTH = 280;
    static constexpr int DESIGN_HEIGHT = 320;
    static constexpr int TAB_HEIGHT = 30;

    // What a list position means while the pane watches a pull.
    enum class Pull { KeepWatching, Stop, Request };
    // overflow = contentHeight - visibleHeight; a pull is a position beyond overflow while the
    // rows overflow the view. Then watching stops, and a page is asked for only while users held
    // < curNum. Nothing at all while a request is outstanding.
    [[nodiscard]] static Pull shouldRequestPage(double contentHeight, double visibleHeight,
                                                double position, bool isUpdating, int usersHeld,
                                                uint32_t curNum);
    // "已获取" + users held + "位用户".
    [[nodiscard]] static QString countText(int usersHeld);

    // scaleUI <= 0: the screen's factor. chat null: the app's session.
    explicit UserListFrame(QWidget* parent = nullptr, double scaleUI = -1,
                           ktv_Chat* chat = nullptr);
    ~UserListFrame() override;

    void start();
    void dispose();
    // When the room is left: no more waiting for a page, no more following the user list.
    void release();
    // The room screen left the stage: the pane disposes itself and leaves every bus.
    void leaveStage();

    // ---- state, for the room screen and tests ----------------------------------------------
    // Rows of the session's user list less two (never below 0), filter or not.
    [[nodiscard]] int usersHeld() const;
    [[nodiscard]] bool isBusy() const { return m_isBusy; }
    [[nodiscard]] bool isUpdating() const { return m_isUpdating; }
    [[nodiscard]] bool isWatching() const { return m_watching; }
    [[nodiscard]] bool isUserTabBound() const { return m_userAdapter != nullptr; }
    // Between start() and dispose().
    [[nodiscard]] bool isStarted() const { return m_started; }
    [[nodiscard]] SortListUserInfoPtr loadingUserItem() const { return _loadingUserItem; }
    // "User", "Mana" or "Mic".
    [[nodiscard]] QString currentState() const;
    [[nodiscard]] double scaleUI() const { return _scaleUI; }

    ButtonBar* titleTabBar = nullptr;
    SkinnedListView* userList = nullptr; // the user tab's list control (not the session's list)
    SkinnedListView* manaList = nullptr;
    SkinnedListView* micList = nullptr;
    BusyIndicator* busyIndicator = nullptr;
    UserListItemRenderer* userRenderer = nullptr;
    NoSortUserListItemRenderer* manaRenderer = nullptr;
    NoSortUserListItemRenderer* micRenderer = nullptr;

    // The three captions of the tab bar.
    static const QStringList TAB_CAPTIONS;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onTab(int index);
    void bindUserTab();
    void unbindAll();
    void setFollowing(bool follow);
    void updateCountText();
    // Sets the load-more row's number and nick, and tells the list when either changed.
    void setLoadMore(uint32_t uin, const QString& nick);
    void onPosition(double position);
    void requestPage();
    void endWait();
    void stopWaiting();
    void onUserSelect(UserSelectEvent& event);
    void setBusy(bool busy);
    [[nodiscard]] int pageTotalNum() const;

    ktv_Chat& m_chat;
    RoomInfo& _roomInfo;
    double _scaleUI;
    QStackedWidget* m_states = nullptr;
    QWidget* m_userPage = nullptr;
    QWidget* m_busyGroup = nullptr;

    ListModelAdapter* m_userAdapter = nullptr;
    QSortFilterProxyModel* m_userProxy = nullptr;
    ListModelAdapter* m_manaAdapter = nullptr;
    ListModelAdapter* m_micAdapter = nullptr;

    SortListUserInfoPtr _loadingUserItem;
    bool _bInsertItem = false;
    bool m_isUpdating = false;
    bool m_isBusy = true;
    bool m_watching = false;
    bool m_onStage = true;
    bool m_started = false;
    std::unique_ptr<Timer> startTimer;
    QMetaObject::Connection m_following;
    EventDispatcher::ListenerId m_userListListener = 0;
};
