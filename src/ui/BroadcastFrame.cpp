/*
 * Supplies the broadcast wording to RoomPane and adds no behaviour itself.
 */
#include "ui/BroadcastFrame.h"

BroadcastFrame::BroadcastFrame(QWidget* parent, double scale)
    : RoomPane(QString::fromUtf8("小喇叭"), QString::fromUtf8("暂无小喇叭消息"), parent, scale) {}
