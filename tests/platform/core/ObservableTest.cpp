/*
 * Tests records whose fields announce their changes, and the list that watches such records.
 * Assigning a Prop notifies the subscribers of its Row; the list listens to the rows it holds and
 * moves, hides or shows a row when a field named in setSort or setFilter changes. It announces
 * changes through aboutToChange and changed, and a model adapter offers the same rows to views.
 * Most cases share a fixture that sorts by _order, highest first.
 */
#include "platform/core/ObservableList.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

// A minimal record. Each Prop receives the record and its own field name, the text that change
// notices carry and that setSort and setFilter refer to, so the names must match exactly.
class Row : public ObservableRecord {
public:
    Row(QString n, double o, bool v = true) {
        // The members already have their defaults here, so these are ordinary assignments; nobody
        // can have subscribed yet to hear them.
        _nick = n;
        _order = o;
        _visible = v;
    }
    Prop<QString> _nick{this, "_nick"};
    Prop<double> _order{this, "_order"};
    Prop<bool> _visible{this, "_visible", true};
};
using RowPtr = std::shared_ptr<Row>;

// Reads the rows as shown: sorted and filtered, without the hidden ones.
QStringList nicks(const ObservableList<Row>& list) {
    QStringList out;
    for (const auto& r : list.items())
        out << r->_nick.get();
    return out;
}

TEST(ObservableRecord, NotifiesOnceWithFieldOldAndNewValue) {
    Row r(QStringLiteral("a"), 1);
    EXPECT_FALSE(r.hasListeners());
    std::vector<PropertyChange> seen;
    QObject owner;
    r.subscribe(&owner, [&](const PropertyChange& c) { seen.push_back(c); });
    EXPECT_TRUE(r.hasListeners());
    r._nick = QStringLiteral("b");
    r._nick = QStringLiteral("b"); // same value: no notice
    // NaN differs from itself under ==, so a plain comparison would send a second notice for the
    // next line.
    r._order = std::numeric_limits<double>::quiet_NaN();
    r._order = std::numeric_limits<double>::quiet_NaN(); // NaN over NaN: no notice
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_STREQ(seen[0].field, "_nick");
    EXPECT_EQ(seen[0].oldValue.toString(), QStringLiteral("a"));
    EXPECT_EQ(seen[0].newValue.toString(), QStringLiteral("b"));
    EXPECT_EQ(seen[0].source, &r);
    EXPECT_STREQ(seen[1].field, "_order");
}

TEST(ObservableRecord, ForgetsSubscribersWhoseOwnerIsGone) {
    Row r(QStringLiteral("a"), 1);
    int calls = 0;
    {
        QObject owner;
        r.subscribe(&owner, [&](const PropertyChange&) { ++calls; });
    }
    EXPECT_FALSE(r.hasListeners());
    r._nick = QStringLiteral("z");
    EXPECT_EQ(calls, 0);
    // A subscription without an owner lasts until unsubscribe is given its id, so y is counted and
    // x is not.
    auto id = r.subscribe([&](const PropertyChange&) { ++calls; });
    r._nick = QStringLiteral("y");
    r.unsubscribe(id);
    r._nick = QStringLiteral("x");
    EXPECT_EQ(calls, 1);
}

class DescendingList : public ::testing::Test {
protected:
    void SetUp() override {
        // The field names tell the list which changes can alter the order. A change to _order
        // places the row anew, while one to _nick leaves it where it is.
        list.setSort(
            [](const Row& a, const Row& b) { return sortorder::descending(a._order, b._order); },
            {QStringLiteral("_order")});
    }
    RowPtr add(const char* n, double o, bool v = true) {
        auto r = std::make_shared<Row>(QString::fromLatin1(n), o, v);
        list.addItem(r);
        return r;
    }
    ObservableList<Row> list;
};

TEST_F(DescendingList, InsertsInOrderKeepingTiesInArrivalOrderAndNaNLast) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN has no place among numbers, so sortorder::descending must put it last; an ordinary
    // greater-than would not give a consistent order with it.
    add("n1", nan);
    add("b", 5);
    add("c", 5);
    add("top", 9999);
    add("n2", nan);
    add("low", -1);
    add("d", 5);
    EXPECT_EQ(nicks(list), (QStringList{"top", "b", "c", "d", "low", "n1", "n2"}));
}

