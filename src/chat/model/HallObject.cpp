#include "chat/model/HallObject.h"

HallObject::HallObject() {
    release();
}

void HallObject::release() {
    _currentKind = -1;
    _currentItem = -1;
    _currentTitle = QString();
    if (const auto rooms = _roomArray.get()) {
        // Views bound to the list see it emptied before the record lets go of it.
        if (m_clearRooms && m_clearTarget == rooms.get())
            m_clearRooms();
        _roomArray = nullptr;
    }
    m_clearRooms = nullptr;
    m_clearTarget = nullptr;
    _curPage = 0;
    _totalPage = 0;
}
