/*
 * Turns the server's user entries into UserInfo records in two ways. fromServerEntry builds a new
 * record by walking the keys the entry has, while assignServerEntry refreshes an existing record
 * by looking up a fixed list of keys. Both convert values through field::store, codeText, vipText
 * and originKind, so a value reads the same whichever way it arrives. A field added to one path
 * has to be added to the other as well.
 */
#include "chat/model/UserInfo.h"

#include "chat/model/FieldConvert.h"

#include <array>
#include <string>
#include <unordered_map>

UserInfo::UserInfo(uint32_t uin, double order, const QString& gender, uint32_t manager,
                   const QString& nick, uint32_t stampBegin, uint32_t stampid, uint32_t stampleft,
                   uint32_t stamptype, uint32_t ping, const QString& pic, const QString& capflag,
                   const QString& moneylv, const QString& personalmic, const QString& vip,
                   uint32_t R, uint32_t G, uint32_t B, const QString& origin, bool bDisplayStamp)
    // Initialised in place: nobody listens yet, and a room's page builds thousands of these.
    : _uin{this, "_uin", uin}
    , _order{this, "_order", order}
    , _gender{this, "_gender", gender}
    , _manager{this, "_manager", manager}
    , _nick{this, "_nick", nick}
    , _stampBegin{this, "_stampBegin", stampBegin}
    , _stampid{this, "_stampid", stampid}
    , _stampleft{this, "_stampleft", stampleft}
    , _stamptype{this, "_stamptype", stamptype}
    , _ping{this, "_ping", ping}
    , _pic{this, "_pic", pic}
    , _capflag{this, "_capflag", capflag}
    , _moneylv{this, "_moneylv", moneylv}
    , _personalmic{this, "_personalmic", personalmic}
    , _vip{this, "_vip", vip}
    , _R{this, "_R", R}
    , _G{this, "_G", G}
    , _B{this, "_B", B}
    , _origin{this, "_origin", origin}
    , _bDisplayStamp{this, "_bDisplayStamp", bDisplayStamp} {}

namespace {

// Short code texts (gender, flags, levels) repeat across a room's users: values of up to a few
// characters share one QString per distinct value instead of one allocation per user. The
// records are built on the UI thread only.
QString codeText(const Json& v) {
    // Up to seven bytes and the length pack into one integer key: no string hashing per field.
    constexpr size_t kShort = 7;
    // The map lives for the whole run and drops nothing, so this limit bounds its size. Once it is
    // full, new short texts are still converted, just not shared.
    constexpr size_t kMaxShared = 256;
    static std::unordered_map<uint64_t, QString> shared;
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s.size() > kShort)
            return QString::fromStdString(s);
        // Starting from the length keeps apart texts that differ only in leading zero bytes. "12"
        // gives 2, then 0x0231, then 0x023132. With seven bytes the length ends up in the top
        // byte; an eighth would push it out.
        uint64_t key = s.size();
        // The unsigned cast matters for non-ASCII bytes: a negative char would be sign-extended
        // and overwrite the bytes already packed above it.
        for (const char c : s)
            key = (key << 8) | static_cast<unsigned char>(c);
        if (auto it = shared.find(key); it != shared.end())
            return it->second;
        QString t = QString::fromStdString(s);
        if (shared.size() < kMaxShared)
            shared.emplace(key, t);
        return t;
    }
    if (v.is_number_unsigned() || v.is_number_integer()) {
        // Built once, on the first number seen; the copies handed out share the text storage of
        // the table's entries.
        static const auto small = [] {
            std::array<QString, 100> out;
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = QString::number(i);
            return out;
        }();
        const auto n = v.get<int64_t>();
        // Numbers from 0 to 99 come from the table. An unsigned value too large for int64_t turns
        // negative here, fails the first test and is left to toText.
        if (n >= 0 && n < static_cast<int64_t>(small.size()))
            return small[static_cast<size_t>(n)];
    }
    return toText(v);
}

} // namespace

// Both the number 0 and the text "0" become empty text, so a caller can test for emptiness alone;
// 2 gives "2".
QString UserInfo::vipText(const Json& vip) {
    QString t = codeText(vip);
    if (t == QLatin1String("0"))
        t.clear();
    return t;
}

