#pragma once

#include "ui/RoomPane.h"

// The room's gift pane: gifts of the room's catalogue, by price.
class SendGiftFrame : public RoomPane {
    Q_OBJECT
public:
    explicit SendGiftFrame(QWidget* parent = nullptr, double scale = -1);
};
