/*
 * Fits the shared tile view to the small size through smallMetrics(), and leaves the tile with
 * kind None until completeHandle() turns _videoKind into a controller kind and starts it.
 */
#include "component/Small_VideoDisplay.h"

namespace {
VideoTileView::Metrics smallMetrics() {
    VideoTileView::Metrics m;
    m.nameX = Small_VideoDisplay::NAME_X;
    m.nameHeight = Small_VideoDisplay::NAME_HEIGHT;
    m.labelFontSize = Small_VideoDisplay::LABEL_FONTSIZE;
    m.statusHeight = Small_VideoDisplay::STATUSHEIGHT;
    m.functionX = Small_VideoDisplay::FUNCTION_X;
    m.functionWidth = 56;
    m.functionHeight = Small_VideoDisplay::CAM_GROUP_HEIGHT;
    // The side offset doubles as the gap, so changing FUNCTION_X alters both.
    m.functionGap = Small_VideoDisplay::FUNCTION_X;
    m.emptyHint = QStringLiteral("轻触申请上麦");
    return m;
}
} // namespace

Small_VideoDisplay::Small_VideoDisplay(ktv_Chat& chat, double scaleUI, TileMediaFactory factory,
                                       QWidget* parent)
    : VideoTileView(chat, VideoTileController::Kind::None, smallMetrics(), scaleUI,
                    std::move(factory), parent) {}

void Small_VideoDisplay::completeHandle() {
    // The text is read at this point; a later change to _videoKind does nothing by itself.
    setKind(VideoTileController::kindOf(_videoKind));
    startTile();
}
