#pragma once

#include "ui/RoomPane.h"

// The room's prop pane: props of the room's catalogue, by price.
class SendPropFrame : public RoomPane {
    Q_OBJECT
public:
    explicit SendPropFrame(QWidget* parent = nullptr, double scale = -1);
};
