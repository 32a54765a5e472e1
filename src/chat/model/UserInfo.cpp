#include "chat/model/UserInfo.h"

#include "chat/model/FieldConvert.h"

UserInfo::UserInfo(uint32_t uin, double order, const QString& gender, uint32_t manager,
                   const QString& nick, uint32_t stampBegin, uint32_t stampid, uint32_t stampleft,
                   uint32_t stamptype, uint32_t ping, const QString& pic, const QString& capflag,
                   const QString& moneylv, const QString& personalmic, const QString& vip,
                   uint32_t R, uint32_t G, uint32_t B, const QString& origin, bool bDisplayStamp) {
    // Nobody listens yet: these stores notify nothing.
    _uin = uin;
    _order = order;
    _gender = gender;
    _manager = manager;
    _nick = nick;
    _stampBegin = stampBegin;
    _stampid = stampid;
    _stampleft = stampleft;
    _stamptype = stamptype;
    _ping = ping;
    _pic = pic;
    _capflag = capflag;
    _moneylv = moneylv;
    _personalmic = personalmic;
    _vip = vip;
    _R = R;
    _G = G;
    _B = B;
    _origin = origin;
    _bDisplayStamp = bDisplayStamp;
}

QString UserInfo::vipText(const Json& vip) {
    QString t = toText(vip);
    if (t == QLatin1String("0"))
        t.clear();
    return t;
}

QString UserInfo::originKind(const Json& origin) {
    if (!origin.is_string())
        return {};
    const auto& s = origin.get_ref<const std::string&>();
    if (s == "brennix-an_1.0.0.2")
        return QStringLiteral("and");
    if (s == "brennix-ios")
        return QStringLiteral("ios");
    return {};
}

std::shared_ptr<UserInfo> UserInfo::fromServerEntry(const Json& entry, bool bDisplayStamp) {
    auto u = std::make_shared<UserInfo>(toU32(entry, "uin"));
    u->assignServerEntry(entry, bDisplayStamp);
    return u;
}

void UserInfo::assignServerEntry(const Json& e, bool bDisplayStamp) {
    field::store(_order, json::field(e, "order"));
    field::store(_gender, json::field(e, "gender"));
    field::store(_manager, json::field(e, "manager"));
    field::store(_nick, json::field(e, "nick"));
    field::store(_stampBegin, json::field(e, "StampBegin"));
    field::store(_stampid, json::field(e, "Stampid"));
    field::store(_stampleft, json::field(e, "Stampleft"));
    field::store(_stamptype, json::field(e, "Stamptype"));
    field::store(_ping, json::field(e, "ping"));
    field::store(_pic, json::field(e, "pic"));
    field::store(_capflag, json::field(e, "capflag"));
    field::store(_moneylv, json::field(e, "moneylv"));
    field::store(_personalmic, json::field(e, "personalmic"));
    _vip = vipText(json::field(e, "vip"));
    field::store(_R, json::field(e, "R"));
    field::store(_G, json::field(e, "G"));
    field::store(_B, json::field(e, "B"));
    _origin = originKind(json::field(e, "origin"));
    _bDisplayStamp = bDisplayStamp;
}
