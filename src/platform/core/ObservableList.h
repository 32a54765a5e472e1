#pragma once

#include "platform/core/Observable.h"

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

// What changed in a list's visible rows. Each change is announced twice: before
// (aboutToChange) and after (changed), so a Qt model can frame it with begin/end calls.
struct CollectionChange {
    enum Kind { Add, Remove, Move, Update, Reset };
    Kind kind = Reset;
    int location = -1;    // first row (Add, Remove, Update) or the row moved to (Move)
    int count = 0;        // rows added or removed
    int oldLocation = -1; // the row moved from (Move)
};

Q_DECLARE_METATYPE(CollectionChange)

// The signal half of ObservableList, shared by every element type.
class ListNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual int length() const = 0;

Q_SIGNALS:
    void aboutToChange(const CollectionChange& change);
    void changed(const CollectionChange& change);
};

// A list of shared items with one sort and one filter, like a collection view:
// - the visible rows are the items that pass the filter, ordered by the sort; items that
//   compare equal keep the order in which they were added;
// - adding places an item by binary search; finding and removing an item uses an index by
//   item, so none of these scans the list;
// - an item that is an ObservableRecord is watched: a change of one of the sort or filter fields
//   moves, hides or shows its row; a change of any other field is announced as an update of the
//   row in place;
// - between beginBatch() and endBatch() single notices are held back and one Reset is sent;
//   rows added meanwhile are placed together, once, when the rows are next read.
// Subclasses may keep indexes of their own through the protected hooks; the hooks run before
// the change is announced, so listeners already see the index in its new state.
template <class T>
class ObservableList : public ListNotifier {
public:
    using Ptr = std::shared_ptr<T>;
    using Less = std::function<bool(const T&, const T&)>;
    using Filter = std::function<bool(const T&)>;

    explicit ObservableList(QObject* parent = nullptr)
        : ListNotifier(parent) {}
    ~ObservableList() override {
        for (Node* n = m_head; n; n = n->next)
            unwatch(*n);
    }

    // ---- contents -------------------------------------------------------------------------
    // A null item is ignored.
    void addItem(Ptr item) {
        if (!item)
            return;
        auto node = std::make_shared<Node>();
        node->item = std::move(item);
        node->seq = m_nextSeq++;
        link(node.get());
        m_nodes.emplace(node->item.get(), node);
        watch(node);
        itemAdded(node->item);
        if (!passes(*node))
            return;
        if (m_batchDepth > 0) {
            announce(CollectionChange{CollectionChange::Add}, [&] {
                node->visible = true;
                m_pending.push_back(node.get());
            });
            return;
        }
        insertVisible(node.get());
    }

    // Makes room for this many items in all, so adding a large page rehashes nothing.
    void reserve(size_t items) {
        m_nodes.reserve(items);
        m_view.reserve(items);
        itemsReserved(items);
    }

    void addAll(const std::vector<Ptr>& items) {
        reserve(m_nodes.size() + items.size());
        beginBatch();
        for (const auto& i : items)
            addItem(i);
        endBatch();
    }

    // Removes the first occurrence of the item; false if it isn't held.
    bool removeItem(const Ptr& item) {
        NodePtr node = firstNodeOf(item.get());
        if (!node)
            return false;
        removeNode(node);
        return true;
    }

    // Removes the visible row at index and returns its item (null if out of range).
    Ptr removeItemAt(int index) {
        if (index < 0 || index >= length())
            return nullptr;
        flush();
        NodePtr node = ownerOf(m_view[static_cast<size_t>(index)]);
        Ptr item = node->item;
        removeNode(node);
        return item;
    }

    void removeAll() {
        if (m_nodes.empty())
            return;
        announceReset([&] {
            itemsCleared();
            for (Node* n = m_head; n; n = n->next) {
                unwatch(*n);
                n->held = false;
            }
            m_head = m_tail = nullptr;
            m_view.clear();
            m_pending.clear();
            m_nodes.clear();
        });
    }

