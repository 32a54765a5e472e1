#include "SessionFixture.h"

namespace {

constexpr uint32_t kWaiting = 4294967294u; // the user-list pane's load-more row, idle
constexpr uint32_t kLoading = 4294967295u; // the same row while a page is fetched

using OutsideRows = SessionTest;

std::shared_ptr<SortListUserInfo> loadMoreRow() {
    auto row = std::make_shared<SortListUserInfo>();
    row->_order = -1;
    row->_data = std::make_shared<UserInfo>();
    row->_data.get()->_uin = kWaiting;
    return row;
}

// The pickers' filter: every row but the idle load-more row.
void pickerFilter(ChatUserList& list) {
    list.setFilter([](const SortListUserInfo& r) { return r._data.get()->_uin.get() != kWaiting; });
}

TEST_F(OutsideRows, TheLoadMoreRowIsFoundByItsCurrentNumberAndCountedThroughTheFilter) {
    login();
    server().deliver(R"({"cmd":"USERLIST","op":"LIST","list":[{"uin":1,"order":2},{"uin":2}]})");
    auto row = loadMoreRow();
    chat.userList().addItem(row);
    pickerFilter(chat.userList());
    auto& list = chat.userList();
    EXPECT_EQ(shownUins(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(list.rowOf(kWaiting), row);
    EXPECT_EQ(list.shownRowOf(kWaiting), nullptr);
    EXPECT_EQ(chat.getuserInfo(kWaiting)->_uin.get(), 0u) << "hidden by the filter";

    // A page request: the pane renumbers the row, and the filter no longer hides it.
    row->_data.get()->_uin = kLoading;
    EXPECT_EQ(list.rowOf(kWaiting), nullptr);
    EXPECT_EQ(list.rowOf(kLoading), row);
    EXPECT_EQ(shownUins(), (std::vector<uint32_t>{0, 1, 2, kLoading}));
    events.clear();
    server().deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":3,"order":1}})");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].param["curNum"], 5) << "the shown rows, the load-more row included";

    row->_data.get()->_uin = kWaiting;
    EXPECT_EQ(shownUins(), (std::vector<uint32_t>{0, 1, 3, 2}));
    EXPECT_EQ(list.rowOf(kLoading), nullptr);
    EXPECT_EQ(list.rowOf(kWaiting), row);

    // The pane clears the filter when it binds; the row then shows, last.
    list.clearFilter();
    EXPECT_EQ(shownUins(), (std::vector<uint32_t>{0, 1, 3, 2, kWaiting}));
    EXPECT_EQ(chat.getuserInfo(kWaiting), row->_data.get());
}

TEST_F(OutsideRows, RowsFromOutsideLeaveTheIndexWithTheirRowOrRecord) {
    login();
    server().deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":7,"nick":"seven"}})");
    auto& list = chat.userList();

    // A row from outside repeating a user's number: the user's own row is still found first.
    auto copy = std::make_shared<SortListUserInfo>();
    copy->_order = -1;
    copy->_data = std::make_shared<UserInfo>(7, 0, QString(), 0, QStringLiteral("copy"));
    list.addItem(copy);
    EXPECT_EQ(chat.getuserInfo(7)->_nick.get(), QStringLiteral("seven"));
    server().deliver(R"({"cmd":"USERLIST","op":"DEL","uin":7})");
    EXPECT_EQ(list.rowOf(7), copy);

    // Its record replaced: found under the new record's number only.
    copy->_data = std::make_shared<UserInfo>(8);
    EXPECT_EQ(list.rowOf(7), nullptr);
    EXPECT_EQ(list.rowOf(8), copy);
    // A record no longer on the row is no longer followed.
    auto old = std::make_shared<UserInfo>(9);
    copy->_data = old;
    copy->_data = std::make_shared<UserInfo>(10);
    old->_uin = 11;
    EXPECT_EQ(list.rowOf(11), nullptr);
    EXPECT_EQ(list.rowOf(10), copy);

    EXPECT_TRUE(list.removeItem(copy));
    EXPECT_EQ(list.rowOf(10), nullptr);
    EXPECT_EQ(shownUins(), std::vector<uint32_t>{0});

    // Removed through the shown row: the index lets go too.
    auto more = loadMoreRow();
    list.addItem(more);
    ASSERT_EQ(list.getItemIndex(more), 1);
    EXPECT_EQ(list.removeItemAt(1), more);
    EXPECT_EQ(list.rowOf(kWaiting), nullptr);
    more->_data.get()->_uin = kLoading;
    EXPECT_EQ(list.rowOf(kLoading), nullptr);
}

} // namespace
