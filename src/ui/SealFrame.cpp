#include "ui/SealFrame.h"

SealFrame::SealFrame(QWidget* parent, double scale)
    : RoomPane(QString::fromUtf8("印章"), QString::fromUtf8("印章即将上架"), parent, scale) {}