    [[nodiscard]] int length() const override {
        return static_cast<int>(m_view.size() + m_pending.size());
    }
    [[nodiscard]] Ptr getItemAt(int index) const {
        if (index < 0 || index >= length())
            return nullptr;
        flush();
        return m_view[static_cast<size_t>(index)]->item;
    }
    // The visible row of the item's first visible occurrence; -1 when it shows nowhere.
    [[nodiscard]] int getItemIndex(const Ptr& item) const {
        if (!item)
            return -1;
        int best = -1;
        auto [from, to] = m_nodes.equal_range(item.get());
        for (auto it = from; it != to; ++it) {
            const int row = visibleIndex(it->second.get());
            if (row >= 0 && (best < 0 || row < best))
                best = row;
        }
        return best;
    }
    [[nodiscard]] int sourceLength() const { return static_cast<int>(m_nodes.size()); }
    // Every item held, visible or not, in the order added.
    [[nodiscard]] std::vector<Ptr> sourceItems() const {
        std::vector<Ptr> out;
        out.reserve(m_nodes.size());
        for (const Node* n = m_head; n; n = n->next)
            out.push_back(n->item);
        return out;
    }
    // The first item held, in the order added, for which pred holds; null when none.
    template <class Pred>
    [[nodiscard]] Ptr findSource(Pred&& pred) const {
        for (const Node* n = m_head; n; n = n->next)
            if (pred(*n->item))
                return n->item;
        return nullptr;
    }
    [[nodiscard]] std::vector<Ptr> items() const {
        flush();
        std::vector<Ptr> out;
        out.reserve(m_view.size());
        for (const Node* n : m_view)
            out.push_back(n->item);
        return out;
    }

    // ---- sort and filter --------------------------------------------------------------------
    // less must be a strict weak order (see the NaN-safe helpers below). fields names the record
    // fields the order depends on; their changes re-sort the row.
    void setSort(Less less, QStringList fields = {}) {
        m_less = std::move(less);
        m_sortFields = std::move(fields);
        refresh();
    }
    void clearSort() {
        m_less = nullptr;
        m_sortFields.clear();
        refresh();
    }
    void setFilter(Filter filter, QStringList fields = {}) {
        m_filter = std::move(filter);
        m_filterFields = std::move(fields);
        refresh();
    }
    void clearFilter() {
        m_filter = nullptr;
        m_filterFields.clear();
        refresh();
    }
    [[nodiscard]] bool hasSort() const { return static_cast<bool>(m_less); }
    [[nodiscard]] bool hasFilter() const { return static_cast<bool>(m_filter); }
    // Whether the filter lets the item show (true when there is none).
    [[nodiscard]] bool accepts(const T& item) const { return !m_filter || m_filter(item); }

    // Applies the sort and filter to every item again.
    void refresh() {
        announceReset([&] {
            m_pending.clear();
            m_view.clear();
            for (Node* n = m_head; n; n = n->next) {
                n->visible = passes(*n);
                if (n->visible)
                    m_view.push_back(n);
            }
            std::stable_sort(m_view.begin(), m_view.end(),
                             [&](const Node* a, const Node* b) { return before(*a, *b); });
        });
    }

    // The item changed in a way the list can't see: re-sort, re-filter and announce its row.
    void itemUpdated(const Ptr& item) {
        if (!item)
            return;
        std::vector<NodePtr> nodes;
        auto [from, to] = m_nodes.equal_range(item.get());
        for (auto it = from; it != to; ++it)
            nodes.push_back(it->second);
        for (const auto& n : nodes)
            if (n->held)
                reposition(n.get(), true);
    }

    // ---- batching ---------------------------------------------------------------------------
    void beginBatch() { ++m_batchDepth; }
    void endBatch() {
        if (m_batchDepth == 0 || --m_batchDepth > 0)
            return;
        if (m_batchDirty) {
            m_batchDirty = false;
            flush();
            Q_EMIT changed(CollectionChange{CollectionChange::Reset});
        }
    }

protected:
    // An item was added (before its row is announced).
    virtual void itemAdded(const Ptr& /*item*/) {}
    // An item is being removed (before its row's removal is announced).
    virtual void itemRemoved(const Ptr& /*item*/) {}
    // Every item is being removed.
    virtual void itemsCleared() {}
    // Room is being made for this many items in all.
    virtual void itemsReserved(size_t /*items*/) {}
    // A field of a watched item changed (before the list re-sorts or re-filters its row).
    virtual void itemFieldChanged(const Ptr& /*item*/, const PropertyChange& /*change*/) {}

private:
    struct Node {
        Ptr item;
        quint64 seq = 0;
        ObservableRecord::SubscriptionId sub = 0;
        bool watched = false;
        bool visible = false; // in m_view or m_pending
        bool held = true;     // still in the list
        Node* prev = nullptr; // the order added
        Node* next = nullptr;
    };
    using NodePtr = std::shared_ptr<Node>;

    bool passes(const Node& n) const { return accepts(*n.item); }

