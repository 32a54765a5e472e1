#include "ui/SendGiftFrame.h"

SendGiftFrame::SendGiftFrame(QWidget* parent, double scale)
    : RoomPane(QString::fromUtf8("礼物"), QString::fromUtf8("礼物即将上架"), parent, scale) {}
