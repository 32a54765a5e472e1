#pragma once

// One room category of the hall menu. The hall's category menu builds and reads these; the chat
// session keeps them in its category list across rooms.
class RoomCase {
public:
    RoomCase() = default;
    virtual ~RoomCase() = default;
};
