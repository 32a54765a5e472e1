#pragma once

#include "chat/model/SortListUserInfo.h"
#include "chat/model/UserInfo.h"
#include "platform/core/ObservableList.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// The session's user list: the sorted, filterable list of rows that views bind to, plus an index
// of its rows by user number so that look-ups and replacements need no scan.
//
// Rows may be added, removed and filtered from outside the session (the user-list pane adds its
// load-more row, the pickers set a filter); as long as that goes through this class the index
// and the filter check stay right. The user number of a row is read when it is added; it must not
// change while the row is held.
class ChatUserList : public ObservableList<SortListUserInfo> {
public:
    using ObservableList<SortListUserInfo>::ObservableList;

    void addItem(Ptr row);
    void addAll(const std::vector<Ptr>& rows);
    bool removeItem(const Ptr& row);
    Ptr removeItemAt(int index);
    void removeAll();

    void setFilter(Filter filter, QStringList fields = {});
    void clearFilter();

    // The first row held with this user number, shown or not; null when none.
    [[nodiscard]] Ptr rowOf(uint32_t uin) const;
    // The first row with this user number that the list shows (through its filter); null when
    // none.
    [[nodiscard]] Ptr shownRowOf(uint32_t uin) const;

    // The record of a row (rows from outside may have none).
    [[nodiscard]] static UserInfo* recordOf(const SortListUserInfo& row);

private:
    struct Entry {
        Ptr first;
        std::vector<Ptr> more; // rare: rows from outside that repeat a user number
    };
    void indexRow(const Ptr& row);
    void unindexRow(const Ptr& row);
    [[nodiscard]] bool shows(const SortListUserInfo& row) const;

    std::unordered_map<uint32_t, Entry> m_index;
    Filter m_filterCopy;
};
