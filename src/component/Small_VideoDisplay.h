#pragma once

#include "component/VideoTileView.h"

#include <QString>

// A small mic's video tile (mic 1 above, mic 2 below), by its kind: "upvideo" or "downvideo".
class Small_VideoDisplay : public VideoTileView {
    Q_OBJECT
public:
    static inline const QString VIDEO_UP = QStringLiteral("upvideo");
    static inline const QString VIDEO_DOWN = QStringLiteral("downvideo");
    static constexpr int NAME_X = 8;
    static constexpr int NAME_HEIGHT = 20;
    static constexpr int LABEL_FONTSIZE = 14;
    static constexpr int STATUSHEIGHT = 20;
    static constexpr int FUNCTION_X = 10;
    static constexpr int CAM_GROUP_HEIGHT = 64;

    Small_VideoDisplay(ktv_Chat& chat, double scaleUI, TileMediaFactory factory = {},
                       QWidget* parent = nullptr);

    // Creation complete: takes _videoKind, subscribes and connects. A tile of any other kind
    // builds no media connection.
    void completeHandle();

    // Set by the frame before completeHandle().
    QString _videoKind;
};
