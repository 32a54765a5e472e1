#pragma once

#include "chat/model/MainVideoInfo.h"
#include "chat/model/SmallVideoInfo.h"

// The three mic slots of the room. The slots are members, made with the record and never
// replaced, so references to them stay valid for the record's life.
class VideoInfo {
public:
    VideoInfo() = default;
    VideoInfo(const VideoInfo&) = delete;
    VideoInfo& operator=(const VideoInfo&) = delete;

    MainVideoInfo _mainVideoInfo;
    SmallVideoInfo _upVideoInfo;   // small mic 1, the upper tile
    SmallVideoInfo _downVideoInfo; // small mic 2, the lower tile
};
