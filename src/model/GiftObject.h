#pragma once

// One entry of the room's gift, prop or game catalogue. The room screen builds and reads these;
// the chat session only holds them in its catalogue lists and empties those for each room.
class GiftObject {
public:
    GiftObject() = default;
    virtual ~GiftObject() = default;
};
