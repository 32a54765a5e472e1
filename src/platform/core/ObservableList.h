#pragma once

#include "platform/core/Observable.h"

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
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
// - adding places an item by binary search;
// - an item that is an ObservableRecord is watched: a change of one of the sort or filter fields
//   moves, hides or shows its row; a change of any other field is announced as an update of the
//   row in place;
// - between beginBatch() and endBatch() single notices are held back and one Reset is sent.
template <class T>
class ObservableList : public ListNotifier {
public:
    using Ptr = std::shared_ptr<T>;
    using Less = std::function<bool(const T&, const T&)>;
    using Filter = std::function<bool(const T&)>;

    explicit ObservableList(QObject* parent = nullptr)
        : ListNotifier(parent) {}
    ~ObservableList() override {
        for (auto& n : m_source)
            unwatch(*n);
    }

    // ---- contents -------------------------------------------------------------------------
    void addItem(Ptr item) {
        auto node = std::make_shared<Node>(Node{std::move(item), m_nextSeq++, 0, false});
        m_source.push_back(node);
        watch(node);
        if (passes(*node))
            insertVisible(node);
    }

    void addAll(const std::vector<Ptr>& items) {
        beginBatch();
        for (const auto& i : items)
            addItem(i);
        endBatch();
    }

    // Removes the first occurrence of the item; false if it isn't held.
    bool removeItem(const Ptr& item) {
        auto it = std::find_if(m_source.begin(), m_source.end(),
                               [&](const auto& n) { return n->item == item; });
        if (it == m_source.end())
            return false;
        removeNode(*it);
        return true;
    }

    // Removes the visible row at index and returns its item (null if out of range).
    Ptr removeItemAt(int index) {
        if (index < 0 || index >= length())
            return nullptr;
        auto node = m_view[static_cast<size_t>(index)];
        Ptr item = node->item;
        removeNode(node);
        return item;
    }

    void removeAll() {
        if (m_source.empty())
            return;
        announceReset([&] {
            for (auto& n : m_source)
                unwatch(*n);
            m_source.clear();
            m_view.clear();
        });
    }

    [[nodiscard]] int length() const override { return static_cast<int>(m_view.size()); }
    [[nodiscard]] Ptr getItemAt(int index) const {
        if (index < 0 || index >= length())
            return nullptr;
        return m_view[static_cast<size_t>(index)]->item;
    }
    [[nodiscard]] int getItemIndex(const Ptr& item) const {
        for (size_t i = 0; i < m_view.size(); ++i)
            if (m_view[i]->item == item)
                return static_cast<int>(i);
        return -1;
    }
    [[nodiscard]] int sourceLength() const { return static_cast<int>(m_source.size()); }
    // Every item held, visible or not, in the order added.
    [[nodiscard]] std::vector<Ptr> sourceItems() const {
        std::vector<Ptr> out;
        out.reserve(m_source.size());
        for (const auto& n : m_source)
            out.push_back(n->item);
        return out;
    }
    [[nodiscard]] std::vector<Ptr> items() const {
        std::vector<Ptr> out;
        out.reserve(m_view.size());
        for (const auto& n : m_view)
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

    // Applies the sort and filter to every item again.
    void refresh() {
        announceReset([&] {
            m_view.clear();
            for (auto& n : m_source)
                if (passes(*n))
                    m_view.push_back(n);
            std::stable_sort(m_view.begin(), m_view.end(),
                             [&](const NodePtr& a, const NodePtr& b) { return before(*a, *b); });
        });
    }

    // The item changed in a way the list can't see: re-sort, re-filter and announce its row.
    void itemUpdated(const Ptr& item) {
        for (auto& n : m_source)
            if (n->item == item)
                reposition(n, true);
    }

    // ---- batching ---------------------------------------------------------------------------
    void beginBatch() { ++m_batchDepth; }
    void endBatch() {
        if (m_batchDepth == 0 || --m_batchDepth > 0)
            return;
        if (m_batchDirty) {
            m_batchDirty = false;
            Q_EMIT changed(CollectionChange{CollectionChange::Reset});
        }
    }

private:
    struct Node {
        Ptr item;
        quint64 seq;
        ObservableRecord::SubscriptionId sub;
        bool watched;
    };
    using NodePtr = std::shared_ptr<Node>;

    bool passes(const Node& n) const { return !m_filter || m_filter(*n.item); }

    bool before(const Node& a, const Node& b) const {
        if (m_less) {
            if (m_less(*a.item, *b.item))
                return true;
            if (m_less(*b.item, *a.item))
                return false;
        }
        return a.seq < b.seq;
    }

    int visibleIndex(const NodePtr& node) const {
        auto it = std::find(m_view.begin(), m_view.end(), node);
        return it == m_view.end() ? -1 : static_cast<int>(it - m_view.begin());
    }

    int insertionIndex(const Node& node) const {
        auto it = std::upper_bound(m_view.begin(), m_view.end(), node,
                                   [&](const Node& a, const NodePtr& b) { return before(a, *b); });
        return static_cast<int>(it - m_view.begin());
    }

    void insertVisible(const NodePtr& node) {
        const int at = insertionIndex(*node);
        CollectionChange c{CollectionChange::Add, at, 1};
        announce(c, [&] { m_view.insert(m_view.begin() + at, node); });
    }

    void removeVisibleAt(int row) {
        CollectionChange c{CollectionChange::Remove, row, 1};
        announce(c, [&] { m_view.erase(m_view.begin() + row); });
    }

    void removeNode(const NodePtr& node) {
        unwatch(*node);
        const int row = visibleIndex(node);
        if (row >= 0)
            removeVisibleAt(row);
        std::erase(m_source, node);
    }

    void reposition(const NodePtr& node, bool announceInPlace) {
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
        // Where would it go among the other rows?
        std::vector<NodePtr> others = m_view;
        others.erase(others.begin() + row);
        auto it = std::upper_bound(others.begin(), others.end(), *node,
                                   [&](const Node& a, const NodePtr& b) { return before(a, *b); });
        const int to = static_cast<int>(it - others.begin());
        if (to == row) {
            if (announceInPlace)
                announce(CollectionChange{CollectionChange::Update, row, 1}, [] {});
            return;
        }
        CollectionChange c{CollectionChange::Move, to, 1, row};
        announce(c, [&] {
            m_view.erase(m_view.begin() + row);
            m_view.insert(m_view.begin() + to, node);
        });
    }

    void watch(const NodePtr& node) {
        if constexpr (std::is_base_of_v<ObservableRecord, T>) {
            std::weak_ptr<Node> weak = node;
            node->sub = node->item->subscribe(this, [this, weak](const PropertyChange& c) {
                auto n = weak.lock();
                if (!n)
                    return;
                const QString f = QString::fromLatin1(c.field);
                const bool keyed = m_sortFields.contains(f) || m_filterFields.contains(f);
                if (keyed) {
                    reposition(n, true);
                } else {
                    const int row = visibleIndex(n);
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

    std::vector<NodePtr> m_source;
    std::vector<NodePtr> m_view;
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
