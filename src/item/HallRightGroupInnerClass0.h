#pragma once

#include "item/HallRoomItemRenderer.h"

#include <QPointer>

class HallRightGroup;

// The tile the hall's grid makes: a tap asks the app to enter the room, then puts the room first
// among the recent rooms. The hall may start leaving while the request is handled, so the tile
// copies what it needs first and touches nothing of its own afterwards.
class HallRightGroupInnerClass0 final : public HallRoomItemRenderer {
    Q_OBJECT
public:
    explicit HallRightGroupInnerClass0(HallRightGroup* outer, QWidget* parent = nullptr);

    // The grid that owns the tile.
    QPointer<HallRightGroup> outerDocument;

protected:
    void onTap() override;
};
