#include "ui/LeftVideoFrame.h"

#include "chat/ktv_Chat.h"
#include "component/Small_VideoDisplay.h"
#include "utils/ScreenScale.h"

#include <cmath>

LeftVideoFrame::LeftVideoFrame(QWidget* parent, ktv_Chat* chat, double scaleUI,
                               TileMediaFactory factory)
    : QWidget(parent)
    , _scaleUI(scaleUI > 0 ? scaleUI : screenscale::current()) {
    const QSize tile(static_cast<int>(std::lround(VIDEO_WIDTH * _scaleUI)),
                     static_cast<int>(std::lround(VIDEO_HEIGHT * _scaleUI)));
    setFixedSize(tile.width(), tile.height() * 2);
    ktv_Chat& session = chat ? *chat : ktv_Chat::getInstance();
    upGroup = new QWidget(this);
    upGroup->setGeometry(QRect(QPoint(0, 0), tile));
    downGroup = new QWidget(this);
    downGroup->setGeometry(QRect(QPoint(0, tile.height()), tile));
    VideoDisplayUp = new Small_VideoDisplay(session, _scaleUI, factory, upGroup);
    VideoDisplayUp->_videoKind = Small_VideoDisplay::VIDEO_UP;
    VideoDisplayUp->setGeometry(QRect(QPoint(0, 0), tile));
    VideoDisplayDown = new Small_VideoDisplay(session, _scaleUI, std::move(factory), downGroup);
    VideoDisplayDown->_videoKind = Small_VideoDisplay::VIDEO_DOWN;
    VideoDisplayDown->setGeometry(QRect(QPoint(0, 0), tile));
    VideoDisplayUp->completeHandle();
    VideoDisplayDown->completeHandle();
}

LeftVideoFrame::~LeftVideoFrame() = default;

void LeftVideoFrame::release() {
    VideoDisplayUp->release();
    VideoDisplayDown->release();
}
