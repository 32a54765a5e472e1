#pragma once

#include "chat/model/MyInfo.h"

#include <QStringList>

// Every field of the account record, to show that a refused answer changed none of them.
inline QStringList fieldsOf(const MyInfo& m) {
    return {QString::number(m._Uin.get()),
            m._PassPort.get(),
            m._SessionKey.get(),
            m._Answer.get(),
            m._Mobile.get(),
            m._Nick.get(),
            m._Question.get(),
            m._SafeMail.get(),
            QString::number(m._SafeUin.get()),
            m._Token.get(),
            m._M5Dpass.get(),
            QString::number(m._Money.get()),
            m._bVisitor.get() ? "visitor" : "member",
            m._bTourists.get() ? "tourist" : "-"};
}

// An account already signed on, whose every field an answer could change.
inline void fillAccount(MyInfo& m) {
    m._Uin = 11;
    m._PassPort = "old-passport";
    m._SessionKey = "old-session-key";
    m._Answer = "a";
    m._Mobile = "m";
    m._Nick = "old nick";
    m._Question = "q";
    m._SafeMail = "s";
    m._SafeUin = 12;
    m._Token = "old-token";
    m._M5Dpass = "0cc175b9c0f578b6a0ac8bbba1c5e4b0";
    m._Money = 3;
    m._bVisitor = true;
}
