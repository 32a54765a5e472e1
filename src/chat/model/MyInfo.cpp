/*
 * Puts the account back to its logged-out state, a visitor with empty texts and zero numbers; the
 * constructor runs the same reset.
 */
#include "chat/model/MyInfo.h"

MyInfo::MyInfo() {
    release();
}

void MyInfo::release() {
    _Uin = 0;
    _PassPort = QString();
    _SessionKey = QString();
    _Answer = QString();
    _Mobile = QString();
    _Nick = QString();
    _Question = QString();
    _SafeMail = QString();
    _SafeUin = 0;
    _Token = QString();
    _M5Dpass = QString();
    _Money = 0;
    _bVisitor = true;
    _bTourists = false;
}
