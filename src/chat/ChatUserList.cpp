/*
 * Keeps an index from user number to held rows in step with the list. The list's hooks call index
 * and unindex as rows come and go, and the look-ups read the index. For a row added through
 * addItem, a watch on its record moves it to its new number when that changes. A row must be taken
 * out under the number it was indexed by, or unindex misses it.
 */
#include "chat/ChatUserList.h"

#include <algorithm>
#include <cstring>

namespace {

// A row without a record counts as number 0, so it is still indexed and can be found and removed.
uint32_t uinOf(const UserInfo* record) {
    return record ? record->_uin.get() : 0;
}

} // namespace

ChatUserList::~ChatUserList() {
    // Records outlive the list (the mic queue and the manager list share them).
    itemsCleared();
}

UserInfo* ChatUserList::recordOf(const SortListUserInfo& row) {
    return row._data.get().get();
}

void ChatUserList::addUserRow(Ptr row) {
    // itemAdded reads this flag while addItem runs, so it is set for just that one call.
    m_addingUserRow = true;
    addItem(std::move(row));
    m_addingUserRow = false;
}

void ChatUserList::reserve(size_t rows) {
    ObservableList<SortListUserInfo>::reserve(rows);
    m_index.reserve(rows);
}

void ChatUserList::itemAdded(const Ptr& row) {
    Held held{row, row->_data.get(), 0};
    if (!m_addingUserRow)
        watchRecord(held);
    const uint32_t uin = uinOf(held.record.get());
    index(std::move(held), uin);
}

void ChatUserList::itemRemoved(const Ptr& row) {
    // The record's present number is also the indexed one, since onNumberChanged has moved the row
    // after each watched change.
    Held held = unindex(row.get(), uinOf(recordOf(*row)));
    unwatchRecord(held);
}

void ChatUserList::itemsCleared() {
    // The watches capture this list and the records may live on, so they are ended before the
    // index goes.
    for (auto& [uin, e] : m_index) {
        unwatchRecord(e.first);
        for (auto& h : e.more)
            unwatchRecord(h);
    }
    m_index.clear();
}

void ChatUserList::itemFieldChanged(const Ptr& row, const PropertyChange& change) {
    if (std::strcmp(change.field, "_data") != 0)
        return;
    // The row carries another record now: index it under that record's number. The old record
    // is found where it was indexed, under the number it had when it was replaced.
    const auto old = change.oldValue.value<UserInfoPtr>();
    Held held = unindex(row.get(), uinOf(old.get()));
    unwatchRecord(held);
    held = Held{row, row->_data.get(), 0};
    watchRecord(held);
    const uint32_t uin = uinOf(held.record.get());
    index(std::move(held), uin);
}

void ChatUserList::watchRecord(Held& held) {
    if (!held.record)
        return;
    const SortListUserInfo* row = held.row.get();
    // The raw row pointer stays valid because the Held that owns this watch also holds the row.
    held.sub = held.record->subscribe([this, row](const PropertyChange& c) {
        if (std::strcmp(c.field, "_uin") == 0)
            onNumberChanged(row, c.oldValue.toUInt(), c.newValue.toUInt());
    });
}

void ChatUserList::unwatchRecord(Held& held) {
    if (held.record && held.sub)
        held.record->unsubscribe(held.sub);
    held.sub = 0;
}

void ChatUserList::onNumberChanged(const SortListUserInfo* row, uint32_t from, uint32_t to) {
    Held held = unindex(row, from);
    if (!held.row)
        return;
    // held is moved into the index next, so the row is kept here for itemUpdated.
    Ptr keep = held.row;
    index(std::move(held), to);
    // A filter may read the number (the pickers hide the load-more row by it).
    if (hasFilter())
        itemUpdated(keep);
}

void ChatUserList::index(Held held, uint32_t uin) {
    auto [it, fresh] = m_index.try_emplace(uin);
    if (fresh)
        it->second.first = std::move(held);
    else
        it->second.more.push_back(std::move(held));
}

ChatUserList::Held ChatUserList::unindex(const SortListUserInfo* row, uint32_t uin) {
    auto it = m_index.find(uin);
    if (it == m_index.end())
        return {};
    Entry& e = it->second;
    Held out;
    if (e.first.row.get() == row) {
        out = std::move(e.first);
        if (e.more.empty()) {
            m_index.erase(it);
        } else {
            // The earliest of the others moves up, so an entry never has an empty first. With A,
            // B, C under 7, removing A leaves B first and C in more.
            e.first = std::move(e.more.front());
            e.more.erase(e.more.begin());
        }
        return out;
    }
    auto m = std::find_if(e.more.begin(), e.more.end(),
                          [row](const Held& h) { return h.row.get() == row; });
    if (m != e.more.end()) {
        out = std::move(*m);
        e.more.erase(m);
    }
    return out;
}

ChatUserList::Ptr ChatUserList::rowOf(uint32_t uin) const {
    auto it = m_index.find(uin);
    if (it == m_index.end())
        return nullptr;
    const Entry& e = it->second;
    // With a single row there is nothing to choose, so the list isn't searched for its position.
    if (e.more.empty())
        return e.first.row;
    // Several rows share the number: the first in list order, shown rows before hidden ones.
    Ptr best;
    int bestIndex = -1;
    auto consider = [&](const Ptr& r) {
        const int i = getItemIndex(r);
        if (i >= 0 && (bestIndex < 0 || i < bestIndex)) {
            best = r;
            bestIndex = i;
        }
    };
    consider(e.first.row);
    for (const auto& h : e.more)
        consider(h.row);
    // With no row shown, the one indexed first stands in.
    return best ? best : e.first.row;
}

ChatUserList::Ptr ChatUserList::shownRowOf(uint32_t uin) const {
    auto it = m_index.find(uin);
    if (it == m_index.end())
        return nullptr;
    const Entry& e = it->second;
    if (e.more.empty())
        return accepts(*e.first.row) ? e.first.row : nullptr;
    // rowOf prefers shown rows, so a hidden result means that no row with this number is shown.
    Ptr r = rowOf(uin);
    return r && getItemIndex(r) >= 0 ? r : nullptr;
}
