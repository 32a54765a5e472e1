#pragma once

#include "component/TileMedia.h"

#include <QWidget>

class Small_VideoDisplay;
class ktv_Chat;

// The room screen's frame of the two small mics' video tiles, mic 1 above mic 2, each at the
// design size 209 x 156 times the screen's scale. Disabling it stops both taking taps.
class LeftVideoFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int VIDEO_WIDTH = 209;
    static constexpr int VIDEO_HEIGHT = 156;

    // scaleUI <= 0 takes the screen's factor. The tiles start at once.
    explicit LeftVideoFrame(QWidget* parent = nullptr, ktv_Chat* chat = nullptr,
                            double scaleUI = -1, TileMediaFactory factory = {});
    ~LeftVideoFrame() override;

    // Releases the upper tile, then the lower one.
    void release();

    QWidget* upGroup = nullptr;
    QWidget* downGroup = nullptr;
    Small_VideoDisplay* VideoDisplayUp = nullptr;
    Small_VideoDisplay* VideoDisplayDown = nullptr;

private:
    double _scaleUI;
};
