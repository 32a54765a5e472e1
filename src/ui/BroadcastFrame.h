#pragma once

#include "ui/RoomPane.h"

// The room's broadcast pane.
class BroadcastFrame : public RoomPane {
    Q_OBJECT
public:
    explicit BroadcastFrame(QWidget* parent = nullptr, double scale = -1);
};
