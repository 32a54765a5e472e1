#include "ui/UserListFrame.h"

UserListFrame::UserListFrame(QWidget* parent, double scale)
    : RoomPane(QString::fromUtf8("用户列表"), QString::fromUtf8("正在读取房间用户"), parent,
               scale) {}
