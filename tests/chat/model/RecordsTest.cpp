/*
 * Checks the observable records that hold the chat client's state: their starting values, their
 * resets, their change notices and the conversion of server JSON into typed fields. Most fields
 * wrap a value that is read with get() or ->, and storing a different value reports the field's
 * name to subscribers, which Notices collects. Some records also have plain members, read directly
 * here. The later tests follow server values through field::store and UserInfo::fromServerEntry,
 * and check that values stored in secret fields are hidden by the log's redaction.
 */
#include "chat/model/ChatFormatInfo.h"
#include "chat/model/DeviceInfo.h"
#include "chat/model/FieldConvert.h"
#include "chat/model/HallObject.h"
#include "chat/model/MyInfo.h"
#include "chat/model/RoomInfo.h"
#include "chat/model/ServerAddrInfo.h"
#include "chat/model/SiteInfo.h"
#include "chat/model/SiteListInfo.h"
#include "chat/model/SortListUserInfo.h"
#include "chat/model/UpdateInfo.h"
#include "chat/model/UserInfo.h"
#include "chat/model/VideoInfo.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Notices {
    std::vector<QString> fields;
    // The subscription captures this, so the Notices object has to stay in place for as long as
    // the watched record may still change.
    void watch(ObservableRecord& r) {
        r.subscribe(
            [this](const PropertyChange& c) { fields.push_back(QString::fromLatin1(c.field)); });
    }
};

TEST(Records, ConstructorDefaults) {
    ChatFormatInfo f;
    EXPECT_EQ(f._fontSize.get(), 13u);
    EXPECT_EQ(f._selectUser.get(), 0u);
    EXPECT_EQ(f._selectNick.get(), QStringLiteral("所有人"));
    EXPECT_EQ(f._fontColor.get(), QStringLiteral("0x000000"));
    EXPECT_FALSE(f._privteChat.get());

    UserInfo u(100, 12.5, QStringLiteral("m"), 2, QStringLiteral("小明"));
    EXPECT_EQ(u._uin.get(), 100u);
    EXPECT_EQ(u._order.get(), 12.5);
    EXPECT_EQ(u._manager.get(), 2u);
    EXPECT_EQ(u._nick.get(), QStringLiteral("小明"));
    EXPECT_EQ(u._stampid.get(), 0u);
    EXPECT_TRUE(u._vip->isEmpty());
    EXPECT_TRUE(u._origin->isEmpty());
    EXPECT_FALSE(u._bDisplayStamp.get());

    SortListUserInfo row;
    // NaN compares unequal to itself, so an EXPECT_EQ could not check this default.
    EXPECT_TRUE(std::isnan(row._order.get()));
    EXPECT_EQ(row._data.get(), nullptr);

    MyInfo me;
    EXPECT_TRUE(me._bVisitor.get());
    EXPECT_FALSE(me._bTourists.get());

    HallObject hall;
    EXPECT_EQ(hall._currentKind.get(), -1);
    EXPECT_EQ(hall._currentItem.get(), -1);
    EXPECT_EQ(hall._roomArray.get(), nullptr);

    VideoInfo v;
    EXPECT_EQ(v._mainVideoInfo._uin, 0u);
    EXPECT_EQ(v._upVideoInfo._uin, 0u);
    EXPECT_TRUE(v._downVideoInfo._nick.isEmpty());
}

