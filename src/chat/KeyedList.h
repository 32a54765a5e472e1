#pragma once

#include "platform/core/ObservableList.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// An observable list with an index of its items by a key (a user number, say), so that finding
// the first item held with a key needs no scan. The answer is always that of a scan in the order
// added: the index follows every way an item enters or leaves the list, and for items that are
// observable records (watched by the list) every field change, so a record whose key field
// changes is found under its new key. Items of other types must keep their key while held.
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
        const auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : it->second.front().item;
    }

protected:
    void itemAdded(const Ptr& item) override {
        const Key key = m_keyOf(*item);
        m_keys.insert_or_assign(item.get(), key);
        // Added last, so it goes last among the key's items.
        m_index[key].push_back(Held{item, m_nextSeq++});
    }

    void itemRemoved(const Ptr& item) override {
        const auto known = m_keys.find(item.get());
        if (known == m_keys.end())
            return;
        const auto at = m_index.find(known->second);
        auto& held = at->second;
        // The list removes an item's first occurrence.
        if (const auto one = std::find_if(held.begin(), held.end(),
                                          [&](const Held& h) { return h.item == item; });
            one != held.end())
            held.erase(one);
        const bool stillHeld =
            std::any_of(held.begin(), held.end(), [&](const Held& h) { return h.item == item; });
        if (held.empty())
            m_index.erase(at);
        if (!stillHeld)
            m_keys.erase(known);
    }

    void itemsCleared() override {
        m_index.clear();
        m_keys.clear();
    }

    void itemFieldChanged(const Ptr& item, const PropertyChange& /*change*/) override {
        const auto known = m_keys.find(item.get());
        if (known == m_keys.end())
            return;
        Key key = m_keyOf(*item);
        if (key == known->second)
            return;
        // Move every occurrence to the new key, each in its place by the order added.
        const auto from = m_index.find(known->second);
        std::vector<Held> moving;
        std::erase_if(from->second, [&](const Held& h) {
            if (h.item != item)
                return false;
            moving.push_back(h);
            return true;
        });
        if (from->second.empty())
            m_index.erase(from);
        auto& to = m_index[key];
        for (auto& h : moving)
            to.insert(std::upper_bound(to.begin(), to.end(), h.seq,
                                       [](uint64_t seq, const Held& o) { return seq < o.seq; }),
                      std::move(h));
        known->second = std::move(key);
    }

private:
    struct Held {
        Ptr item;
        uint64_t seq = 0; // when it was added
    };

    KeyOf m_keyOf;
    // The items held under each key, in the order added: the first is the one a scan finds.
    std::unordered_map<Key, std::vector<Held>, Hash> m_index;
    // The key each held item is indexed under.
    std::unordered_map<const T*, Key> m_keys;
    uint64_t m_nextSeq = 0;
};