    bool before(const Node& a, const Node& b) const {
        if (m_less) {
            if (m_less(*a.item, *b.item))
                return true;
            if (m_less(*b.item, *a.item))
                return false;
        }
        return a.seq < b.seq;
    }

    void link(Node* n) {
        n->prev = m_tail;
        if (m_tail)
            m_tail->next = n;
        else
            m_head = n;
        m_tail = n;
    }
    void unlink(Node* n) {
        (n->prev ? n->prev->next : m_head) = n->next;
        (n->next ? n->next->prev : m_tail) = n->prev;
        n->prev = n->next = nullptr;
    }

    NodePtr firstNodeOf(const T* item) const {
        NodePtr best;
        auto [from, to] = m_nodes.equal_range(item);
        for (auto it = from; it != to; ++it)
            if (!best || it->second->seq < best->seq)
                best = it->second;
        return best;
    }
    NodePtr ownerOf(const Node* n) const {
        auto [from, to] = m_nodes.equal_range(n->item.get());
        for (auto it = from; it != to; ++it)
            if (it->second.get() == n)
                return it->second;
        return nullptr;
    }

    // Places the rows added during a batch: one sort of the new rows and one merge. The new
    // rows were added after every placed row and are held in the order added, so stable
    // algorithms on the sort alone give the order of before().
    void flush() const {
        if (m_pending.empty())
            return;
        if (!m_less) {
            m_view.insert(m_view.end(), m_pending.begin(), m_pending.end());
            m_pending.clear();
            return;
        }
        auto less = [&](const Node* a, const Node* b) { return m_less(*a->item, *b->item); };
        std::stable_sort(m_pending.begin(), m_pending.end(), less);
        std::vector<Node*> merged;
        merged.reserve(m_view.size() + m_pending.size());
        std::merge(m_view.begin(), m_view.end(), m_pending.begin(), m_pending.end(),
                   std::back_inserter(merged), less);
        m_view = std::move(merged);
        m_pending.clear();
    }

    int visibleIndex(const Node* node) const {
        if (!node->visible)
            return -1;
        flush();
        // The view is sorted, so a row whose sort key is unchanged is found by binary search; a
        // row whose key just changed is looked for the slow way.
        auto it = std::lower_bound(m_view.begin(), m_view.end(), node,
                                   [&](const Node* a, const Node* b) { return before(*a, *b); });
        if (it != m_view.end() && *it == node)
            return static_cast<int>(it - m_view.begin());
        it = std::find(m_view.begin(), m_view.end(), node);
        return it == m_view.end() ? -1 : static_cast<int>(it - m_view.begin());
    }

    int insertionIndex(const Node& node) const {
        auto it = std::upper_bound(m_view.begin(), m_view.end(), &node,
                                   [&](const Node* a, const Node* b) { return before(*a, *b); });
        return static_cast<int>(it - m_view.begin());
    }

    void insertVisible(Node* node) {
        flush();
        const int at = insertionIndex(*node);
        CollectionChange c{CollectionChange::Add, at, 1};
        announce(c, [&] {
            m_view.insert(m_view.begin() + at, node);
            node->visible = true;
        });
    }

    void removeVisibleAt(int row) {
        CollectionChange c{CollectionChange::Remove, row, 1};
        announce(c, [&] {
            m_view[static_cast<size_t>(row)]->visible = false;
            m_view.erase(m_view.begin() + row);
        });
    }

    void removeNode(const NodePtr& node) {
        unwatch(*node);
        itemRemoved(node->item);
        // The item leaves the held items together with its row, so listeners of the removal
        // already read sourceLength() and sourceItems() without it.
        auto drop = [&] {
            node->held = false;
            unlink(node.get());
            auto [from, to] = m_nodes.equal_range(node->item.get());
            for (auto it = from; it != to; ++it) {
                if (it->second == node) {
                    m_nodes.erase(it);
                    break;
                }
            }
        };
        const int row = visibleIndex(node.get());
        if (row < 0) {
            drop();
            return;
        }
        announce(CollectionChange{CollectionChange::Remove, row, 1}, [&] {
            m_view[static_cast<size_t>(row)]->visible = false;
            m_view.erase(m_view.begin() + row);
            drop();
        });
    }

