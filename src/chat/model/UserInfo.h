#pragma once

#include "platform/core/Json.h"
#include "platform/core/Observable.h"

#include <QString>

#include <cstdint>
#include <memory>

// One user of the room; also the record of the mic queue and the manager list rows, which
// share it with the user list (hold it by shared_ptr). There is one per room user, so it keeps
// nothing but its fields.
class UserInfo : public ObservableRecord {
public:
    explicit UserInfo(uint32_t uin = 0, double order = 0, const QString& gender = {},
                      uint32_t manager = 0, const QString& nick = {}, uint32_t stampBegin = 0,
                      uint32_t stampid = 0, uint32_t stampleft = 0, uint32_t stamptype = 0,
                      uint32_t ping = 0, const QString& pic = {}, const QString& capflag = {},
                      const QString& moneylv = {}, const QString& personalmic = {},
                      const QString& vip = {}, uint32_t R = 0, uint32_t G = 0, uint32_t B = 0,
                      const QString& origin = {}, bool bDisplayStamp = false);

    // A record built from a room server user entry: each field from its key ("uin", "order",
    // "gender", ...), a missing key giving the default; "vip" 0 or "0" gives empty text;
    // "origin" maps "brennix-an_1.0.0.2" to "and", "brennix-ios" to "ios", anything else to "".
    [[nodiscard]] static std::shared_ptr<UserInfo> fromServerEntry(const Json& entry,
                                                                   bool bDisplayStamp);
    // Sets every field but _uin from an entry by the same rules (a missing key resets its
    // field to the default).
    void assignServerEntry(const Json& entry, bool bDisplayStamp);

    [[nodiscard]] static QString vipText(const Json& vip);
    [[nodiscard]] static QString originKind(const Json& origin);

    Prop<uint32_t> _uin{this, "_uin"};
    Prop<double> _order{this, "_order"};
    Prop<QString> _gender{this, "_gender"};
    Prop<uint32_t> _manager{this, "_manager"};
    Prop<QString> _nick{this, "_nick"};
    Prop<uint32_t> _stampBegin{this, "_stampBegin"};
    Prop<uint32_t> _stampid{this, "_stampid"};
    Prop<uint32_t> _stampleft{this, "_stampleft"};
    Prop<uint32_t> _stamptype{this, "_stamptype"};
    Prop<uint32_t> _ping{this, "_ping"};
    Prop<QString> _pic{this, "_pic"};
    Prop<QString> _capflag{this, "_capflag"};
    Prop<QString> _moneylv{this, "_moneylv"};
    Prop<QString> _personalmic{this, "_personalmic"};
    Prop<QString> _vip{this, "_vip"};
    Prop<uint32_t> _R{this, "_R"};
    Prop<uint32_t> _G{this, "_G"};
    Prop<uint32_t> _B{this, "_B"};
    Prop<QString> _origin{this, "_origin"};
    Prop<bool> _bDisplayStamp{this, "_bDisplayStamp"};
};

using UserInfoPtr = std::shared_ptr<UserInfo>;