// Values are set away from their defaults first, since a release that did nothing would otherwise
// pass. Defaults are not all zero: _region_id returns to -1 and _bVisitor to true. RoomInfo and
// UpdateInfo spell the method Release.
TEST(Records, ResetsPutEveryFieldBack) {
    SiteInfo site;
    site._region_id = 7;
    site._city = 3;
    site._city_name = QStringLiteral("深圳");
    site.release();
    EXPECT_EQ(site._region_id.get(), -1.0);
    EXPECT_EQ(site._city.get(), 0u);
    EXPECT_EQ(site._area.get(), 0u);
    EXPECT_TRUE(site._city_name->isEmpty());

    RoomInfo room;
    room._roomID = 12;
    room._micRule = 3;
    room._password = QStringLiteral("secret-pw");
    room.Release();
    EXPECT_EQ(room._roomID.get(), 0u);
    EXPECT_EQ(room._micRule.get(), 0);
    EXPECT_TRUE(room._password->isEmpty());

    MyInfo me;
    me._Uin = 5;
    me._bVisitor = false;
    me._bTourists = true;
    me.release();
    EXPECT_EQ(me._Uin.get(), 0u);
    EXPECT_TRUE(me._bVisitor.get());
    EXPECT_FALSE(me._bTourists.get());

    ServerAddrInfo addr;
    addr._bMediaStreamAddr = true;
    // An optional, so the reset has to leave it without a value rather than with an empty entry.
    addr._roomServerObject = SvrInfoEntry{"roomServer", "10.0.0.1", 1935};
    addr.release();
    EXPECT_FALSE(addr._bMediaStreamAddr);
    EXPECT_FALSE(addr._roomServerObject.has_value());

    UpdateInfo up;
    up._bUpdate = true;
    up._verString = QStringLiteral("2.0");
    up.Release();
    EXPECT_FALSE(up._bUpdate.get());
    EXPECT_TRUE(up._verString->isEmpty());

    DeviceInfo dev;
    dev._camID = 1;
    dev.release();
    EXPECT_EQ(dev._camID.get(), 0u);

    SiteListInfo entry;
    entry._ishot = 1;
    entry._domain = QStringLiteral("x");
    entry.release();
    EXPECT_EQ(entry._ishot, 0u);
    EXPECT_TRUE(entry._domain.isEmpty());
}

TEST(Records, HallReleaseEmptiesTheBoundRoomListAndDropsIt) {
    struct Room {
        int id;
    };
    auto rooms = std::make_shared<ObservableList<Room>>();
    rooms->addItem(std::make_shared<Room>(Room{1}));
    rooms->addItem(std::make_shared<Room>(Room{2}));

    HallObject hall;
    hall._currentKind = 2;
    hall._curPage = 3;
    hall.setRoomArray(rooms);
    // setRoomArray() takes a list of any row type; asking for it with the same type must give back
    // the very same list, not a copy.
    ASSERT_EQ(hall.roomArray<Room>(), rooms);

    // Starts at -1 so that a notice that never came can be told from one that saw an empty list.
    int lengthSeenByView = -1;
    QObject::connect(rooms.get(), &ListNotifier::changed,
                     [&](const CollectionChange&) { lengthSeenByView = rooms->length(); });
    Notices n;
    n.watch(hall);
    // The list is emptied before the hall lets go of it, so a view bound to the list itself clears
    // its rows. The local `rooms` pointer keeps the list alive for the checks below.
    hall.release();

    EXPECT_EQ(lengthSeenByView, 0);
    EXPECT_EQ(rooms->length(), 0);
    EXPECT_EQ(hall._roomArray.get(), nullptr);
    EXPECT_EQ(hall.roomArray<Room>(), nullptr);
    EXPECT_EQ(hall._currentKind.get(), -1);
    EXPECT_EQ(hall._curPage.get(), 0u);
    EXPECT_NE(std::find(n.fields.begin(), n.fields.end(), "_roomArray"), n.fields.end());
}

// A store that equals the current value is silent, so four stores give two notices, in the order
// of the first stores.
TEST(Records, StoringTheSameValueTwiceNotifiesOnce) {
    UserInfo u;
    Notices n;
    n.watch(u);
    u._nick = QStringLiteral("阿花");
    u._nick = QStringLiteral("阿花");
    u._order = 5;
    u._order = 5;
    EXPECT_EQ(n.fields, (std::vector<QString>{"_nick", "_order"}));
}

