/*
 * Drives a UserListFrame against a fake room server and checks its three tabs, the load-more row,
 * the paging started by a pull, and the user numbers it lets through on the selection bus. A
 * typical test enters the room, seeds the shared list with page, makes the pane and binds it, then
 * sends further commands and compares what the views show with what the chat holds. The bind delay
 * runs on fake time, while drags, sockets and pictures need real waits. The decision table and the
 * row-state checks call static functions and need no room.
 */
#include "UserListRig.h"

#include "chat/model/SortListUserInfo.h"
#include "component/ButtonBar.h"
#include "component/CustomButtonBarButton.h"
#include "component/SkinnedListView.h"
#include "fixtures/Screenshot.h"
#include "item/NoSortUserListItemRenderer.h"
#include "item/UserListItemRenderer.h"
#include "platform/ui/BusyIndicator.h"

#include <QScrollBar>
#include <QScroller>
#include <QTest>

namespace {

using Pull = UserListFrame::Pull;

// A listener that subscribes the way the pickers do: after the pane, at creation complete.
struct Picker {
    QObject owner;
    std::vector<uint32_t> seen;
    Picker() {
        // The lambda captures this, so the object must stay where it was built; the QObject member
        // rules out copying and moving it.
        UserSelectEvent::userSelectDispatcher().listen<UserSelectEvent>(
            UserSelectEvent::USERSELECT_EVENT, &owner,
            [this](UserSelectEvent& e) { seen.push_back(e._selectUser); });
    }
};

// The event lives on this stack frame and the tests read the effects right after the call, so they
// rely on the dispatch being synchronous.
void publish(uint32_t uin) {
    UserSelectEvent e(UserSelectEvent::USERSELECT_EVENT, uin);
    UserSelectEvent::userSelectDispatcher().dispatchEvent(e);
}

// Reads the user number behind a row, trying the sorted-list record first and the plain user
// record second, because the tabs' models hand out different types. The view must have a model,
// unlike in rows.
uint32_t uinAt(QListView* view, int row) {
    const QModelIndex i = view->model()->index(row, 0);
    if (auto r = i.data(UserRowDelegate::RowRole).value<SortListUserInfoPtr>())
        return r->_data.get()->_uin.get();
    if (auto u = i.data(UserRowDelegate::RowRole).value<UserInfoPtr>())
        return u->_uin.get();
    // A row past the end or one with no record lands here. Zero would not do as the marker, since
    // it is the everyone row's real number.
    return 0xdeadu;
}

int rows(QListView* view) {
    // A tab without a model counts as empty, so callers can ask before binding and after dispose.
    return view->model() ? view->model()->rowCount() : 0;
}

// Clicks the middle of the row as laid out now, so the row must already be inside the viewport; a
// row scrolled out of sight would put the click outside it.
void tap(QListView* view, int row) {
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// Drags the user tab up by `by` pixels from its bottom, as a finger would, and lets the
// scroller settle.
void pull(UserListFrame& f, int by = 140) {
    QWidget* vp = f.userList->viewport();
    const int x = vp->width() / 2;
    int y = vp->height() - 5;
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(x, y));
    // Moves in steps of ten pixels with 16 ms between them, so that the scroller sees a drag and
    // not a jump: the default 140 gives 14 moves, and 200 gives 20.
    for (int moved = 0; moved < by; moved += 10) {
        y -= 10;
        QTest::mouseMove(vp, QPoint(x, y), 16);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(x, y), 16);
    QScroller* s = QScroller::scroller(vp);
    // Waits for the overshoot to spring back, so that a following scroll or pull starts from rest.
    // The result is not checked, so running into the 3 seconds fails nothing here.
    fixtures::waitUntil([&] { return s->state() == QScroller::Inactive; }, 3000);
}

// Scrolled to the last row, then pulled beyond it.
void pullAtEnd(UserListFrame& f) {
    f.userList->scrollToBottom();
    pull(f);
}

} // namespace

