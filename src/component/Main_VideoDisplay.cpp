/*
 * Fixes the sizes and the empty-tile hint of the main mic's tile and hands them, with the Main
 * controller kind, to VideoTileView, which does the actual tile work.
 */
#include "component/Main_VideoDisplay.h"

namespace {
VideoTileView::Metrics mainMetrics() {
    VideoTileView::Metrics m;
    m.nameX = Main_VideoDisplay::NAME_X;
    m.nameHeight = Main_VideoDisplay::NAME_HEIGHT;
    m.labelFontSize = 16;
    m.statusHeight = Main_VideoDisplay::STATUSHEIGHT;
    m.functionY = Main_VideoDisplay::FUNCTION_Y;
    m.functionWidth = Main_VideoDisplay::FUNCTION_WIDTH;
    m.functionHeight = 96;
    m.functionGap = Main_VideoDisplay::FUNCTION_GAP;
    m.emptyHint = QStringLiteral("轻触画面申请上麦");
    return m;
}
} // namespace

// No member exists yet when mainMetrics() runs, so it reads static constants only.
Main_VideoDisplay::Main_VideoDisplay(ktv_Chat& chat, double scaleUI, TileMediaFactory factory,
                                     QWidget* parent)
    : VideoTileView(chat, VideoTileController::Kind::Main, mainMetrics(), scaleUI,
                    std::move(factory), parent) {}