TEST(Records, ServerValuesAreConvertedWithTheWireRules) {
    struct Case {
        const char* json;
        uint32_t u32;
        int32_t i32;
        const char* text;
        double sortKey;
    };
    // The type of the target field picks the conversion. Integers wrap modulo 2^32: 4294967296
    // becomes 0, -1 becomes 4294967295 when unsigned, and 1e20 leaves 1661992960, which is below
    // 2^31 and so the same when signed. Fractions are cut off, so 3.7 gives 3. Text that is no
    // number gives 0, not NaN, and null gives an empty string.
    const Case cases[] = {
        {"4294967296", 0u, 0, "4294967296", 4294967296.0},
        {"3.7", 3u, 3, "3.7", 3.7},
        {"-1", 4294967295u, -1, "-1", -1.0},
        {"\"1500\"", 1500u, 1500, "1500", 1500.0},
        {"\"x\"", 0u, 0, "x", 0.0},
        {"null", 0u, 0, "", 0.0},
        {"true", 1u, 1, "true", 1.0},
        {"1e20", 1661992960u, 1661992960, "100000000000000000000", 1e20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto v = json::parse(std::string_view(c.json));
        ASSERT_TRUE(v);
        UserInfo u;
        RoomInfo r;
        field::store(u._stampid, *v);
        field::store(r._status, *v);
        field::store(u._nick, *v);
        field::store(u._order, *v);
        EXPECT_EQ(u._stampid.get(), c.u32);
        EXPECT_EQ(r._status.get(), c.i32);
        EXPECT_EQ(u._nick.get(), QString::fromUtf8(c.text));
        EXPECT_EQ(u._order.get(), c.sortKey);
    }
    UserInfo u;
    // An absent key must behave like null here and give 0, not NaN, which would upset any sorting
    // by this field.
    field::store(u._order, json::missing());
    EXPECT_EQ(u._order.get(), 0.0);
}

TEST(Records, UserFromServerEntryMapsKeysAndMissingOnes) {
    // The entry mixes types on purpose: "order" is text but ends as the number 9, and "capflag" is
    // a number but ends as the text "1". A "vip" of "0" counts as none and is stored empty. The
    // missing "G" and "pic" give 0 and an empty string.
    const auto entry = json::parse(std::string_view(
        R"({"uin":4294967295,"order":"9","nick":"老王","Stampid":7,"vip":"0","R":255,)"
        R"("origin":"brennix-ios","capflag":1})"));
    ASSERT_TRUE(entry);
    auto u = UserInfo::fromServerEntry(*entry, true);
    EXPECT_EQ(u->_uin.get(), 4294967295u);
    EXPECT_EQ(u->_order.get(), 9.0);
    EXPECT_EQ(u->_nick.get(), QStringLiteral("老王"));
    EXPECT_EQ(u->_stampid.get(), 7u);
    EXPECT_TRUE(u->_vip->isEmpty());
    EXPECT_EQ(u->_R.get(), 255u);
    EXPECT_EQ(u->_G.get(), 0u);
    EXPECT_EQ(u->_origin.get(), QStringLiteral("ios"));
    EXPECT_EQ(u->_capflag.get(), QStringLiteral("1"));
    EXPECT_TRUE(u->_pic->isEmpty());
    EXPECT_TRUE(u->_bDisplayStamp.get());

    // The origin is reduced to a short platform tag: this value gives "and" although it carries a
    // version suffix, and a value that fits neither platform gives an empty string.
    const auto android = json::parse(std::string_view(R"({"origin":"brennix-an_1.0.0.2"})"));
    const auto other = json::parse(std::string_view(R"({"origin":"web"})"));
    EXPECT_EQ(UserInfo::fromServerEntry(*android, false)->_origin.get(), QStringLiteral("and"));
    EXPECT_TRUE(UserInfo::fromServerEntry(*other, false)->_origin->isEmpty());
}

TEST(Records, SecretsNeverReachALogLine) {
    // The list of known secrets is shared by the whole process, so it is cleared before and after
    // to keep tests from affecting one another.
    logging::clearSecretsForTesting();
    MyInfo me;
    // Nothing here registers the values by hand: assigning them to these fields has to be enough
    // for redact() to know them.
    me._SessionKey = QStringLiteral("sess-8f3a91c2");
    me._M5Dpass = QStringLiteral("0123456789abcdef0123456789abcdef");
    me._Token = QStringLiteral("tok-55aa77bb");
    RoomInfo room;
    room._password = QStringLiteral("roompw-4242");
    const QString line = logging::redact(
        QStringLiteral("k=sess-8f3a91c2 d=0123456789abcdef0123456789abcdef t=tok-55aa77bb "
                       "p=roompw-4242"));
    EXPECT_FALSE(line.contains(QStringLiteral("sess-8f3a91c2")));
    // Looks for half of the stored value, which is that half twice over, so a redaction that left
    // either half standing would fail too.
    EXPECT_FALSE(line.contains(QStringLiteral("0123456789abcdef")));
    EXPECT_FALSE(line.contains(QStringLiteral("tok-55aa77bb")));
    EXPECT_FALSE(line.contains(QStringLiteral("roompw-4242")));
    logging::clearSecretsForTesting();
}

} // namespace
