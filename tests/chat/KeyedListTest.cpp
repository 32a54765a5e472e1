// The keyed list answers firstOf() as a scan of the items in the order added would, through
// repeats of a key, removals, a clear, a bulk add, and a record's key field changed while it is
// held.
#include "chat/KeyedList.h"
#include "chat/model/UserInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(KeyedList, FirstOfIsTheScanAnswerThroughRepeatsRemovalsAndChangedKeys) {
    KeyedList<UserInfo, uint32_t> list([](const UserInfo& u) { return u._uin.get(); });
    const auto a = std::make_shared<UserInfo>(1);
    const auto b = std::make_shared<UserInfo>(1);
    const auto c = std::make_shared<UserInfo>(2);
    const auto d = std::make_shared<UserInfo>(3);
    list.addItem(a);
    list.addItem(b);
    list.addItem(c);
    list.addItem(d);
    EXPECT_EQ(list.firstOf(1), a);
    EXPECT_EQ(list.firstOf(2), c);
    EXPECT_EQ(list.firstOf(4), nullptr);

    list.removeItem(a);
    EXPECT_EQ(list.firstOf(1), b);

    // d, added after c, takes c's number, then c leaves it: the earlier added wins while both
    // hold it.
    d->_uin = 2;
    EXPECT_EQ(list.firstOf(2), c);
    EXPECT_EQ(list.firstOf(3), nullptr);
    c->_uin = 7;
    EXPECT_EQ(list.firstOf(2), d);
    EXPECT_EQ(list.firstOf(7), c);
    // b takes 7 too: added before c, so it is found first.
    b->_uin = 7;
    EXPECT_EQ(list.firstOf(7), b);
    EXPECT_EQ(list.firstOf(1), nullptr);

    // A record taken out is no longer followed.
    list.removeItem(b);
    b->_uin = 2;
    EXPECT_EQ(list.firstOf(2), d);
    EXPECT_EQ(list.firstOf(7), c);

    list.removeAll();
    EXPECT_EQ(list.firstOf(2), nullptr);
    EXPECT_EQ(list.firstOf(7), nullptr);
    list.addItem(a);
    EXPECT_EQ(list.firstOf(1), a);

    // A bulk add, and a key changed before the next look-up.
    list.addAll({b, c, d});
    a->_uin = 2;
    EXPECT_EQ(list.firstOf(2), a);
    EXPECT_EQ(list.firstOf(7), c);
    list.removeItem(a);
    EXPECT_EQ(list.firstOf(2), b);
}

} // namespace
