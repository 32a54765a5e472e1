#pragma once

#include "platform/core/ObservableList.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// An observable list with an index of its items by a key (a user number, say), so that finding
// the first item held with a key needs no scan. The answer is always that of a scan in the order
// added: the index follows every way an item enters or leaves the list, and for items that are
// observable records (watched by the list) every field change, so a record whose key field
// changes is found under its new key. Items of other types must keep their key while held.
//
// The index is built on the first look-up and then kept up to date; clearing the list or a bulk
// add (which reserves room first) drops it, so filling a list from a whole message costs no
// index work until something is looked up again.
template <class T, class Key, class Hash = std::hash<Key>>
class KeyedList : public ObservableList<T> {
public:
    using Ptr = typename ObservableList<T>::Ptr;
    using KeyOf = std::function<Key(const T&)>;

    explicit KeyedList(KeyOf keyOf, QObject* parent = nullptr)
        : ObservableList<T>(parent)
        , m_keyOf(std::move(keyOf)) {}

    // The first item held, in the order added, with this key; null when none.
    [[nodiscard]] Ptr firstOf(const Key& key) const {
        if (!m_indexed)
            build();
        const auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : it->second.first.item;
    }

protected:
    void itemAdded(const Ptr& item) override {
        if (m_indexed)
            index(item);
    }
    void itemRemoved(const Ptr& item) override {
        if (m_indexed)
            unindex(item);
    }
    void itemsCleared() override { drop(); }
    void itemsReserved(size_t /*items*/) override { drop(); }
    void itemFieldChanged(const Ptr& item, const PropertyChange& /*change*/) override {
        if constexpr (kRecords)
            if (m_indexed)
                rekey(item);
    }

private:
    static constexpr bool kRecords = std::is_base_of_v<ObservableRecord, T>;

    struct Held {
        Ptr item;
        uint64_t seq = 0; // when it was added
    };
    // The items held under one key in the order added: the first is the one a scan finds. The
    // rest are rare, so a key costs no allocation beyond its map node.
    struct Entry {
        Held first;
        std::vector<Held> more;
    };

    void build() const {
        m_indexed = true;
        const auto items = this->sourceItems();
        m_index.reserve(items.size());
        for (const auto& item : items)
            index(item);
    }

    void drop() {
        m_indexed = false;
        m_index.clear();
        m_keys.clear();
        m_nextSeq = 0;
    }

    // Added last, so it goes last among the key's items.
    void index(const Ptr& item) const {
        Key key = m_keyOf(*item);
        auto [it, fresh] = m_index.try_emplace(key);
        if (fresh)
            it->second.first = Held{item, m_nextSeq++};
        else
            it->second.more.push_back(Held{item, m_nextSeq++});
        if constexpr (kRecords)
            m_keys.insert_or_assign(item.get(), std::move(key));
    }

    // The list removes an item's first occurrence.
    void unindex(const Ptr& item) {
        const Key key = indexedKey(*item);
        const auto it = m_index.find(key);
        if (it == m_index.end())
            return;
        Entry& e = it->second;
        if (e.first.item == item) {
            if (e.more.empty()) {
                m_index.erase(it);
            } else {
                e.first = std::move(e.more.front());
                e.more.erase(e.more.begin());
            }
        } else if (const auto one = std::find_if(e.more.begin(), e.more.end(),
                                                 [&](const Held& h) { return h.item == item; });
                   one != e.more.end()) {
            e.more.erase(one);
        }
        if constexpr (kRecords) {
            const auto left = m_index.find(key);
            if (left == m_index.end() || !holds(left->second, item))
                m_keys.erase(item.get());
        }
    }

    // A record's fields changed: when its key did, every occurrence moves to the new key.
    void rekey(const Ptr& item) {
        const auto known = m_keys.find(item.get());
        if (known == m_keys.end())
            return;
        Key key = m_keyOf(*item);
        if (key == known->second)
            return;
        // Take the old key's items out and put each back, every one at its place by the order
        // added.
        const auto from = m_index.find(known->second);
        std::vector<Held> all;
        all.reserve(1 + from->second.more.size());
        all.push_back(std::move(from->second.first));
        for (auto& h : from->second.more)
            all.push_back(std::move(h));
        m_index.erase(from);
        for (auto& h : all) {
            const Key& under = h.item == item ? key : known->second;
            place(under, std::move(h));
        }
        known->second = std::move(key);
    }

    Key indexedKey(const T& item) const {
        if constexpr (kRecords) {
            if (const auto known = m_keys.find(&item); known != m_keys.end())
                return known->second;
        }
        return m_keyOf(item);
    }

    static bool holds(const Entry& e, const Ptr& item) {
        return e.first.item == item || std::any_of(e.more.begin(), e.more.end(),
                                                   [&](const Held& h) { return h.item == item; });
    }

    // Puts an item under a key at its place by the order added.
    void place(const Key& key, Held held) {
        auto [it, fresh] = m_index.try_emplace(key);
        Entry& e = it->second;
        if (fresh) {
            e.first = std::move(held);
            return;
        }
        if (held.seq < e.first.seq)
            std::swap(held, e.first);
        const auto at =
            std::upper_bound(e.more.begin(), e.more.end(), held.seq,
                             [](uint64_t seq, const Held& other) { return seq < other.seq; });
        e.more.insert(at, std::move(held));
    }

    KeyOf m_keyOf;
    // Built on demand by firstOf(), hence mutable.
    mutable bool m_indexed = false;
    mutable std::unordered_map<Key, Entry, Hash> m_index;
    // For records: the key each held item is indexed under, as its fields may change.
    mutable std::unordered_map<const T*, Key> m_keys;
    mutable uint64_t m_nextSeq = 0;
};
