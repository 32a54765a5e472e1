#include "ui/SendPropFrame.h"

SendPropFrame::SendPropFrame(QWidget* parent, double scale)
    : RoomPane(QString::fromUtf8("道具"), QString::fromUtf8("道具即将上架"), parent, scale) {}
