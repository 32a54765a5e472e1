#include "ui/MainVideoFrame.h"

#include "chat/ktv_Chat.h"
#include "component/Main_VideoDisplay.h"
#include "utils/ScreenScale.h"

#include <cmath>

MainVideoFrame::MainVideoFrame(QWidget* parent, ktv_Chat* chat, double scaleUI,
                               TileMediaFactory factory)
    : QWidget(parent)
    , _scaleUI(scaleUI > 0 ? scaleUI : screenscale::current()) {
    const QSize size(static_cast<int>(std::lround(VIDEO_WIDTH * _scaleUI)),
                     static_cast<int>(std::lround(VIDEO_HEGHT * _scaleUI)));
    setFixedSize(size);
    mainVideo = new Main_VideoDisplay(chat ? *chat : ktv_Chat::getInstance(), _scaleUI,
                                      std::move(factory), this);
    mainVideo->setGeometry(QRect(QPoint(0, 0), size));
    mainVideo->completeHandle();
}

MainVideoFrame::~MainVideoFrame() = default;

void MainVideoFrame::release() {
    mainVideo->release();
}