    void reposition(Node* node, bool announceInPlace) {
        const int row = visibleIndex(node);
        const bool show = passes(*node);
        if (row < 0) {
            if (show)
                insertVisible(node);
            return;
        }
        if (!show) {
            removeVisibleAt(row);
            return;
        }
        // Where would it go among the other rows? A binary search that skips its own row.
        size_t lo = 0;
        size_t hi = m_view.size() - 1;
        const auto skip = static_cast<size_t>(row);
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            const Node* other = m_view[mid < skip ? mid : mid + 1];
            if (before(*node, *other))
                hi = mid;
            else
                lo = mid + 1;
        }
        const int to = static_cast<int>(lo);
        if (to == row) {
            if (announceInPlace)
                announce(CollectionChange{CollectionChange::Update, row, 1}, [] {});
            return;
        }
        CollectionChange c{CollectionChange::Move, to, 1, row};
        announce(c, [&] {
            auto first = m_view.begin();
            if (to < row)
                std::rotate(first + to, first + row, first + row + 1);
            else
                std::rotate(first + row, first + row + 1, first + to + 1);
        });
    }

    void watch(const NodePtr& node) {
        if constexpr (std::is_base_of_v<ObservableRecord, T>) {
            // A live subscription means a held node; the owner is taken for the length of the
            // call, as listeners may remove the item meanwhile.
            Node* raw = node.get();
            // No owner: the list unsubscribes every item before it goes.
            node->sub = node->item->subscribe([this, raw](const PropertyChange& c) {
                const NodePtr n = ownerOf(raw);
                if (!n || !n->held)
                    return;
                itemFieldChanged(n->item, c);
                if (!n->held)
                    return;
                const QString f = QString::fromLatin1(c.field);
                const bool keyed = m_sortFields.contains(f) || m_filterFields.contains(f);
                if (keyed) {
                    reposition(n.get(), true);
                } else {
                    const int row = visibleIndex(n.get());
                    if (row >= 0)
                        announce(CollectionChange{CollectionChange::Update, row, 1}, [] {});
                }
            });
            node->watched = true;
        }
    }

    void unwatch(Node& node) {
        if constexpr (std::is_base_of_v<ObservableRecord, T>) {
            if (node.watched)
                node.item->unsubscribe(node.sub);
            node.watched = false;
        }
    }

    template <class F>
    void announce(const CollectionChange& c, F&& mutate) {
        if (m_batchDepth > 0) {
            if (!m_batchDirty) {
                m_batchDirty = true;
                Q_EMIT aboutToChange(CollectionChange{CollectionChange::Reset});
            }
            mutate();
            return;
        }
        Q_EMIT aboutToChange(c);
        mutate();
        Q_EMIT changed(c);
    }

    template <class F>
    void announceReset(F&& mutate) {
        announce(CollectionChange{CollectionChange::Reset}, std::forward<F>(mutate));
    }

    // Owns the nodes; more than one node per item when an item was added more than once.
    std::unordered_multimap<const T*, NodePtr> m_nodes;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    // The visible rows in order, and rows added during a batch that aren't placed yet.
    mutable std::vector<Node*> m_view;
    mutable std::vector<Node*> m_pending;
    Less m_less;
    Filter m_filter;
    QStringList m_sortFields;
    QStringList m_filterFields;
    quint64 m_nextSeq = 0;
    int m_batchDepth = 0;
    bool m_batchDirty = false;
};

// Strict weak orders on reals that stay valid with NaN: NaN sorts after every number.
namespace sortorder {
[[nodiscard]] inline bool ascending(double a, double b) {
    if (a != a)
        return false;
    if (b != b)
        return true;
    return a < b;
}
[[nodiscard]] inline bool descending(double a, double b) {
    if (a != a)
        return false;
    if (b != b)
        return true;
    return a > b;
}
} // namespace sortorder

// Presents a list's visible rows to Qt views.
class ListModelAdapter : public QAbstractListModel {
    Q_OBJECT
public:
    using DataFn = std::function<QVariant(int row, int role)>;

    ListModelAdapter(ListNotifier* list, DataFn data, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    // Typed helper: data(item, role) for the item on the row.
    template <class T>
    static ListModelAdapter* make(ObservableList<T>* list,
                                  std::function<QVariant(const T&, int role)> data,
                                  QObject* parent = nullptr) {
        return new ListModelAdapter(
            list,
            [list, data = std::move(data)](int row, int role) -> QVariant {
                auto item = list->getItemAt(row);
                return item ? data(*item, role) : QVariant();
            },
            parent);
    }

private:
    void before(const CollectionChange& c);
    void after(const CollectionChange& c);

    QPointer<ListNotifier> m_list;
    DataFn m_data;
    int m_rows = 0;
};