// The comparison is exact: a text with a different version suffix, or a value that is not a
// string, gives empty text.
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

// Never returns null: an entry that is not an object gives a record with default fields.
std::shared_ptr<UserInfo> UserInfo::fromServerEntry(const Json& entry, bool bDisplayStamp) {
    auto u = std::make_shared<UserInfo>();
    // Set before the entry is checked, because the flag comes from the caller and applies to a
    // default record too.
    u->_bDisplayStamp = bDisplayStamp;
    if (!entry.is_object())
        return u;
    // A record is built for every user of a page: each key of the entry is looked at once, and
    // keys the entry lacks keep their defaults. Parsed objects hold each key once.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        // The key's length picks the few names worth comparing; "Stampleft" has nine characters
        // and so is found under case 9. A name placed under the wrong length would never match.
        // Unknown keys are skipped.
        switch (k.size()) {
        case 1:
            if (k[0] == 'R')
                field::store(u->_R, v);
            else if (k[0] == 'G')
                field::store(u->_G, v);
            else if (k[0] == 'B')
                field::store(u->_B, v);
            break;
        case 3:
            if (k == "uin")
                field::store(u->_uin, v);
            else if (k == "pic")
                field::store(u->_pic, v);
            else if (k == "vip")
                u->_vip = vipText(v);
            break;
        case 4:
            if (k == "nick")
                field::store(u->_nick, v);
            else if (k == "ping")
                field::store(u->_ping, v);
            break;
        case 5:
            // Stored through field::sortKey, so a value that is not a number becomes 0 and the
            // list can still order the record.
            if (k == "order")
                field::store(u->_order, v);
            break;
        case 6:
            if (k == "gender")
                u->_gender = codeText(v);
            else if (k == "origin")
                u->_origin = originKind(v);
            break;
        case 7:
            if (k == "manager")
                field::store(u->_manager, v);
            else if (k == "Stampid")
                field::store(u->_stampid, v);
            else if (k == "capflag")
                u->_capflag = codeText(v);
            else if (k == "moneylv")
                u->_moneylv = codeText(v);
            break;
        case 9:
            if (k == "Stampleft")
                field::store(u->_stampleft, v);
            else if (k == "Stamptype")
                field::store(u->_stamptype, v);
            break;
        case 10:
            if (k == "StampBegin")
                field::store(u->_stampBegin, v);
            break;
        case 11:
            if (k == "personalmic")
                u->_personalmic = codeText(v);
            break;
        default:
            break;
        }
    }
    return u;
}

// Writes every listed field whether or not the entry has its key, so old values do not survive a
// key that is gone; fromServerEntry skips absent keys instead. _uin is left alone, so the record
// stays with the same user and the caller must pass that user's entry.
void UserInfo::assignServerEntry(const Json& e, bool bDisplayStamp) {
    field::store(_order, json::field(e, "order"));
    _gender = codeText(json::field(e, "gender"));
    field::store(_manager, json::field(e, "manager"));
    field::store(_nick, json::field(e, "nick"));
    field::store(_stampBegin, json::field(e, "StampBegin"));
    field::store(_stampid, json::field(e, "Stampid"));
    field::store(_stampleft, json::field(e, "Stampleft"));
    field::store(_stamptype, json::field(e, "Stamptype"));
    field::store(_ping, json::field(e, "ping"));
    field::store(_pic, json::field(e, "pic"));
    _capflag = codeText(json::field(e, "capflag"));
    _moneylv = codeText(json::field(e, "moneylv"));
    _personalmic = codeText(json::field(e, "personalmic"));
    // Goes through vipText as in fromServerEntry, so a user whose level drops to 0 ends up with
    // empty text here too.
    _vip = vipText(json::field(e, "vip"));
    field::store(_R, json::field(e, "R"));
    field::store(_G, json::field(e, "G"));
    field::store(_B, json::field(e, "B"));
    _origin = originKind(json::field(e, "origin"));
    _bDisplayStamp = bDisplayStamp;
}
