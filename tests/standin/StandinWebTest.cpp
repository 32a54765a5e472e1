#include "fixtures/FakeRoomServer.h"
#include "standin/Accounts.h"
#include "standin/QuietStandin.h"
#include "standin/Standin.h"
#include "utils/WebApiRequest.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <functional>
#include <optional>

namespace {

// One stand-in without media on its own loopback address, every port picked by the system.
class StandinWeb : public ::testing::Test {
protected:
    // Only records whether the start worked; each test asserts started before it makes a request.
    StandinWeb() { started = backend.start(quietStandin("127.0.0.2")); }

    // The answer record of one web API call, sent the way the client sends it.
    std::optional<Json> call(const QString& path, const Json& record) {
        WebApiRequest request;
        std::optional<WebApiRequest::Result> result;
        // The root ends in a slash, so paths given to call have none in front; get joins host and
        // path directly and needs the leading slash.
        const QString root = QStringLiteral("http://") + backend.webRootHost() + QLatin1Char('/');
        request.post(WebApiRequest::prefix(root, path), record,
                     [&](const WebApiRequest::Result& r) { result = r; });
        // The has_value wait comes first, so result is dereferenced only once the callback has
        // filled it. A timeout and a request that did not complete both come back as nullopt.
        if (!fixtures::waitUntil([&] { return result.has_value(); }, 5000) || !result->completed())
            return std::nullopt;
        return result->answer;
    }

    struct Download {
        int status = 0;
        QByteArray body;
        qint64 announced = -1;
    };
    Download get(const QString& pathAndQuery) {
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(
            QUrl(QStringLiteral("http://") + backend.webRootHost() + pathAndQuery)));
        // The wait's result is not checked here: without an HTTP answer the status attribute is
        // invalid and converts to 0, which fails the callers' comparison with 200 or 404.
        fixtures::waitUntil([&] { return reply->isFinished(); }, 5000);
        Download d;
        d.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        d.body = reply->readAll();
        // Kept next to the body so that a test can compare the announced length with the bytes
        // received.
        d.announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        reply->deleteLater();
        return d;
    }

    standin::Standin backend;
    bool started = false;
};

const QString kRegions = QStringLiteral("orvane/regions/regions_api.php");
const QString kRooms = QStringLiteral("orvane/api/w6_ktv/rooms_api.php");
const QString kSignOn = QStringLiteral("orvane/sso/sso_api.php");
const QString kGuest = QStringLiteral("orvane/api/w6_ktv/guest_api.php");

// Keeps the order of the answer, so comparing with range checks the sorting as well as the ids.
std::vector<uint32_t> roomIds(const Json& answer) {
    std::vector<uint32_t> ids;
    for (const auto& r : answer["Data"]["room_list"])
        ids.push_back(r["id"].get<uint32_t>());
    return ids;
}

// Consecutive ids from first: range(101001, 3) gives 101001, 101002, 101003, and n of 0 gives an
// empty list.
std::vector<uint32_t> range(uint32_t first, uint32_t n) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < n; ++i)
        out.push_back(first + i);
    return out;
}

