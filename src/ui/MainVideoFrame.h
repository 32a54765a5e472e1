#pragma once

#include "component/TileMedia.h"

#include <QWidget>

class Main_VideoDisplay;
class ktv_Chat;

// The room screen's frame of the main mic's video tile, at the design size 428 x 320 times the
// screen's scale. Disabling it (setEnabled(false)) stops the tile taking taps.
class MainVideoFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int VIDEO_WIDTH = 428;
    static constexpr int VIDEO_HEGHT = 320;

    // scaleUI <= 0 takes the screen's factor. The tile starts at once.
    explicit MainVideoFrame(QWidget* parent = nullptr, ktv_Chat* chat = nullptr,
                            double scaleUI = -1, TileMediaFactory factory = {});
    ~MainVideoFrame() override;

    void release();

    Main_VideoDisplay* mainVideo = nullptr;

private:
    double _scaleUI;
};
