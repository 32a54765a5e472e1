/*
 * Resets the room record field by field, so the Props that views bind to stay in place;
 * construction takes the same path.
 */
#include "chat/model/RoomInfo.h"

RoomInfo::RoomInfo() {
    Release();
}

void RoomInfo::Release() {
    _roomPic = QString();
    _roomID = 0;
    _name = QString();
    _description = QString();
    _salutatory = QString();
    _status = 0;
    _password = QString();
    _publictalkstat = 0;
    _privatetalkstat = 0;
    _captime = 0;
    _micRule = 0;
    _curNum = 0;
    _mainChannel = 0;
    _mng1Channel = 0;
    _mng2Channel = 0;
}
