/*
 * Answers web requests with JSON, pictures, a small page and a game package. The constructor
 * registers a handler per path; the JSON handlers unpack the request's "parameter" record, whose
 * Tag picks the answer. Rooms and regions come from the directory, sign-ons and guests go through
 * the accounts, and the catalogues are built from fixed name lists. The catalogues name icon
 * addresses that picture() later takes apart again, so the paths built in one place and the
 * patterns in the other have to agree.
 */
#include "standin/WebApi.h"

#include "fixtures/FakeHttpServer.h"
#include "standin/Accounts.h"
#include "standin/Pictures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <array>

namespace standin {
namespace {

// These counts size the catalogues and also cap the picture numbers served: stamp/8.png is drawn,
// stamp/9.png is a 404. Raising a count that sizes a name array without adding names leaves null
// pointers at the array's end.
constexpr int kStamps = 8;
constexpr int kEmotions = 24;
constexpr int kGifts = 8;
constexpr int kProps = 6;

std::string utf8(const QString& s) {
    return s.toStdString();
}

// The request record travels as the "parameter" query value.
Json parameterOf(const FakeHttpServer::Request& r) {
    const std::string text = r.queryValue(QStringLiteral("parameter")).toStdString();
    // With exceptions off, bad JSON gives a discarded value, which is not an object. It becomes an
    // empty object here because value(), which the handlers call on the record, throws on anything
    // else.
    Json record = Json::parse(text, nullptr, false);
    return record.is_object() ? record : Json::object();
}

FakeHttpServer::Reply jsonReply(const Json& answer) {
    return FakeHttpServer::Reply::json(QByteArray::fromStdString(answer.dump()));
}

QString tagOf(const Json& request) {
    return textOf(request.value("Tag", Json()));
}

// The newest "<class>-<8 hex digits>.zip" in folder: the build leaves only one there.
QString findPackage(const QString& folder, const QString& cls) {
    // An empty path would make QDir search the current directory.
    if (folder.isEmpty())
        return {};
    // The file filter below accepts any text after the dash; this pattern narrows it to eight
    // lowercase hex digits, so "EchoGame-0a1b2c3d.zip" passes and "EchoGame-old.zip" doesn't. The
    // class name goes in unescaped and must hold no pattern characters.
    const QRegularExpression name(QStringLiteral("^%1-[0-9a-f]{8}\\.zip$").arg(cls));
    // QDir::Time sorts the newest first, so the first name that matches is the one to take.
    const QStringList files =
        QDir(folder).entryList({cls + QStringLiteral("-*.zip")}, QDir::Files, QDir::Time);
    for (const QString& f : files)
        if (name.match(f).hasMatch())
            return f;
    return {};
}

} // namespace

// The package is looked up once, here: one that appears later under another name is not served
// until a new WebApi is made. Nearly all handlers capture this, so the server must not run them
// after this object is gone.
WebApi::WebApi(FakeHttpServer& server, Directory& directory, Accounts& accounts,
               const QString& demoGameDir)
    : m_server(server)
    , m_directory(directory)
    , m_accounts(accounts)
    , m_demoPackage(findPackage(demoGameDir, QString::fromLatin1(kDemoGameClass))) {
    using Request = FakeHttpServer::Request;
    // Only the package itself is served, by its exact name, read afresh for each download.
    if (!m_demoPackage.isEmpty()) {
        m_demoPackagePath = QDir(demoGameDir).filePath(m_demoPackage);
        m_server.respond(kGamePrefix + m_demoPackage, [this](const Request&) {
            // The file may have gone since the constructor found it; that download is then a 404.
            QFile file(m_demoPackagePath);
            if (!file.open(QIODevice::ReadOnly))
                return FakeHttpServer::Reply::statusOnly(404);
            return FakeHttpServer::Reply::bytes(file.readAll(), "application/zip");
        });
    }
    m_server.respond(kRegionsPath,
                     [this](const Request& r) { return jsonReply(regions(parameterOf(r))); });
    m_server.respond(kRoomsPath, [this](const Request& r) {
        const Json request = parameterOf(r);
        if (tagOf(request) != QLatin1String("RoomsList"))
            return jsonReply(Json::object());
        return jsonReply(m_directory.roomsList(request));
    });
    m_server.respond(kSignOnPath,
                     [this](const Request& r) { return jsonReply(signOn(parameterOf(r))); });
    m_server.respond(kGuestPath,
                     [this](const Request& r) { return jsonReply(guest(parameterOf(r))); });
    m_server.respond(kEmotionPath,
                     [this](const Request& r) { return jsonReply(emotions(parameterOf(r))); });
    m_server.respond(kGiftPath, [this](const Request& r) {
        if (tagOf(parameterOf(r)) != QLatin1String("PropsList"))
            return jsonReply(Json::object());
        return jsonReply(gifts());
    });
    m_server.respond(kGameListPath, [this](const Request& r) {
        if (tagOf(parameterOf(r)) != QLatin1String("GameInfo"))
            return jsonReply(Json::object());
        return jsonReply(games());
    });
    m_server.respond(kPicturePrefix + QLatin1Char('*'), [this](const Request& r) {
        // picture() decides which addresses under the prefix exist: empty bytes mean there is no
        // such picture.
        const QByteArray bytes = picture(r.path);
        if (bytes.isEmpty())
            return FakeHttpServer::Reply::statusOnly(404);
        // Covers are the pictures whose address ends in .jpg. The four icon kinds come from one
        // drawing call and share image/png, also where the address ends in .gif.
        const bool jpeg = r.path.endsWith(QLatin1String(".jpg"));
        return FakeHttpServer::Reply::bytes(bytes, jpeg ? "image/jpeg" : "image/png");
    });
    // The handler reads nothing from the request, so whatever the form sends is dropped, as the
    // page itself says.
    m_server.respond(kPassportPath + QLatin1Char('*'), [](const Request&) {
        return FakeHttpServer::Reply::bytes(
            QStringLiteral(
                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>注册</title></head>"
                "<body style=\"font-family:sans-serif;margin:24px\"><h3>注册新账号</h3>"
                "<form method=\"post\" action=\"/passport/\">"
                "<p><label>账号 <input name=\"user\"></label></p>"
                "<p><label>密码 <input name=\"password\" type=\"password\"></label></p>"
                "<p><button type=\"submit\">注册</button></p></form>"
                "<p>本地演示服务器不保存注册信息。</p></body></html>")
                .toUtf8(),
            "text/html; charset=utf-8");
    });
}

QString WebApi::root() const {
    return QStringLiteral("http://") + m_server.address();
}

// An unknown Tag gets an empty object, not an error record; signOn() and guest() answer theirs
// with Flag 101.
Json WebApi::regions(const Json& request) const {
    const QString tag = tagOf(request);
    if (tag == QLatin1String("GetSiteList"))
        return m_directory.siteList();
    if (tag == QLatin1String("PositionSite"))
        return m_directory.positionSite();
    if (tag == QLatin1String("GetSite"))
        return m_directory.site(textOf(request.value("Domain", Json())));
    if (tag == QLatin1String("GetRoomsCase"))
        return m_directory.roomsCase(request);
    return Json::object();
}

Json WebApi::signOn(const Json& request) {
    if (tagOf(request) != QLatin1String("PlatFormUserLogin"))
        return Json{{"Flag", 101}, {"FlagString", "未知请求"}};
    // An empty result means the log-in was refused. That answer has the same Flag 101 as an
    // unknown request, so only FlagString tells them apart.
    const auto key = m_accounts.signOn(textOf(request.value("User", Json())),
                                       textOf(request.value("PassWord", Json())));
    if (!key)
        return Json{{"Flag", 101}, {"FlagString", "密码错误"}};
    // Number, nick and passport are constants, so each successful sign-on is the same member; the
    // session key is what the accounts returned for this call.
    return Json{{"Flag", 100},
                {"FlagString", ""},
                {"Uin", Accounts::kMemberUin},
                {"Nick", utf8(Accounts::kMemberNick)},
                {"SessionKey", utf8(*key)},
                {"Openid", utf8(Accounts::kMemberPassport)},
                {"Answer", ""},
                {"Question", ""},
                {"Mobile", ""},
                {"SafeMail", ""},
                {"Token", "tk"}};
}

Json WebApi::guest(const Json& request) {
    const QString tag = tagOf(request);
    if (tag == QLatin1String("GetRandNick")) {
        // Anything but "2" counts as male, a missing Gender included.
        const bool male = textOf(request.value("Gender", Json())) != QLatin1String("2");
        // Runs 123, 234, 345 and so on to 900, then starts again at 123 with the ninth call. The
        // count is shared by both genders, and a nick handed out here is not recorded, so it is
        // not reserved for the caller.
        const int n = 123 + 111 * (m_nickCount++ % 8);
        return Json{{"Flag", 100},
                    {"Nick", utf8((male ? QStringLiteral("游客男") : QStringLiteral("游客女")) +
                                  QString::number(n))}};
    }
    if (tag == QLatin1String("SaveGuest")) {
        // value() uses the default only when the key is missing; a GuestInfo of another type comes
        // through as it is, hence the object test before its Nick is read.
        const Json info = request.value("GuestInfo", Json::object());
        const QString nick = info.is_object() ? textOf(info.value("Nick", Json())) : QString();
        // Trimming serves this test alone: a nick of blanks is refused, any other goes to the
        // accounts with its spaces. The answer below repeats the nick the accounts give back, not
        // the one sent.
        if (nick.trimmed().isEmpty())
            return Json{{"Flag", 102}, {"FlagString", "昵称为空"}};
        const Accounts::Guest g = m_accounts.saveGuest(nick);
        return Json{
            {"Flag", 100}, {"Uin", g.uin}, {"Nick", utf8(g.nick)}, {"SessionKey", utf8(g.key)}};
    }
    return Json{{"Flag", 101}, {"FlagString", "未知请求"}};
}

// Serves two catalogues on one path. Stamp icons are named relative to the web root, without host
// or leading slash, while the emotion images carry full addresses.
Json WebApi::emotions(const Json& request) const {
    const QString tag = tagOf(request);
    if (tag == QLatin1String("StampList")) {
        static const std::array<const char*, kStamps> names = {"歌星", "麦霸", "人气王", "新秀",
                                                               "天籁", "舞王", "守护",   "贵宾"};
        Json list = Json::array();
        // Numbers start at 1 and the array at 0: stamp 3 takes names[2], costs 300 and shows
        // stamp/3.png.
        for (int i = 1; i <= kStamps; ++i)
            list.push_back(
                Json{{"StampID", i},
                     {"StampIco", utf8(QStringLiteral("orvane/pic/stamp/%1.png").arg(i))},
                     {"StampName", names[i - 1]},
                     {"StampMoney", 100 * i},
                     {"StampExpire", 30}});
        return Json{{"Flag", 100}, {"t1", {{"TypeID", 1}, {"TypeName", "勋章"}, {"List", list}}}};
    }
    if (tag == QLatin1String("getPhiz")) {
        Json images = Json::object();
        // The keys run from "e1" to "e24", and "e5" leads to phiz/5.png. All of them go into the
        // single entry of the "phiz" array.
        for (int i = 1; i <= kEmotions; ++i)
            images[utf8(QStringLiteral("e%1").arg(i))] =
                utf8(root() + kPicturePrefix + QStringLiteral("phiz/%1.png").arg(i));
        return Json{{"Flag", 100}, {"phiz", Json::array({Json{{"images", images}}})}};
    }
    return Json::object();
}

Json WebApi::gifts() const {
    static const std::array<const char*, kGifts> giftNames = {"玫瑰", "掌声", "蛋糕", "香槟",
                                                              "跑车", "钻戒", "城堡", "火箭"};
    static const std::array<const char*, kProps> propNames = {"鲜花",   "彩带", "喇叭",
                                                              "荧光棒", "气球", "礼炮"};
    // The folder name serves as the command prefix and as the picture folder, so it must be one
    // that picture() knows. Gift 3 becomes command "gift3" at 30 with the icon gift/3.gif; prop 3,
    // at a base price of 5, costs 15.
    auto group = [this](const char* type, const char* folder, const auto& names, int price) {
        Json list = Json::array();
        for (int i = 1; i <= int(names.size()); ++i)
            list.push_back(Json{{"Cmd", utf8(QString::fromLatin1(folder) + QString::number(i))},
                                {"CmdPath", ""},
                                {"ParentType", type},
                                {"PropsIco", utf8(root() + kPicturePrefix +
                                                  QStringLiteral("%1/%2.gif").arg(folder).arg(i))},
                                {"PropsMoney", price * i},
                                {"PropsName", names[i - 1]},
                                {"PropsSize", 1}});
        return Json{{"TypeID", type}, {"List", list}};
    };
    // The one game of the room's game unit: its catalogue entry, named by the game list.
    Json game = Json::array(
        {Json{{"Cmd", kDemoGame},
              {"CmdPath", ""},
              {"ParentType", "3"},
              {"PropsIco", utf8(root() + kPicturePrefix + QStringLiteral("phiz/3.png"))},
              {"PropsMoney", 0},
              {"PropsName", "回声游戏"},
              {"PropsSize", 1}}});
    // Each entry's ParentType repeats the TypeID of the group it sits in, "3" for the game, so the
    // two have to change together.
    return Json::array({group("1", "gift", giftNames, 10), group("2", "prop", propNames, 5),
                        Json{{"TypeID", "3"}, {"List", std::move(game)}}});
}

Json WebApi::games() const {
    // Without a package the game is still listed; its download then fails.
    const QString file = m_demoPackage.isEmpty()
                             ? QString::fromLatin1(kDemoGameClass) + QStringLiteral(".zip")
                             : m_demoPackage;
    // The game_name equals the Cmd of the game's entry in gifts(), which ties the two lists
    // together. With a package, down_addr is the very path the constructor registered.
    return Json{{"Flag", 100},
                {"GameList", Json::array({Json{{"game_name", kDemoGame},
                                               {"down_addr", utf8(root() + kGamePrefix + file)},
                                               {"game_type", kDemoGameType},
                                               {"current_v", LORIMO_DEMO_GAME_VERSION}}})}};
}

// Turns an address into image bytes, from the cache when it was drawn before. Empty bytes stand
// for an unknown shape of address, an unknown room or a number out of range.
QByteArray WebApi::picture(const QString& path) {
    const auto cached = m_pictures.constFind(path);
    if (cached != m_pictures.constEnd())
        return *cached;
    static const QRegularExpression cover(QStringLiteral("^roomid/(\\d+)/120/80\\.jpg$"));
    // Stamps and emotions fill groups 1 and 2, gifts and props groups 3 and 4. For "gift/7.gif"
    // group 1 is empty, so the kind is read from group 3 and the number from group 4.
    static const QRegularExpression iconPath(
        QStringLiteral("^(?:(stamp|phiz)/(\\d+)\\.png|(gift|prop)/(\\d+)\\.gif)$"));
    const QString rest = path.mid(kPicturePrefix.size());
    QByteArray bytes;
    if (const auto m = cover.match(rest); m.hasMatch()) {
        // The directory is asked first, so a well-formed address of a room it doesn't have draws
        // nothing.
        if (m_directory.room(m.captured(1).toUInt()))
            bytes = pictures::roomCover(m.captured(1).toUInt());
    } else if (const auto i = iconPath.match(rest); i.hasMatch()) {
        const bool still = !i.captured(1).isEmpty();
        const QString kind = i.captured(still ? 1 : 3);
        const int n = i.captured(still ? 2 : 4).toInt();
        const auto [icon, count] =
            kind == QLatin1String("stamp")  ? std::pair{pictures::Icon::Stamp, kStamps}
            : kind == QLatin1String("phiz") ? std::pair{pictures::Icon::Emotion, kEmotions}
            : kind == QLatin1String("gift") ? std::pair{pictures::Icon::Gift, kGifts}
                                            : std::pair{pictures::Icon::Prop, kProps};
        // toInt() gives 0 for a number too large for an int, so the lower bound rejects that along
        // with a plain 0.
        if (n >= 1 && n <= count)
            bytes = pictures::icon(icon, n);
    }
    // Misses are not stored: wrong addresses don't fill the cache, and a later request is worked
    // out afresh.
    if (!bytes.isEmpty())
        m_pictures.insert(path, bytes);
    return bytes;
}

} // namespace standin