// Defined outside the unnamed namespace because it is a member of a class declared in the header,
// yet below pullAtEnd because it calls it; hence the namespace is closed above and opened again
// below.
UserListFrame& UserListTest::waitingForAPage() {
    enter(false);
    sendUsers(page(100, 20, 100));
    auto& f = makeFrame();
    bind();
    pullAtEnd(f);
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void and this
    // one returns the pane.
    EXPECT_TRUE(fixtures::waitUntil([&] { return pageRequests().size() == 1; }));
    return f;
}

namespace {

// With 1900 of content in a view of 285, the last regular scroll position is 1900 - 285 = 1615. So
// 1700 is a pull beyond the end, 1615 is merely the bottom, and -60 is a pull past the top. Stop
// is expected where the held count reaches or passes curNum, Request where more remain, and
// KeepWatching in the other cases.
TEST(UserListPull, DecisionTable) {
    struct Case {
        const char* name;
        double content, visible, position;
        bool updating;
        int held;
        uint32_t curNum;
        Pull want;
    };
    const Case cases[] = {
        {"rows don't fill the view", 200, 285, 400, false, 4, 100, Pull::KeepWatching},
        {"rows exactly fill the view", 285, 285, 50, false, 4, 100, Pull::KeepWatching},
        {"pulled beyond, more in the room", 1900, 285, 1700, false, 37, 100, Pull::Request},
        {"scrolled to the bottom, not beyond", 1900, 285, 1615, false, 37, 100, Pull::KeepWatching},
        {"pulled beyond, all listed", 1900, 285, 1700, false, 37, 37, Pull::Stop},
        {"pulled beyond, more listed than the room says", 1900, 285, 1700, false, 40, 37,
         Pull::Stop},
        {"a second pull while loading", 1900, 285, 1700, true, 37, 100, Pull::KeepWatching},
        {"pulled at the top", 1900, 285, -60, false, 37, 100, Pull::KeepWatching},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserListFrame::shouldRequestPage(c.content, c.visible, c.position, c.updating,
                                                   c.held, c.curNum),
                  c.want)
            << c.name;
}

// Follows one pane from start through the delay, a join, two leaves and dispose, with the expected
// counts building on each other; a changed step shifts the numbers after it.
TEST_F(UserListTest, StartBindsManagersAndMicsAtOnceAndTheUsersAfterTheDelay) {
    enter();
    sendUsers(page(100, 37, 120));
    send(R"({"cmd":"MAINVIDEO","op":"LIST","list":[{"uin":103},{"uin":101}]})");
    // A mic list raises no user-list event to wait for, so the test waits on its effect before
    // making the pane.
    ASSERT_TRUE(fixtures::waitUntil([&] { return chat.micList().length() == 2; }));
    // A picker's filter on the shared list, hiding the waiting row.
    chat.userList().setFilter(
        [](const SortListUserInfo& r) { return r._data.get()->_uin.get() != kWaiting; });

    auto& f = makeFrame();
    EXPECT_EQ(f.currentState(), QStringLiteral("User"));
    f.start();
    EXPECT_EQ(rows(f.micList), 2);
    // The mic tab keeps the server's order: 103 was sent before 101 and stays first.
    EXPECT_EQ(uinAt(f.micList, 0), 103u);
    EXPECT_EQ(rows(f.manaList), chat.manaList().length());
    EXPECT_GT(rows(f.manaList), 0);
    EXPECT_EQ(rows(f.userList), 0);
    EXPECT_TRUE(f.isBusy());
    EXPECT_TRUE(f.busyIndicator->isVisible());

    // Stops one millisecond short of the delay, so that the next single step proves the exact
    // moment of binding.
    clock->advance(UserListFrame::BIND_DELAY_MS - 1);
    EXPECT_EQ(rows(f.userList), 0);
    EXPECT_EQ(loadMoreRows(), 0);
    clock->advance(1);
    EXPECT_FALSE(f.isBusy());
    EXPECT_FALSE(f.busyIndicator->isVisible());
    // Binding drops the filter set above; with it still in place the load-more row would be
    // missing from the tab.
    EXPECT_FALSE(chat.userList().hasFilter());
    ASSERT_EQ(loadMoreRows(), 1);
    const auto row = f.loadingUserItem();
    ASSERT_TRUE(row);
    // An order of -1 sorts the row below the users here, even below one that joins with order 1.
    EXPECT_EQ(row->_order.get(), -1);
    // A reference into the row's own record, kept for the rest of the test: the later count checks
    // pass because the text is rewritten in place. The row pointer above keeps the record
    // reachable.
    const UserInfo& r = *row->_data.get();
    EXPECT_EQ(r._uin.get(), kWaiting);
    EXPECT_EQ(r._nick.get(), QStringLiteral("已获取37位用户"));
    // A default-built user serves as the yardstick, so the check needs no knowledge of what the
    // default picture is.
    const UserInfo plain;
    EXPECT_EQ(r._pic.get(), plain._pic.get());
    EXPECT_EQ(r._stampid.get(), 0u);
    EXPECT_EQ(r._origin.get(), QString());
    EXPECT_FALSE(r._bDisplayStamp.get());
    // The user tab: the 37 users and the load-more row last, the everyone row not shown.
    ASSERT_EQ(rows(f.userList), 38);
    EXPECT_EQ(uinAt(f.userList, 0), 100u);
    EXPECT_EQ(uinAt(f.userList, 37), kWaiting);
    // 37 users, the everyone row and the load-more row make 39 in the shared list, one more than
    // the tab shows.
    EXPECT_EQ(chat.userList().length(), 39);

    // It follows joins and leaves while bound.
    sendUsers(R"({"cmd":"USERLIST","op":"ADD","curNum":121,"user":{"uin":500,"order":1}})");
    EXPECT_EQ(r._nick.get(), QStringLiteral("已获取38位用户"));
    sendUsers(R"({"cmd":"USERLIST","op":"DEL","curNum":120,"uin":101})");
    sendUsers(R"({"cmd":"USERLIST","op":"DEL","curNum":119,"uin":102})");
    // 37 users plus the join of 500 less 101 and 102 leaves 36, and the load-more row brings the
    // tab to 37 rows.
    EXPECT_EQ(r._nick.get(), QStringLiteral("已获取36位用户"));
    EXPECT_EQ(rows(f.userList), 37);

    // Left: the three tabs are empty and no longer follow the lists.
    f.dispose();
    EXPECT_EQ(rows(f.userList), 0);
    EXPECT_EQ(rows(f.manaList), 0);
    EXPECT_EQ(rows(f.micList), 0);
    sendUsers(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":501,"order":1}})");
    // The chat gained user 501, but the text keeps its old count because the pane no longer
    // listens.
    EXPECT_EQ(r._nick.get(), QStringLiteral("已获取36位用户"));
}

TEST_F(UserListTest, LeavingWithinTheDelayBindsNothingAndEnteringAgainAppendsNoSecondRow) {
    enter(false);
    sendUsers(page(100, 5, 5));
    auto& f = makeFrame();
    f.start();
    // Leaves while the delay is still running; the long advance after dispose shows that the
    // pending bind was cancelled and not just late.
    clock->advance(120);
    f.dispose();
    clock->advance(1000);
    EXPECT_EQ(loadMoreRows(), 0);
    EXPECT_EQ(rows(f.userList), 0);
    EXPECT_EQ(rows(f.micList), 0);

    for (int i = 0; i < 3; ++i) {
        bind();
        // Five users and one load-more row each time round. The row stays in the shared list after
        // dispose, so a bind that appended without looking would reach seven on the second pass.
        EXPECT_EQ(rows(f.userList), 6);
        f.dispose();
    }
    EXPECT_EQ(loadMoreRows(), 1);
    EXPECT_EQ(clock->activeTimers(), 0);
}

TEST_F(UserListTest, TabsDisableTheCurrentButtonAndShowTheirList) {
    enter(false);
    auto& f = makeFrame();
    EXPECT_EQ(f.titleTabBar->selectedIndex(), 0);
    EXPECT_FALSE(f.titleTabBar->button(0)->isEnabled());
    // The button for the current tab is disabled so it can't be pressed twice, and a switch has to
    // enable the old one as well as disable the new one.
    EXPECT_TRUE(f.titleTabBar->button(2)->isEnabled());
    QTest::mouseClick(f.titleTabBar->button(2), Qt::LeftButton);
    EXPECT_EQ(f.currentState(), QStringLiteral("Mic"));
    EXPECT_TRUE(f.titleTabBar->button(0)->isEnabled());
    EXPECT_FALSE(f.titleTabBar->button(2)->isEnabled());
    EXPECT_TRUE(f.titleTabBar->button(2)->isChecked()) << "keeps the current-tab look";
    QTest::mouseClick(f.titleTabBar->button(1), Qt::LeftButton);
    EXPECT_EQ(f.currentState(), QStringLiteral("Mana"));
}

// Runs three waits in a row, ended by a page, by a join, and by a page that arrives after the pane
// was left. The user count goes 37, 47, 48, 58.
TEST_F(UserListTest, APullPastTheEndAsksForTenMoreAndAnyUserListEndsTheWait) {
    enter(false);
    sendUsers(page(100, 37, 100));
    auto& f = makeFrame();
    bind();
    pullAtEnd(f);
    ASSERT_TRUE(fixtures::waitUntil([&] { return !pageRequests().isEmpty(); }));
    // totalNum is one more than the 37 users held, and the count text on the row still says 37.
    // The comparison is on the exact JSON, so key order matters too.
    EXPECT_EQ(pageRequests(), QStringList{QStringLiteral(
                                  R"({"cmd":"CMD_LIST_DYNAMIC","totalNum":38,"reqNum":10})")});
    EXPECT_TRUE(f.isUpdating());
    // The row is not replaced while loading: its number changes in place and it stays last.
    EXPECT_EQ(f.loadingUserItem()->_data.get()->_uin.get(), kLoading);
    EXPECT_EQ(uinAt(f.userList, rows(f.userList) - 1), kLoading);

    // A second pull while loading sends nothing.
    pull(f);
    // Gives a wrongly sent request time to cross the socket; counting straight away would pass
    // even if one were on its way.
    fixtures::spin(100);
    EXPECT_EQ(pageRequests().size(), 1);

    // The page: ten more users.
    sendUsers(page(200, 10, 100));
    EXPECT_FALSE(f.isUpdating());
    EXPECT_EQ(f.loadingUserItem()->_data.get()->_uin.get(), kWaiting);
    EXPECT_EQ(f.loadingUserItem()->_data.get()->_nick.get(), QStringLiteral("已获取47位用户"));
    EXPECT_EQ(uinAt(f.userList, rows(f.userList) - 1), kWaiting);

    // A join instead of a page ends the wait the same way.
    pullAtEnd(f);
    ASSERT_TRUE(fixtures::waitUntil([&] { return pageRequests().size() == 2; }));
    EXPECT_TRUE(pageRequests()[1].contains(R"("totalNum":48)"));
    sendUsers(R"({"cmd":"USERLIST","op":"ADD","curNum":100,"user":{"uin":900,"order":1}})");
    EXPECT_EQ(f.loadingUserItem()->_data.get()->_uin.get(), kWaiting);
    EXPECT_EQ(f.loadingUserItem()->_data.get()->_nick.get(), QStringLiteral("已获取48位用户"));

    // An answer after the pane was left, with a picker's filter on the list, ends it too.
    pullAtEnd(f);
    ASSERT_TRUE(fixtures::waitUntil([&] { return pageRequests().size() == 3; }));
    // Leaving does not abandon a request in flight. The answer must still put the shared row back,
    // or the next binding would find it stuck in the loading state.
    f.dispose();
    chat.userList().setFilter(
        [](const SortListUserInfo& r) { return r._data.get()->_uin.get() != kWaiting; });
    sendUsers(page(300, 10, 100));
    EXPECT_FALSE(f.isUpdating());
    EXPECT_EQ(f.loadingUserItem()->_data.get()->_uin.get(), kWaiting);
    EXPECT_EQ(f.loadingUserItem()->_data.get()->_nick.get(), QStringLiteral("已获取58位用户"));
    EXPECT_EQ(chat.userList().shownRowOf(kWaiting), nullptr) << "the picker's filter hides it";
}

TEST_F(UserListTest, WithoutAnAnswerTheRowStaysLoadingAndPullsSendNothing) {
    auto& f = waitingForAPage();
    // Ten minutes of fake time show that the wait has no timeout of its own; it takes a user-list
    // event or a release to end it.
    clock->advance(600000);
    for (int i = 0; i < 3; ++i)
        pull(f);
    fixtures::spin(100);
    EXPECT_EQ(pageRequests().size(), 1);
    EXPECT_EQ(f.loadingUserItem()->_data.get()->_uin.get(), kLoading);
}

TEST_F(UserListTest, PullsThatMustNotAskForAPage) {
    enter(false);
    // All listed: nothing, and the next press examines again.
    sendUsers(page(100, 20, 20));
    auto& f = makeFrame();
    bind();
    // 20 held of 20 in the room is the Stop case, so the pane gives up watching until a new press.
    pullAtEnd(f);
    fixtures::spin(100);
    EXPECT_TRUE(pageRequests().isEmpty());
    EXPECT_FALSE(f.isWatching());
    // Removes the last of the 20 and raises the room count to 60, so 19 held of 60 makes the next
    // pull ask.
    sendUsers(R"({"cmd":"USERLIST","op":"DEL","curNum":60,"uin":119})");
    pullAtEnd(f);
    ASSERT_TRUE(fixtures::waitUntil([&] { return pageRequests().size() == 1; }));

    // Offline: no pulls.
    sendUsers(page(200, 10, 60));
    f.setEnabled(false);
    pullAtEnd(f);
    fixtures::spin(100);
    EXPECT_EQ(pageRequests().size(), 1);
}

TEST_F(UserListTest, AShortListNeverAsksForAPage) {
    enter(false);
    // 3 users held of 500 leaves plenty to fetch, so the refusal rests on the rows not filling the
    // view, however far the drag goes.
    sendUsers(page(100, 3, 500));
    auto& f = makeFrame();
    bind();
    pull(f, 200);
    fixtures::spin(100);
    EXPECT_TRUE(pageRequests().isEmpty());
}

TEST_F(UserListTest, TapsPublishTheirUserAndTheLoadMoreNumbersStopHere) {
    enter(false);
    sendUsers(page(100, 3, 3));
    // A user ranked above the everyone row.
    sendUsers(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":77,"order":10000,"nick":"榜首"}})");
    send(R"({"cmd":"MAINVIDEO","op":"LIST","list":[{"uin":102}]})");
    ASSERT_TRUE(fixtures::waitUntil([&] { return chat.micList().length() == 1; }));
    auto& f = makeFrame();
    Picker picker; // subscribes after the pane, as the pickers do
    bind();
    // The rows are 77, 100, 101, 102 and the load-more row, which is where the row numbers tapped
    // below come from.
    ASSERT_EQ(rows(f.userList), 5);
    for (int i = 0; i < rows(f.userList); ++i)
        EXPECT_NE(uinAt(f.userList, i), 0u) << "the everyone row is never shown";
    EXPECT_EQ(uinAt(f.userList, 0), 77u);

    tap(f.userList, 1);
    EXPECT_EQ(picker.seen, std::vector<uint32_t>{100});
    EXPECT_EQ(f.userList->selectionModel()->selectedIndexes().size(), 1);

    // A user picked elsewhere selects no row here.
    publish(101);
    // The selection stays on row 1, where 100 was tapped, although 101 is listed on row 2.
    EXPECT_EQ(f.userList->selectionModel()->selectedIndexes().value(0).row(), 1);

    // The stop rule: the load-more row tapped in both states, and both numbers published.
    picker.seen.clear();
    tap(f.userList, 4);
    EXPECT_TRUE(f.userList->selectionModel()->selectedIndexes().isEmpty());
    // Selects a real row between the two load-more checks, so that the empty selection after the
    // publish shows it being cleared and not merely absent.
    tap(f.userList, 2);
    publish(kWaiting);
    EXPECT_TRUE(f.userList->selectionModel()->selectedIndexes().isEmpty());
    // Sets the loading number by hand, which reaches that state without a pull; the list is too
    // short to start one.
    f.loadingUserItem()->_data.get()->_uin = kLoading;
    tap(f.userList, 4);
    publish(kLoading);
    EXPECT_TRUE(f.userList->selectionModel()->selectedIndexes().isEmpty());
    // The picker subscribed after the pane, so the pane sees each event first and can stop it.
    // Four attempts with load-more numbers leave no trace.
    EXPECT_EQ(picker.seen, std::vector<uint32_t>{101}) << "only the user row passes";

    // Manager and mic rows publish their record's number.
    picker.seen.clear();
    QTest::mouseClick(f.titleTabBar->button(2), Qt::LeftButton);
    tap(f.micList, 0);
    EXPECT_EQ(picker.seen, std::vector<uint32_t>{102});

    // Offline: taps do nothing.
    f.setEnabled(false);
    tap(f.micList, 0);
    EXPECT_EQ(picker.seen.size(), 1u);
}

TEST_F(UserListTest, LeavingTheRoomFromThisPane) {
    auto& f = waitingForAPage();
    // The page asked for is still pending here, and the emptied list must not trip the pane's
    // count.
    chat.logout(); // empties the list while the pane still follows it
    EXPECT_EQ(f.usersHeld(), 0);
    EXPECT_EQ(f.loadingUserItem()->_data.get()->_nick.get(), QStringLiteral("已获取0位用户"));
    f.release();
    EXPECT_FALSE(f.isUpdating());
    EXPECT_EQ(chat.listenerCount(ktv_ChatEvent::USERLIST), 1) << "the test's own listener only";

    Picker picker;
    f.leaveStage();
    // The same number was stopped while the pane listened; now that it has left the bus, the
    // number reaches the picker.
    publish(kWaiting);
    EXPECT_EQ(picker.seen, std::vector<uint32_t>{kWaiting}) << "the pane left the bus";
}

TEST(UserListRows, StatesMarksAndColours) {
    using S = UserListItemRenderer::State;
    EXPECT_EQ(UserListItemRenderer::stateOf(0), S::None);
    EXPECT_EQ(UserListItemRenderer::stateOf(4294967294u), S::WaitForLoad);
    EXPECT_EQ(UserListItemRenderer::stateOf(4294967295u), S::Loading);
    // One below the two reserved numbers is an ordinary user, which pins the edge of the range.
    EXPECT_EQ(UserListItemRenderer::stateOf(4294967293u), S::Loaded);
    EXPECT_EQ(UserListItemRenderer::stateOf(7), S::Loaded);

    EXPECT_FALSE(UserRowDelegate::originPicture(QStringLiteral("and")).isEmpty());
    EXPECT_FALSE(UserRowDelegate::originPicture(QStringLiteral("ios")).isEmpty());
    EXPECT_NE(UserRowDelegate::originPicture(QStringLiteral("and")),
              UserRowDelegate::originPicture(QStringLiteral("ios")));
    EXPECT_TRUE(UserRowDelegate::originPicture(QString()).isEmpty());
    EXPECT_TRUE(UserRowDelegate::originPicture(QStringLiteral("web")).isEmpty());

    UserInfo u;
    u._R = 300;
    u._G = 255;
    u._B = 4294967295u;
    // Channels above 255 are capped, not wrapped: 300 and 4294967295 both give 255, and 256 below
    // gives 255 where a cut to eight bits would give 0.
    EXPECT_EQ(UserRowDelegate::nickColor(u), QColor(255, 255, 255));
    u._R = 12;
    u._G = 0;
    u._B = 256;
    EXPECT_EQ(UserRowDelegate::nickColor(u), QColor(12, 0, 255));

    EXPECT_EQ(UserListFrame::countText(37), QStringLiteral("已获取37位用户"));
    EXPECT_EQ(UserListFrame::countText(0), QStringLiteral("已获取0位用户"));
}

// A pixel of a row's head picture, near its left edge (the picture's background there).
QRgb headPixel(UserListFrame& f, int row) {
    const QRect r = f.userList->visualRect(f.userList->model()->index(row, 0));
    const QImage shot = f.userList->viewport()->grab().toImage();
    const double s = f.scaleUI();
    // Twelve design pixels in, scaled with the pane, falls on the plain background left of the
    // drawn face, so one pixel tells which picture is shown.
    return shot.pixel(r.left() + static_cast<int>(12 * s), r.top() + r.height() / 2);
}

TEST_F(UserListTest, HeadsAndStampsComeThroughTheRoomLoader) {
    enter();
    sendUsers(page(100, 4, 4));
    // A head that fails, one that isn't http(s), and a stamp the catalogue lacks.
    sendUsers(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":60,"order":4990,"nick":"断线",)"
              R"("pic":")" +
              http.url(QStringLiteral("/missing/60.png")).toString().toUtf8() +
              R"(","Stampid":9}})");
    sendUsers(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":61,"order":4989,"nick":"本地",)"
              R"("pic":"file:///etc/passwd"}})");
    http.route(QStringLiteral("/missing/*"), FakeHttpServer::Reply::statusOnly(404));
    // Drops what entering the room requested, so the counts below belong to this pane's pictures.
    http.clearLog();
    auto& f = makeFrame();
    bind();
    // Orders 4990 and 4989 put 60 and 61 ahead of user 100, whose order from page is 5000 - 100 =
    // 4900.
    ASSERT_EQ(uinAt(f.userList, 0), 60u);
    ASSERT_EQ(uinAt(f.userList, 1), 61u);
    ASSERT_EQ(uinAt(f.userList, 2), 100u);
    // Sampled before waiting for pictures, so it holds the default head's colour, against which
    // the failed and refused heads are compared later.
    const QRgb before = headPixel(f, 2);
    ASSERT_TRUE(http.waitFor([&] { return http.count(QStringLiteral("/head/4.png")) == 1; }));
    ASSERT_TRUE(fixtures::waitUntil([&] { return headPixel(f, 2) != before; }));
    // 100 % 6 is 4, so this user's head is /head/4.png, painted on the colour at index 4.
    EXPECT_EQ(headPixel(f, 2), kHeadColours[4].rgb()) << "the user's own picture";
    ASSERT_TRUE(http.waitFor([&] { return http.count(QStringLiteral("/missing/60.png")) == 1; }));
    fixtures::spin(100);
    EXPECT_EQ(headPixel(f, 0), before) << "the default head stays when the picture fails";
    EXPECT_EQ(headPixel(f, 1), before) << "and for an address that is not http(s)";
    for (const auto& r : http.requests())
        EXPECT_FALSE(r.target.contains("passwd"));
    // The stamps asked for are the catalogue's only: user 101 has stamp 3.
    ASSERT_TRUE(http.waitFor([&] { return http.count(QStringLiteral("/s/3.png")) == 1; }));
    EXPECT_EQ(chat.getStampUrl(9), QString());
    // A nick with markup is text.
    sendUsers(R"({"cmd":"USERLIST","op":"MOD","user":{"uin":100,"order":4999,)"
              R"("nick":"<b>粗</b>"}})");
    EXPECT_EQ(chat.getuserInfo(100)->_nick.get(), QStringLiteral("<b>粗</b>"));
}

