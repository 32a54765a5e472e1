#pragma once

#include "chat/model/FieldConvert.h"
#include "platform/core/Observable.h"

#include <QString>

#include <cstdint>

// The room the session is in. One lives for the whole run (views bind to it); every log-in and
// log-out puts it back to its defaults with Release(). The room password is a secret: it is
// registered with the redacting log whenever it is stored.
class RoomInfo : public ObservableRecord {
public:
    RoomInfo();
    void Release();

    Prop<QString> _roomPic{this, "_roomPic"};
    Prop<uint32_t> _roomID{this, "_roomID"};
    Prop<QString> _name{this, "_name"};
    Prop<QString> _description{this, "_description"};
    Prop<QString> _salutatory{this, "_salutatory"};
    // 1 open to everyone, 2 closed, 3 everyone but the black list, 4 only the allow list.
    Prop<int32_t> _status{this, "_status"};
    SecretProp _password{this, "_password"};
    Prop<int32_t> _publictalkstat{this, "_publictalkstat"};
    Prop<int32_t> _privatetalkstat{this, "_privatetalkstat"};
    Prop<int32_t> _captime{this, "_captime"};
    // 1 all users, 2 community artists, 3 the main-mic allow list; 0 until the server says.
    Prop<int32_t> _micRule{this, "_micRule"};
    Prop<uint32_t> _curNum{this, "_curNum"};
    Prop<uint32_t> _mainChannel{this, "_mainChannel"};
    Prop<uint32_t> _mng1Channel{this, "_mng1Channel"};
    Prop<uint32_t> _mng2Channel{this, "_mng2Channel"};
};
