#pragma once

#include "platform/core/ObservableList.h"

#include <memory>
#include <memory_resource>
#include <unordered_set>
#include <utility>
#include <vector>

// One message's worth of "take out the held item with this key, then append the new one", as a
// single change of the list. Each incoming pair names a key and the item to append for it (null:
// only take out). The result is that of doing them one at a time: held items whose key does not
// come again keep their order, then each key's last incoming item, in the order of those last
// occurrences. It costs one pass over the list and one over the message, where one at a time
// costs a scan of the list per item. Held items are assumed to have distinct keys, as the session
// keeps them.
template <class T, class Key, class KeyOf, class Hash = std::hash<Key>>
void replaceToEnd(ObservableList<T>& list,
                  const std::vector<std::pair<Key, std::shared_ptr<T>>>& incoming, KeyOf keyOf) {
    if (incoming.empty())
        return;
    // Walked backwards, the first sight of a key is its last occurrence.
    // One arena for the set's nodes: they all go at once.
    std::pmr::monotonic_buffer_resource arena;
    std::pmr::unordered_set<Key, Hash> keys(&arena);
    keys.reserve(incoming.size());
    std::vector<bool> isLast(incoming.size());
    for (size_t i = incoming.size(); i-- > 0;)
        isLast[i] = keys.insert(incoming[i].first).second;

    std::vector<std::shared_ptr<T>> kept;
    bool clash = false;
    for (auto& held : list.sourceItems()) {
        if (keys.contains(keyOf(*held)))
            clash = true;
        else
            kept.push_back(std::move(held));
    }
    std::vector<std::shared_ptr<T>> added;
    added.reserve(keys.size());
    for (size_t i = 0; i < incoming.size(); ++i)
        if (incoming[i].second && isLast[i])
            added.push_back(incoming[i].second);

    list.beginBatch();
    if (clash) {
        list.removeAll();
        list.addAll(kept);
    }
    list.addAll(added);
    list.endBatch();
}