TEST_F(DescendingList, MovesARowWhenItsSortFieldChangesAndUpdatesInPlaceOtherwise) {
    add("a", 3);
    auto b = add("b", 2);
    add("c", 1);
    QSignalSpy spy(&list, &ListNotifier::changed);
    // Rows stand a, b, c with 3, 2, 1; at 10, b goes from index 1 to 0, announced as a single
    // Move.
    b->_order = 10;
    EXPECT_EQ(nicks(list), (QStringList{"b", "a", "c"}));
    b->_nick = QStringLiteral("B");
    ASSERT_EQ(spy.count(), 2);
    auto move = spy.at(0).at(0).value<CollectionChange>();
    EXPECT_EQ(move.kind, CollectionChange::Move);
    EXPECT_EQ(move.oldLocation, 1);
    EXPECT_EQ(move.location, 0);
    auto update = spy.at(1).at(0).value<CollectionChange>();
    EXPECT_EQ(update.kind, CollectionChange::Update);
    EXPECT_EQ(update.location, 0);
    // A removed row is no longer watched.
    list.removeItem(b);
    spy.clear();
    b->_order = 0;
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(DescendingList, FilterHidesAndShowsRowsAsTheirFilterFieldChanges) {
    add("a", 3);
    auto b = add("b", 2, false);
    add("c", 1);
    list.setFilter([](const Row& r) { return r._visible.get(); }, {QStringLiteral("_visible")});
    EXPECT_EQ(nicks(list), (QStringList{"a", "c"}));
    b->_visible = true;
    EXPECT_EQ(nicks(list), (QStringList{"a", "b", "c"}));
    list.clearFilter();
    list.clearSort();
    EXPECT_EQ(nicks(list), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(list.sourceLength(), 3);
}

TEST_F(DescendingList, BatchSendsOneReset) {
    QSignalSpy before(&list, &ListNotifier::aboutToChange);
    QSignalSpy after(&list, &ListNotifier::changed);
    list.beginBatch();
    for (int i = 0; i < 50; ++i)
        add("x", i);
    list.endBatch();
    ASSERT_EQ(after.count(), 1);
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.at(0).at(0).value<CollectionChange>().kind, CollectionChange::Reset);
    EXPECT_EQ(list.length(), 50);
    // The rows came in rising order from 0 to 49, so the last one added has to be first.
    EXPECT_EQ(list.getItemAt(0)->_order.get(), 49);
}

TEST_F(DescendingList, RowsAddedInABatchAreInPlaceWheneverRead) {
    add("old5", 5);
    auto hidden = add("hidden", 4, false);
    list.setFilter([](const Row& r) { return r._visible.get(); }, {QStringLiteral("_visible")});
    QSignalSpy after(&list, &ListNotifier::changed);
    list.beginBatch();
    add("new5", 5);
    auto gone = add("gone", 7);
    add("top", 9);
    // The batch delays the notice, not the contents: the length already counts old5, new5, gone
    // and top, but not the hidden row.
    EXPECT_EQ(list.length(), 4);
    EXPECT_EQ(list.getItemAt(0)->_nick.get(), QStringLiteral("top"));
    EXPECT_TRUE(list.removeItem(gone));
    // A row that the filter hides still belongs to the list and can be removed.
    EXPECT_TRUE(list.removeItem(hidden));
    add("new5b", 5);
    add("low", 1);
    list.endBatch();
    // Equal keys stay in the order added, across rows placed before and during the batch.
    EXPECT_EQ(nicks(list), (QStringList{"top", "old5", "new5", "new5b", "low"}));
    EXPECT_EQ(after.count(), 1);
    EXPECT_EQ(list.sourceLength(), 5);
}

TEST_F(DescendingList, AnItemAddedTwiceIsRemovedOneOccurrenceAtATime) {
    auto a = add("a", 2);
    add("b", 3);
    list.addItem(a);
    EXPECT_EQ(nicks(list), (QStringList{"b", "a", "a"}));
    // Of equal entries the first index is given.
    EXPECT_EQ(list.getItemIndex(a), 1);
    EXPECT_TRUE(list.removeItem(a));
    EXPECT_EQ(nicks(list), (QStringList{"b", "a"}));
    a->_order = 5;
    EXPECT_EQ(nicks(list), (QStringList{"a", "b"})) << "the other occurrence is still watched";
    EXPECT_TRUE(list.removeItem(a));
    EXPECT_FALSE(list.removeItem(a));
    EXPECT_EQ(nicks(list), QStringList{"b"});
}

TEST_F(DescendingList, ListenersOfARemovalReadTheHeldItemsWithoutIt) {
    add("a", 2);
    auto b = add("b", 3);
    auto hidden = add("h", 1, false);
    list.setFilter([](const Row& r) { return r._visible.get(); }, {QStringLiteral("_visible")});
    std::vector<int> held;
    QObject::connect(&list, &ListNotifier::changed, [&](const CollectionChange& c) {
        // sourceLength counts three rows before the removal and must read 2 by the time changed
        // arrives: the list updates itself before it emits that signal.
        if (c.kind == CollectionChange::Remove)
            held.push_back(list.sourceLength());
    });
    list.removeItem(b);
    EXPECT_EQ(held, std::vector<int>{2});
    list.removeItem(hidden); // no row shown, so no removal announced
    EXPECT_EQ(list.sourceLength(), 1);
    EXPECT_EQ(list.sourceItems().size(), 1u);
}

TEST_F(DescendingList, ModelAdapterFollowsTheRows) {
    auto* model = ListModelAdapter::make<Row>(
        &list,
        [](const Row& r, int role) {
            return role == Qt::DisplayRole ? QVariant(r._nick.get()) : QVariant();
        },
        &list);
    add("a", 1);
    auto b = add("b", 2);
    add("c", 3);
    ASSERT_EQ(model->rowCount(), 3);
    // The rows stood c, b, a; b sinks to the end, giving c, a, b, and index 0 is then c.
    b->_order = 0;
    list.removeItemAt(0);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(model->index(0), Qt::DisplayRole).toString(), QStringLiteral("a"));
    EXPECT_EQ(model->data(model->index(1), Qt::DisplayRole).toString(), QStringLiteral("b"));
    list.removeAll();
    EXPECT_EQ(model->rowCount(), 0);
}

} // namespace
