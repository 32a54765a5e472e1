#pragma once

#include "chat/model/FieldConvert.h"
#include "platform/core/Observable.h"

#include <QString>

#include <cstdint>

// The logged-in account. It outlives rooms: only the hall's log-out resets it. The session
// key, the password digest and the token are secrets: every value stored in them is
// registered with the redacting log, and the record offers no dump of its fields.
class MyInfo : public ObservableRecord {
public:
    MyInfo();
    void release();

    Prop<uint32_t> _Uin{this, "_Uin"};
    Prop<QString> _PassPort{this, "_PassPort"};
    SecretProp _SessionKey{this, "_SessionKey"};
    Prop<QString> _Answer{this, "_Answer"};
    Prop<QString> _Mobile{this, "_Mobile"};
    Prop<QString> _Nick{this, "_Nick"};
    Prop<QString> _Question{this, "_Question"};
    Prop<QString> _SafeMail{this, "_SafeMail"};
    Prop<uint32_t> _SafeUin{this, "_SafeUin"};
    SecretProp _Token{this, "_Token"};
    // MD5 of the member's password, 32 lowercase hexadecimal digits.
    SecretProp _M5Dpass{this, "_M5Dpass"};
    Prop<uint32_t> _Money{this, "_Money"};
    Prop<bool> _bVisitor{this, "_bVisitor", true};
    Prop<bool> _bTourists{this, "_bTourists"};
};
