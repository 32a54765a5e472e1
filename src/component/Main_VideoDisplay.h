#pragma once

#include "component/VideoTileView.h"

// The main mic's video tile: plays whoever holds the room's main mic or, while the user holds
// it, shows and sends the own camera.
class Main_VideoDisplay : public VideoTileView {
    Q_OBJECT
public:
    static constexpr int NAME_X = 12;
    static constexpr int NAME_HEIGHT = 30;
    static constexpr int STATUSHEIGHT = 20;
    static constexpr int FUNCTION_Y = 0;
    static constexpr int FUNCTION_WIDTH = 100;
    static constexpr int FUNCTION_GAP = 20;

    Main_VideoDisplay(ktv_Chat& chat, double scaleUI, TileMediaFactory factory = {},
                      QWidget* parent = nullptr);

    // Creation complete: subscribes and connects.
    void completeHandle() { startTile(); }
};
