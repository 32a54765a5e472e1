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
// Rows may be added, removed, renumbered and filtered from outside the session (the user-list
// pane adds its load-more row and switches its number between two states, the pickers set a
// filter); the index follows every way a row enters or leaves the list, a change of a row's
// record, and a change of the user number of a record added through addItem. When a filter is set,
// a record whose number changes is filtered again, so the rows shown and their count stay right.
class ChatUserList : public ObservableList<SortListUserInfo> {
public:
    using ObservableList<SortListUserInfo>::ObservableList;
    ~ChatUserList() override;

    // Adds a row the session built from a server entry. Its record keeps its user number for
    // as long as the row is held (the session never renumbers a user), so the record isn't
    // watched: a room of thousands of users costs no watch per user.
    void addUserRow(Ptr row);
    // Makes room for this many rows in all.
    void reserve(size_t rows);

    // The first row held with this user number, shown or not; null when none.
    [[nodiscard]] Ptr rowOf(uint32_t uin) const;
    // The first row with this user number that the list shows (through its filter); null when
    // none.
    [[nodiscard]] Ptr shownRowOf(uint32_t uin) const;

    // The record of a row (rows from outside may have none).
    [[nodiscard]] static UserInfo* recordOf(const SortListUserInfo& row);

protected:
    void itemAdded(const Ptr& row) override;
    void itemRemoved(const Ptr& row) override;
    void itemsCleared() override;
    void itemFieldChanged(const Ptr& row, const PropertyChange& change) override;

private:
    // One row held under a user number, with the record it was indexed by and the watch on
    // that record's number.
    struct Held {
        Ptr row;
        UserInfoPtr record;
        ObservableRecord::SubscriptionId sub = 0;
    };
    struct Entry {
        Held first;
        std::vector<Held> more; // rare: rows from outside that repeat a user number
    };

    void index(Held held, uint32_t uin);
    // Takes the row out of the entry of uin; the row's Held, or one with a null row.
    Held unindex(const SortListUserInfo* row, uint32_t uin);
    void watchRecord(Held& held);
    static void unwatchRecord(Held& held);
    void onNumberChanged(const SortListUserInfo* row, uint32_t from, uint32_t to);

    std::unordered_map<uint32_t, Entry> m_index;
    bool m_addingUserRow = false;
};
