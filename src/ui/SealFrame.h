#pragma once

#include "ui/RoomPane.h"

// The room's stamp pane.
class SealFrame : public RoomPane {
    Q_OBJECT
public:
    explicit SealFrame(QWidget* parent = nullptr, double scale = -1);
};
