#include "chat/ChatUserList.h"

#include <algorithm>

namespace {

uint32_t uinOf(const SortListUserInfo& row) {
    const UserInfo* u = ChatUserList::recordOf(row);
    return u ? u->_uin.get() : 0;
}

} // namespace

UserInfo* ChatUserList::recordOf(const SortListUserInfo& row) {
    return row._data.get().get();
}

void ChatUserList::addItem(Ptr row) {
    if (!row)
        return;
    indexRow(row);
    ObservableList<SortListUserInfo>::addItem(std::move(row));
}

void ChatUserList::addAll(const std::vector<Ptr>& rows) {
    beginBatch();
    for (const auto& r : rows)
        addItem(r);
    endBatch();
}

bool ChatUserList::removeItem(const Ptr& row) {
    if (!row || !ObservableList<SortListUserInfo>::removeItem(row))
        return false;
    unindexRow(row);
    return true;
}

ChatUserList::Ptr ChatUserList::removeItemAt(int index) {
    Ptr row = ObservableList<SortListUserInfo>::removeItemAt(index);
    if (row)
        unindexRow(row);
    return row;
}

void ChatUserList::removeAll() {
    m_index.clear();
    ObservableList<SortListUserInfo>::removeAll();
}

void ChatUserList::setFilter(Filter filter, QStringList fields) {
    m_filterCopy = filter;
    ObservableList<SortListUserInfo>::setFilter(std::move(filter), std::move(fields));
}

void ChatUserList::clearFilter() {
    m_filterCopy = nullptr;
    ObservableList<SortListUserInfo>::clearFilter();
}

bool ChatUserList::shows(const SortListUserInfo& row) const {
    return !m_filterCopy || m_filterCopy(row);
}

ChatUserList::Ptr ChatUserList::rowOf(uint32_t uin) const {
    auto it = m_index.find(uin);
    if (it == m_index.end())
        return nullptr;
    const Entry& e = it->second;
    if (e.more.empty())
        return e.first;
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
    consider(e.first);
    for (const auto& r : e.more)
        consider(r);
    return best ? best : e.first;
}

ChatUserList::Ptr ChatUserList::shownRowOf(uint32_t uin) const {
    auto it = m_index.find(uin);
    if (it == m_index.end())
        return nullptr;
    const Entry& e = it->second;
    if (e.more.empty())
        return shows(*e.first) ? e.first : nullptr;
    Ptr r = rowOf(uin);
    return r && getItemIndex(r) >= 0 ? r : nullptr;
}

void ChatUserList::indexRow(const Ptr& row) {
    auto [it, fresh] = m_index.try_emplace(uinOf(*row));
    if (fresh || !it->second.first)
        it->second.first = row;
    else
        it->second.more.push_back(row);
}

void ChatUserList::unindexRow(const Ptr& row) {
    auto it = m_index.find(uinOf(*row));
    if (it == m_index.end())
        return;
    Entry& e = it->second;
    if (e.first == row) {
        if (e.more.empty()) {
            m_index.erase(it);
            return;
        }
        e.first = e.more.front();
        e.more.erase(e.more.begin());
        return;
    }
    std::erase(e.more, row);
}