// Shares one walk through the pane's looks between the two sizes. Each shot depends on the state
// left by the one before, so the steps can't be reordered freely.
class UserListScreens : public UserListTest {
protected:
    void shoot(double scale, const QString& suffix) {
        enter();
        sendUsers(page(100, 37, 120));
        // Order 4999 lifts 101 to the first row, where the shots catch a nick with markup, a red
        // of 300 that needs capping, and a stamp and head unlike those from entry.
        sendUsers(R"({"cmd":"USERLIST","op":"MOD","curNum":120,"user":{"uin":101,)"
                  R"("order":4999,"nick":"<i>夜空</i>","R":300,"pic":")" +
                  http.url(QStringLiteral("/head/3.png")).toString().toUtf8() +
                  R"(","G":40,"B":90,"Stampid":4,)"
                  R"("origin":"brennix-ios","vip":"2","capflag":"1"}})");
        send(R"({"cmd":"MAINVIDEO","op":"LIST","list":[{"uin":103},{"uin":101},{"uin":106}]})");
        ASSERT_TRUE(fixtures::waitUntil([&] { return chat.micList().length() == 3; }));
        auto& f = makeFrame(scale);
        // A moving indicator would make the busy shot differ from run to run.
        f.busyIndicator->setStill(true);
        f.start();
        testing_support::saveScreenshot(&f, QStringLiteral("users_list_busy") + suffix);
        clock->advance(UserListFrame::BIND_DELAY_MS);
        // Stamp 4 belongs to the modified user alone, as entry hands out 3 or none, so its request
        // shows that the first row is being drawn with its new data.
        ASSERT_TRUE(http.waitFor([&] { return http.count(QStringLiteral("/s/4.png")) >= 1; }));
        fixtures::spin(300);
        testing_support::saveScreenshot(&f, QStringLiteral("users_list_loaded") + suffix);
        f.userList->scrollToBottom();
        fixtures::spin(300);
        testing_support::saveScreenshot(&f, QStringLiteral("users_list_waitforload") + suffix);
        pull(f);
        // No page is sent in reply, so the row remains in its loading look for the shot.
        ASSERT_TRUE(fixtures::waitUntil([&] { return f.isUpdating(); }));
        f.userList->scrollToBottom();
        fixtures::spin(100);
        testing_support::saveScreenshot(&f, QStringLiteral("users_list_loading") + suffix);
        QTest::mouseClick(f.titleTabBar->button(1), Qt::LeftButton);
        fixtures::spin(300);
        testing_support::saveScreenshot(&f, QStringLiteral("users_managers_loaded") + suffix);
        const QPoint row1 = f.manaList->visualRect(f.manaList->model()->index(1, 0)).center();
        // The press is held over the screenshot, because the pressed look is gone after the
        // release.
        QTest::mousePress(f.manaList->viewport(), Qt::LeftButton, {}, row1);
        testing_support::saveScreenshot(&f, QStringLiteral("users_managers_pressed") + suffix);
        QTest::mouseRelease(f.manaList->viewport(), Qt::LeftButton, {}, row1);
        QTest::mouseClick(f.titleTabBar->button(2), Qt::LeftButton);
        // Row 1 is user 101, second in the mic list sent above.
        tap(f.micList, 1);
        fixtures::spin(300);
        testing_support::saveScreenshot(&f, QStringLiteral("users_mics_selected") + suffix);
    }
};

TEST_F(UserListScreens, AtTheDesignSize) {
    shoot(1, QString());
}

TEST_F(UserListScreens, AtTheSmallSize) {
    // The suffix keeps these files from overwriting the full-size ones.
    shoot(0.75, QStringLiteral("_800x480"));
}

} // namespace
