#pragma once

#include "platform/core/ObservableList.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The hall's list state, kept in the session so that a hall screen built again shows the same
// category and rooms. The room list is whatever observable list the hall keeps its rooms in;
// set it through setRoomArray so that release() can empty it for the views bound to it.
class HallObject : public ObservableRecord {
public:
    HallObject();
    // Defaults again; a held room list is emptied (its views become empty) and dropped.
    void release();

    template <class T>
    void setRoomArray(std::shared_ptr<ObservableList<T>> list) {
        ObservableList<T>* raw = list.get();
        m_clearRooms =
            raw ? std::function<void()>([raw] { raw->removeAll(); }) : std::function<void()>();
        m_clearTarget = raw;
        _roomArray = std::shared_ptr<ListNotifier>(std::move(list));
    }
    // The room list as the type it was set with, or null.
    template <class T>
    [[nodiscard]] std::shared_ptr<ObservableList<T>> roomArray() const {
        return std::dynamic_pointer_cast<ObservableList<T>>(_roomArray.get());
    }

    // 0 the favourites, 1..n the n-th room category; -1 none.
    Prop<int32_t> _currentKind{this, "_currentKind", -1};
    Prop<int32_t> _currentItem{this, "_currentItem", -1};
    // Empty = nothing shown yet.
    Prop<QString> _currentTitle{this, "_currentTitle"};
    Prop<std::shared_ptr<ListNotifier>> _roomArray{this, "_roomArray"};
    Prop<uint32_t> _curPage{this, "_curPage"};
    Prop<uint32_t> _totalPage{this, "_totalPage"};

private:
    std::function<void()> m_clearRooms;
    const ListNotifier* m_clearTarget = nullptr;
};