// The cases run in table order against one backend, and the order matters: a page request without
// a region is answered for the region asked last.
TEST_F(StandinWeb, DirectoryAndRoomListsAnswerPerRequest) {
    ASSERT_TRUE(started) << backend.error().toStdString();
    struct Case {
        const char* name;
        QString path;
        Json record;
        // An ASSERT inside a check leaves only that lambda; the loop goes on with the next case.
        std::function<void(const Json&)> check;
    };
    const std::vector<Case> cases = {
        {"site list", kRegions, Json{{"Tag", "GetSiteList"}},
         [](const Json& a) {
             EXPECT_EQ(a["热门"].size(), 3u);
             EXPECT_EQ(a["其他"].size(), 2u);
             EXPECT_EQ(a["热门"][0]["domain"], "t1");
             EXPECT_EQ(a["其他"][0]["ishot"], 0);
         }},
        {"located site", kRegions, Json{{"Tag", "PositionSite"}, {"Ip", ""}},
         [](const Json& a) {
             // An empty Ip still gets a city: the answer is region 42.
             EXPECT_EQ(a["region_id"], 42);
             EXPECT_EQ(a["city_name"], "青岚市");
         }},
        {"site by domain", kRegions, Json{{"Tag", "GetSite"}, {"Domain", "t2"}},
         [](const Json& a) { EXPECT_EQ(a["region_id"], 43); }},
        {"unknown domain", kRegions, Json{{"Tag", "GetSite"}, {"Domain", "nowhere"}},
         [](const Json& a) { EXPECT_EQ(a, Json::object()); }},
        {"categories", kRegions, Json{{"Tag", "GetRoomsCase"}, {"RegionId", "42"}},
         [](const Json& a) {
             const Json& cases = a["rooms_case"];
             ASSERT_EQ(cases.size(), 3u);
             EXPECT_EQ(cases[0]["name"], "K歌");
             EXPECT_EQ(cases[0]["child_menu"][0]["id"], 101);
             EXPECT_EQ(cases[0]["child_menu"][0]["name"], "新人");
             EXPECT_EQ(cases[0]["child_menu"][0]["region_id"], 42);
         }},
        {"another city's categories", kRegions, Json{{"Tag", "GetRoomsCase"}, {"RegionId", "43"}},
         [](const Json& a) { EXPECT_EQ(a["rooms_case"][0]["child_menu"][0]["id"], 1101); }},
        {"region's first list", kRooms, Json{{"Tag", "RoomsList"}, {"region_id", 43}, {"num", 10}},
         [](const Json& a) {
             EXPECT_EQ(roomIds(a), range(101001, 10));
             EXPECT_EQ(a["Data"]["title"], "热门房间");
             EXPECT_EQ(a["Data"]["curPage"], 1);
             // Three pages of 10: page 3 below still returns ten rooms, 101021 to 101030, and page
             // 4 returns none rather than an error.
             EXPECT_EQ(a["Data"]["lastPage"], 3);
             EXPECT_EQ(a["Data"]["room_list"][0]["site"], "t2");
         }},
        {"its next page, by the region asked last", kRooms,
         Json{{"Tag", "RoomsList"}, {"sortID", 0}, {"page", 3}, {"num", 10}},
         [](const Json& a) { EXPECT_EQ(roomIds(a), range(101021, 10)); }},
        {"past the last page", kRooms,
         Json{{"Tag", "RoomsList"}, {"sortID", 0}, {"page", 4}, {"num", 10}},
         [](const Json& a) { EXPECT_TRUE(roomIds(a).empty()); }},
        {"a category's second page", kRooms,
         Json{{"Tag", "RoomsList"}, {"sortID", 102}, {"page", 2}, {"num", 10}},
         [](const Json& a) {
             // Category 102 starts at 200000 + 20 * 102 = 202040. Its second page of 10 therefore
             // starts at 202050, and 20 rooms per category make lastPage 2.
             EXPECT_EQ(roomIds(a), range(200000 + 20 * 102 + 10, 10));
             EXPECT_EQ(a["Data"]["title"], "金曲");
             EXPECT_EQ(a["Data"]["lastPage"], 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = call(c.path, c.record);
        ASSERT_TRUE(answer.has_value());
        c.check(*answer);
    }
    // The special rooms are on the first city's first page.
    const auto first = call(kRooms, Json{{"Tag", "RoomsList"}, {"region_id", 42}, {"num", 10}});
    ASSERT_TRUE(first);
    EXPECT_EQ(roomIds(*first), range(100001, 10));
    // Index 8 on a page that starts at 100001 is room 100009.
    EXPECT_EQ((*first)["Data"]["room_list"][8]["name"], "密码房间");
}

TEST_F(StandinWeb, SignOnIssuesANewKeyEachTimeAndGuestsRegister) {
    ASSERT_TRUE(started);
    // The log-in sends the digest, not the password itself, so the test computes it with the same
    // helper the accounts use.
    const std::string digest = standin::Accounts::digestOf(QStringLiteral("secret")).toStdString();
    auto signOn = [&](const char* user, const std::string& pass) {
        return call(kSignOn, Json{{"Tag", "PlatFormUserLogin"},
                                  {"User", user},
                                  {"PassWord", pass},
                                  {"IPaddr", ""},
                                  {"LogType", ""},
                                  {"LogPlace", ""}})
            .value_or(Json());
    };
    const Json member = signOn("tester", digest);
    EXPECT_EQ(member["Flag"], 100);
    EXPECT_EQ(member["Uin"], 123456);
    EXPECT_EQ(member["Openid"], "pp-tester");
    EXPECT_EQ(member["SessionKey"], "sk-1");
    // The login name, the Openid and the uin all reach the same account, and each sign-on counts
    // the key up by one.
    EXPECT_EQ(signOn("pp-tester", digest)["SessionKey"], "sk-2");
    EXPECT_EQ(signOn("123456", digest)["SessionKey"], "sk-3");
    const Json wrong = signOn("tester", std::string(32, '0'));
    EXPECT_EQ(wrong["Flag"], 101);
    EXPECT_EQ(wrong["FlagString"], "密码错误");
    // An unknown user gets the same flag as a wrong password.
    EXPECT_EQ(signOn("someone", digest)["Flag"], 101);

    // sk-1 is still accepted after sk-2 and sk-3 were issued: a new sign-on does not cancel
    // earlier keys. sk-9 was never issued and counts as stale.
    EXPECT_EQ(backend.accounts().check(123456, QStringLiteral("sk-1")),
              standin::Accounts::Entry::Member);
    EXPECT_EQ(backend.accounts().check(123456, QStringLiteral("sk-9")),
              standin::Accounts::Entry::StaleSession);

    // Gender is sent as text here but as a number in SaveGuest; both forms have to be accepted.
    const Json nick = call(kGuest, Json{{"Tag", "GetRandNick"}, {"Gender", "2"}}).value_or(Json());
    ASSERT_TRUE(nick["Nick"].is_string());
    EXPECT_TRUE(QString::fromStdString(nick["Nick"]).startsWith(QStringLiteral("游客女")));
    const Json saved =
        call(kGuest, Json{{"Tag", "SaveGuest"}, {"GuestInfo", {{"Gender", 2}, {"Nick", "小猫"}}}})
            .value_or(Json());
    // Compares the whole record, so an extra field would fail too. The values are those of the
    // first guest saved in a new backend.
    EXPECT_EQ(saved,
              (Json{{"Flag", 100}, {"Uin", 900001}, {"Nick", "小猫"}, {"SessionKey", "gk-1"}}));
    EXPECT_EQ(backend.accounts().check(900001, QStringLiteral("gk-1")),
              standin::Accounts::Entry::Guest);
    // The key exists but belongs to 900001, so with another uin the guest is unknown.
    EXPECT_EQ(backend.accounts().check(900002, QStringLiteral("gk-1")),
              standin::Accounts::Entry::UnknownGuest);
    const Json empty =
        call(kGuest, Json{{"Tag", "SaveGuest"}, {"GuestInfo", {{"Gender", 1}, {"Nick", ""}}}})
            .value_or(Json());
    // An empty nick is refused with its own flag and not replaced by a random one.
    EXPECT_EQ(empty["Flag"], 102);
}

TEST_F(StandinWeb, CataloguesPicturesAndTheRegistrationPage) {
    ASSERT_TRUE(started);
    const QString emotion = QStringLiteral("/orvane/api/emotion_api.php");
    // The stamp catalogue is fetched with a plain GET and a half-escaped query.
    const Download stamps = get(emotion + QStringLiteral("?parameter={%22Tag%22:%22StampList%22}"));
    ASSERT_EQ(stamps.status, 200);
    const Json stampAnswer = Json::parse(stamps.body.toStdString(), nullptr, false);
    ASSERT_EQ(stampAnswer["t1"]["List"].size(), 8u);
    const std::string icon = stampAnswer["t1"]["List"][0]["StampIco"];
    EXPECT_EQ(icon, "orvane/pic/stamp/1.png"); // relative to the web root

    const Json phiz =
        call(emotion.mid(1), Json{{"Tag", "getPhiz"}, {"Uin", 900001}, {"Type", "gif"}})
            .value_or(Json());
    ASSERT_EQ(phiz["phiz"][0]["images"].size(), 24u);
    const QString face = QString::fromStdString(phiz["phiz"][0]["images"]["e1"]);
    // Face pictures carry a full URL, unlike the stamp icons, so their host is cut off before they
    // are passed to get.
    EXPECT_TRUE(face.startsWith(QStringLiteral("http://") + backend.webRootHost()));

    const Download props =
        get(QStringLiteral("/orvane/api/props_api.php?parameter={\"Tag\":\"PropsList\"}"));
    const Json groups = Json::parse(props.body.toStdString(), nullptr, false);
    ASSERT_TRUE(groups.is_array());
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]["TypeID"], "1");
    EXPECT_EQ(groups[1]["TypeID"], "2");
    EXPECT_EQ(groups[2]["TypeID"], "3");
    EXPECT_EQ(groups[0]["List"][0]["PropsName"], "玫瑰");
    // The game list names the catalogue's one game and where its package is.
    const Download gameInfo =
        get(QStringLiteral("/lorimo/lorimo/lorimo_api.php?parameter={\"Tag\":\"GameInfo\"}"));
    const Json games = Json::parse(gameInfo.body.toStdString(), nullptr, false);
    ASSERT_TRUE(games.is_object());
    EXPECT_EQ(games["Flag"], 100);
    ASSERT_EQ(games["GameList"].size(), 1u);
    // Ties the two catalogues together: the game's name must equal the Cmd of the first item in
    // the third props group.
    EXPECT_EQ(games["GameList"][0]["game_name"], groups[2]["List"][0]["Cmd"]);

    struct Picture {
        QString path;
        int status;
        QSize size;
    };
    const QString webRoot = QStringLiteral("http://") + backend.webRootHost();
    // Mixes fixed paths with ones taken from the catalogues above, so a catalogue that names a
    // picture the server doesn't serve fails here. Room 202040 is the first of category 102; room
    // 99 and face 99 don't exist and must give 404.
    for (const Picture& p : std::vector<Picture>{
             {QStringLiteral("/orvane/pic/roomid/100001/120/80.jpg"), 200, QSize(120, 80)},
             {QStringLiteral("/orvane/pic/roomid/202040/120/80.jpg"), 200, QSize(120, 80)},
             {QStringLiteral("/orvane/pic/roomid/99/120/80.jpg"), 404, QSize()},
             {QLatin1Char('/') + QString::fromStdString(icon), 200, QSize(48, 48)},
             {face.mid(webRoot.size()), 200, QSize(48, 48)},
             {QString::fromStdString(groups[1]["List"][0]["PropsIco"]).mid(webRoot.size()), 200,
              QSize(48, 48)},
             {QStringLiteral("/orvane/pic/phiz/99.png"), 404, QSize()},
         }) {
        SCOPED_TRACE(p.path.toStdString());
        const Download d = get(p.path);
        EXPECT_EQ(d.status, p.status);
        // For a 404 only the status counts; there is no picture to decode.
        if (p.status != 200)
            continue;
        EXPECT_EQ(d.announced, d.body.size());
        // Decoding the bytes checks the content as well as the size, since data that is no image
        // gives an empty QImage.
        EXPECT_EQ(QImage::fromData(d.body).size(), p.size);
    }
    // Gift and prop icons are GIFs: their panes play nothing else.
    const QString propIcon =
        QString::fromStdString(groups[1]["List"][0]["PropsIco"]).mid(webRoot.size());
    EXPECT_TRUE(propIcon.endsWith(QLatin1String(".gif")));
    // The extension alone proves nothing about the data, so the file signature is checked too.
    EXPECT_TRUE(get(propIcon).body.startsWith("GIF89a"));
    // Each cover is drawn once and served the same again.
    EXPECT_EQ(get(QStringLiteral("/orvane/pic/roomid/100001/120/80.jpg")).body,
              get(QStringLiteral("/orvane/pic/roomid/100001/120/80.jpg")).body);

    const Download page = get(QStringLiteral("/passport/"));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("<form"));
}

// Media is off, so the refusal can't come from missing media programs.
TEST(Standin, RefusesAnAddressThatIsNotLoopback) {
    standin::Standin backend;
    standin::Standin::Options o;
    o.address = QHostAddress(QStringLiteral("192.0.2.1"));
    o.media = false;
    EXPECT_FALSE(backend.start(o));
    EXPECT_TRUE(backend.error().contains(QStringLiteral("loopback")));
    // The wildcard address would also listen beyond loopback, so it is refused too. The same
    // object is started again after its first failure.
    o.address = QHostAddress::Any;
    EXPECT_FALSE(backend.start(o));
}

} // namespace
