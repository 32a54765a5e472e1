/*
 * Plays the room side of a chat service: a dispatch endpoint tells a client which chat servers to
 * try, and those servers log it in and keep its room busy with bots. A connection that passes the
 * log-in checks becomes a Visit in m_visits, which admit fills with the opening messages and the
 * bots' starting state. From then on a shared timer runs live on each visit, while onChatText
 * handles what the client sends. The visits of all chat servers share that one list, so people in
 * the same room hear each other whichever server they reached. Each visit has its own bots, mics
 * and tick count, so two visitors to a room see different bot activity.
 */
#include "standin/RoomServers.h"

#include "platform/core/Json.h"
#include "standin/Accounts.h"

#include <QRandomGenerator>

namespace standin {
namespace {

// A bot is known by its index here: its uin is kFirstBotUin plus the index, so bot 2 is 2003. The
// array size comes from kBots, so raising that without adding names would leave null pointers at
// the end.
const std::array<const char*, RoomServers::kBots> kBotNicks = {
    "小鹿", "阿杰", "晴天", "木子", "大海", "星星", "雨桐", "北辰", "米粒", "凡凡", "若溪", "老周"};
constexpr quint32 kFirstBotUin = 2001;
// Bots 0 to 6 are present at first. This must cover the three put on the mics and bot 3, which
// admit names in the main video list.
constexpr int kBotsAtEntry = 7;
constexpr int kDispatchGiveUpMs = 1000;

const std::array<const char*, 10> kChatLines = {
    "大家好!",        "这首歌真好听", "主持人声音好甜", "来一首老歌吧", "欢迎新朋友",
    "掌声送给麦上的", "今晚人真多",   "我也想唱一首",   "哈哈哈",       "晚安各位"};
// The first line doubles as the greeting sent at log-in; live picks from all of them.
const std::array<const char*, 4> kBroadcasts = {"欢迎来到本地演示房间,祝您玩得开心",
                                                "今晚八点新人歌会,欢迎报名",
                                                "文明聊天,共建和谐房间", "麦序已更新,请留意排麦"};

// The JSON library expects UTF-8 and throws from dump() on anything else, so each QString put into
// a message goes through here.
std::string utf8(const QString& s) {
    return s.toStdString();
}

// Chat text is a list of styled runs, and this builds a list with a single run. The array is asked
// for by name so that the braces can't be read as an object.
Json textLine(const QString& text, const char* color = "0x000000") {
    return Json::array({Json{{"type", "text"},
                             {"text", utf8(text)},
                             {"color", color},
                             {"font_name", "宋体"},
                             {"font_size", "12"}}});
}

} // namespace

RoomServers::RoomServers(Directory& directory, Accounts& accounts, QObject* parent)
    : QObject(parent)
    , m_directory(directory)
    , m_accounts(accounts) {
    // live works on the stored visits by reference and must not add or remove any while this loop
    // runs. The timer is started only at the end of start().
    connect(&m_life, &QTimer::timeout, this, [this] {
        for (Visit& v : m_visits)
            live(v);
    });
}

RoomServers::~RoomServers() = default;

// The dispatch takes a fixed port, the one a client must know beforehand; the chat servers take
// port 0, so the system picks free ports and clients learn them from the dispatch. Call this once
// per object, since chat servers are appended to m_chats.
bool RoomServers::start(const Options& options, const Services& services) {
    m_options = options;
    m_services = services;
    m_dispatch = std::make_unique<FakeRoomServer>(options.address, options.dispatchPort);
    if (!m_dispatch->isListening()) {
        m_error = QStringLiteral("the dispatch endpoint can't listen on %1:%2")
                      .arg(options.address.toString())
                      .arg(options.dispatchPort);
        return false;
    }
    m_dispatch->setRecordLimit(options.recordLimit);
    m_dispatch->onOpen = [this](FakeRoomServer::Conn& c) { onDispatch(c); };
    for (int i = 0; i < options.chatServers; ++i) {
        auto chat = std::make_unique<FakeRoomServer>(options.address, 0);
        if (!chat->isListening()) {
            m_error =
                QStringLiteral("a chat server can't listen on %1").arg(options.address.toString());
            return false;
        }
        chat->setRecordLimit(options.recordLimit);
        chat->onOpen = [this](FakeRoomServer::Conn& c) { onChatOpen(c); };
        chat->onText = [this](FakeRoomServer::Conn& c, const QByteArray& t) { onChatText(c, t); };
        // A visit holds a bare pointer to its connection and send follows it unchecked, so the
        // visit has to go when the connection does.
        connect(chat.get(), &FakeRoomServer::disconnected, this, [this](FakeRoomServer::Conn* c) {
            std::erase_if(m_visits, [c](const Visit& v) { return v.conn == c; });
        });
        m_chats.push_back(std::move(chat));
    }
    // Kept out of m_chats, so chatUrls() doesn't list it; only the dispatch of a room marked
    // noChatServer hands out its address.
    m_silent = std::make_unique<FakeRoomServer>(options.address, 0);
    m_silent->answer = FakeRoomServer::Answer::DropTcp;
    m_silent->setRecordLimit(options.recordLimit);
    m_life.start(options.lifeIntervalMs);
    return true;
}

QString RoomServers::dispatchUrl() const {
    return m_dispatch ? m_dispatch->url(QStringLiteral("/client")) : QString();
}

QStringList RoomServers::chatUrls() const {
    QStringList out;
    for (const auto& chat : m_chats)
        out << chat->url(QStringLiteral("/chat"));
    return out;
}

void RoomServers::onDispatch(FakeRoomServer::Conn& c) {
    if (!c.path.startsWith("/client"))
        return;
    // A missing or non-numeric roomid becomes 0 and is looked up like any other number.
    const auto room = m_directory.room(c.queryValue(QStringLiteral("roomid")).toUInt());
    if (!room) {
        FakeRoomServer::sendText(
            c, QByteArray::fromStdString(
                   Json{{"cmd", "DISPATCH_FAIL"}, {"FlagString", "房间不存在"}}.dump()));
        return;
    }
    Json arr = Json::array();
    if (room->noChatServer) {
        arr.push_back(utf8(m_silent->url(QStringLiteral("/chat"))));
        // Nobody wins the race: the dispatch gives up on the client after a while.
        QTimer::singleShot(kDispatchGiveUpMs, this,
                           [this, socket = QPointer<QTcpSocket>(c.socket)] {
                               // The connection is searched for again by its socket, because the
                               // one this call was given may be gone when the timer fires. The
                               // QPointer turns null once the socket is destroyed, and then
                               // nothing is closed.
                               for (const auto& conn : m_dispatch->conns())
                                   if (socket && conn->socket == socket) {
                                       FakeRoomServer::sendClose(*conn, 1000);
                                       conn->socket->disconnectFromHost();
                                   }
                           });
    } else
        for (const QString& url : chatUrls())
            arr.push_back(utf8(url));
    // This goes out before the delayed close above, which can only run once control is back in the
    // event loop.
    FakeRoomServer::sendText(
        c, QByteArray::fromStdString(Json{{"cmd", "DISPATCH_LOGIN"}, {"arr", arr}}.dump()));
}

// Log-in checks run in the order room, account, password, and the first failure answers with its
// flag. A refused connection gets no Visit, so its chat lines and game messages are later ignored.
void RoomServers::onChatOpen(FakeRoomServer::Conn& c) {
    // A race connection carries no log-in query: the handshake is all it needs.
    if (!c.path.contains("uin="))
        return;
    Visit v;
    v.conn = &c;
    v.room = c.queryValue(QStringLiteral("roomid")).toUInt();
    v.uin = c.queryValue(QStringLiteral("uin")).toUInt();
    const QString session = c.queryValue(QStringLiteral("session"));
    const auto room = m_directory.room(v.room);
    auto fail = [&c](const char* flag, const char* msg) {
        FakeRoomServer::sendText(
            c, QByteArray::fromStdString(
                   Json{{"cmd", "LOGIN_FAIL"}, {"flag", flag}, {"msg", msg}}.dump()));
    };
    // A room marked noChatServer is refused here too, so going straight to a working chat server
    // doesn't open it.
    if (!room || room->noChatServer)
        return fail("101", "房间不存在");
    switch (m_accounts.check(v.uin, session)) {
    case Accounts::Entry::StaleSession:
        return fail("102", "会话过期");
    case Accounts::Entry::UnknownGuest:
        return fail("108", "请重新注册游客");
    case Accounts::Entry::Member:
        v.guest = false;
        break;
    case Accounts::Entry::Guest:
        v.guest = true;
        break;
    }
    // Reached only with a valid account, so a stale session is reported as 102 even when the
    // password is wrong as well.
    if (room->password && c.queryValue(QStringLiteral("pwd")) != Directory::kRoomPassword)
        return fail("105", "请输入房间密码");
    v.nick = m_accounts.nickOf(v.uin);
    // Stored before it is admitted, because admit fills in the bots present and the mics, and live
    // later reads them from the stored visit. Admitting the local copy would lose them.
    m_visits.push_back(v);
    admit(m_visits.back());
}

// Returns null for a connection that never logged in or has sent CS_CLOSE. The pointer is good
// only until m_visits changes.
RoomServers::Visit* RoomServers::visitOf(const FakeRoomServer::Conn* conn) {
    for (Visit& v : m_visits)
        if (v.conn == conn)
            return &v;
    return nullptr;
}

void RoomServers::send(const Visit& v, const Json& message) {
    FakeRoomServer::sendText(*v.conn, QByteArray::fromStdString(message.dump()));
}

// The bot must be within 0..kBots - 1, as the name lookup is unchecked. Order runs from 10 to 49:
// bot 6 gets 10 + 42 % 40 = 12. Bot 0 is the only manager, matching the manager list sent by
// admit.
Json RoomServers::botRecord(int bot) const {
    return Json{{"uin", kFirstBotUin + quint32(bot)}, {"order", 10 + (bot * 7) % 40},
                {"gender", bot % 2 ? 2 : 1},          {"manager", bot == 0 ? 1 : 0},
                {"nick", kBotNicks[size_t(bot)]},     {"vip", "0"},
                {"origin", "brennix-an_1.0.0.2"}};
}

Json RoomServers::ownRecord(const Visit& v) const {
    // Both values of order lie below the lowest a bot can have, which is 10.
    return Json{{"uin", v.uin},
                {"order", v.guest ? 1 : 5},
                {"gender", 1},
                {"manager", 0},
                {"nick", utf8(v.nick)},
                {"vip", "0"},
                {"origin", "brennix-an_1.0.0.2"}};
}

void RoomServers::admit(Visit& v) {
    // Not tested here because onChatOpen has already turned away unknown rooms; any new caller
    // must do the same.
    const auto room = m_directory.room(v.room);
    // The address message comes first: the room screen is built on the log-in answer, and its
    // tiles read the media entry as they start.
    Json services = Json::array();
    // With no media host set, the entry is left out altogether rather than sent empty.
    if (!m_services.mediaHost.isEmpty())
        services.push_back(Json{{"name", "roomServer"},
                                {"addr", utf8(m_services.mediaHost)},
                                {"port", m_services.mediaPort}});
    services.push_back(
        Json{{"name", "giftlist"}, {"addr", utf8(m_services.giftAddress)}, {"port", 0}});
    services.push_back(
        Json{{"name", "emotionList"}, {"addr", utf8(m_services.emotionAddress)}, {"port", 0}});
    send(v, Json{{"cmd", "SEND_SVRADDRINFO"},
                 {"svrInfo", services},
                 {"main", m_services.channels[0]},
                 {"mng1", m_services.channels[1]},
                 {"mng2", m_services.channels[2]}});
    send(v, Json{{"cmd", "LOGIN_SUCESS"},
                 {"uin", v.uin},
                 {"nick", utf8(v.nick)},
                 {"bTourists", v.guest}});
    send(v, Json{{"cmd", "SEND_ROOMINFO"},
                 {"status", 1},
                 {"id", v.room},
                 {"name", utf8(room->name)},
                 {"passwd", ""},
                 {"description", utf8(room->description)},
                 {"publictalkstat", 1},
                 {"privatetalkstat", 1},
                 {"captime", 300},
                 {"salutatory", utf8(QStringLiteral("欢迎来到") + room->name)},
                 {"bgUrl", ""},
                 {"bgalign", 0}});
    for (int bot = 0; bot < kBotsAtEntry; ++bot)
        v.present.push_back(bot);
    // The slots are the main mic, then the first and second small mics. Each holder must also be
    // in present, which live keeps true by never letting a mic holder leave.
    v.mics = {0, 1, 2};
    Json list = Json::array({ownRecord(v)});
    Json members = Json::array();
    for (int bot : v.present) {
        list.push_back(botRecord(bot));
        members.push_back(kFirstBotUin + quint32(bot));
    }
    // The list holds the visitor and seven bots, so curNum starts at 8. The later ADD and DEL
    // messages keep counting the visitor through their + 1.
    send(v, Json{{"cmd", "USERLIST"}, {"op", "LIST"}, {"curNum", list.size()}, {"list", list}});
    // Only bots are listed as members, not the visitor, and bot 0 is the manager.
    send(v, Json{{"cmd", "SEND_MEMBER_MANAGER_DENEY"},
                 {"member", members},
                 {"manager", Json::array({kFirstBotUin})},
                 {"deney", Json::array()}});
    sendMics(v);
    send(v, Json{{"cmd", "MAINVIDEO"},
                 {"op", "LIST"},
                 {"list", Json::array({Json{{"uin", kFirstBotUin + 3}}})}});
    send(v, Json{{"cmd", "BROADCAST"},
                 {"data", Json::array({Json{{"nick", "系统"},
                                            {"uin", 0},
                                            {"str", textLine(QString::fromUtf8(kBroadcasts[0]),
                                                             "0xFF0000")}}})}});
}

// Sends the whole mic state, not a change. A negative slot means nobody is there and its key is
// left out. The main mic carries a full user record, the small ones just uin and nick.
void RoomServers::sendMics(Visit& v) {
    auto holder = [](int bot) {
        return Json{{"uin", kFirstBotUin + quint32(bot)}, {"nick", kBotNicks[size_t(bot)]}};
    };
    Json main{{"cmd", "MAINVIDEO"}, {"op", "STATUS"}, {"tdis", "300"}};
    if (v.mics[0] >= 0)
        main["mainVideo"] = botRecord(v.mics[0]);
    send(v, main);
    Json small{{"cmd", "SMALLVIDEO"}};
    if (v.mics[1] >= 0)
        small["mic1"] = holder(v.mics[1]);
    if (v.mics[2] >= 0)
        small["mic2"] = holder(v.mics[2]);
    send(v, small);
}

// One event of room life, in a fixed rhythm with random actors: a chat line every other tick,
// a user coming or going every third, the mics changing hands every seventh and a broadcast
// every eleventh.
void RoomServers::live(Visit& v) {
    auto* random = QRandomGenerator::global();
    // The steps below are independent tests, so one tick can trigger several: tick 21 brings a
    // chat line, a user change and a mic change, in that order, and each step sees what the one
    // before it did.
    ++v.tick;
    auto onMic = [&v](int bot) {
        return std::find(v.mics.begin(), v.mics.end(), bot) != v.mics.end();
    };
    if (v.tick % 2 == 1 && !v.present.isEmpty()) {
        const int bot = v.present[int(random->bounded(quint32(v.present.size())))];
        send(v, Json{{"cmd", "CHAT_TEXT"},
                     {"src_uin", kFirstBotUin + quint32(bot)},
                     {"src_nick", kBotNicks[size_t(bot)]},
                     {"des_uin", 0},
                     {"des_nick", ""},
                     {"text", textLine(QString::fromUtf8(
                                  kChatLines[random->bounded(quint32(kChatLines.size()))]))},
                     {"bSecret", false},
                     {"des_stampUrl", ""},
                     {"src_stampUrl", ""}});
    }
    if (v.tick % 3 == 0) {
        QList<int> away;
        for (int bot = 0; bot < kBots; ++bot)
            if (!v.present.contains(bot))
                away.push_back(bot);
        QList<int> leaving;
        // Mic holders may not leave, or a mic would show someone missing from the user list. Bot 0
        // stays as well, being the room's manager.
        for (int bot : v.present)
            if (!onMic(bot) && bot != 0)
                leaving.push_back(bot);
        // A coin decides when both are possible. With all the bots present someone can only leave,
        // and with nobody free to leave someone can only come.
        const bool comes = !away.isEmpty() && (leaving.isEmpty() || random->bounded(2) == 0);
        if (comes) {
            const int bot = away[int(random->bounded(quint32(away.size())))];
            v.present.push_back(bot);
            // Sent after present has changed, so the count is the new one: from 7 bots, an arrival
            // gives 8 + 1 = 9 and a departure 6 + 1 = 7.
            send(v, Json{{"cmd", "USERLIST"},
                         {"op", "ADD"},
                         {"curNum", v.present.size() + 1},
                         {"user", botRecord(bot)}});
        } else if (!leaving.isEmpty()) {
            const int bot = leaving[int(random->bounded(quint32(leaving.size())))];
            v.present.removeOne(bot);
            send(v, Json{{"cmd", "USERLIST"},
                         {"op", "DEL"},
                         {"curNum", v.present.size() + 1},
                         {"uin", kFirstBotUin + quint32(bot)}});
        }
    }
    if (v.tick % 7 == 0) {
        // The main mic's holder steps down, the small mics move up and someone present takes
        // the second small mic.
        QList<int> candidates;
        for (int bot : v.present)
            if (!onMic(bot))
                candidates.push_back(bot);
        // With nobody free, the main mic's holder goes to the last slot and the three simply
        // rotate.
        const int next = candidates.isEmpty()
                             ? v.mics[0]
                             : candidates[int(random->bounded(quint32(candidates.size())))];
        // The right side is built from the old slots before it is assigned. With bot 5 chosen, {0,
        // 1, 2} becomes {1, 2, 5}.
        v.mics = {v.mics[1], v.mics[2], next};
        sendMics(v);
    }
    if (v.tick % 11 == 0) {
        const char* text = kBroadcasts[random->bounded(quint32(kBroadcasts.size()))];
        send(v,
             Json{{"cmd", "BROADCAST"},
                  {"data",
                   Json::array({Json{{"nick", "系统"},
                                     {"uin", 0},
                                     {"str", textLine(QString::fromUtf8(text), "0xFF0000")}}})}});
    }
}

void RoomServers::onChatText(FakeRoomServer::Conn& c, const QByteArray& text) {
    // The last argument turns exceptions off: malformed text yields a discarded value, which is no
    // object and is dropped by the next test.
    const Json message = Json::parse(text.toStdString(), nullptr, false);
    if (!message.is_object())
        return;
    const QString cmd = textOf(message.value("cmd", Json()));
    // Answered before any visit is looked up, so an echo also works on a connection that hasn't
    // logged in. A missing id or date comes back as null.
    if (cmd == QLatin1String("CMD_ECHO")) {
        FakeRoomServer::sendText(
            c, QByteArray::fromStdString(Json{{"cmd", "CMD_ECHO"},
                                              {"id", message.value("id", Json())},
                                              {"date", message.value("date", Json())}}
                                             .dump()));
        return;
    }
    if (cmd == QLatin1String("CS_CLOSE")) {
        ++m_closeCommands;
        // The visit ends at once, without waiting for the socket to close; when it does, the
        // disconnect handler finds nothing left to remove.
        std::erase_if(m_visits, [&c](const Visit& v) { return v.conn == &c; });
        return;
    }
    const Visit* from = visitOf(&c);
    if (from && cmd == QLatin1String("CMD_GAME"))
        return onGame(*from, message);
    if (!from || cmd != QLatin1String("CHAT_TEXT"))
        return;
    // A chat line goes back to everyone in the room, the sender included: the client shows
    // its own lines as the server relays them.
    const bool secret = message.value("bSecret", Json(false)) == Json(true);
    const quint32 to = numberOf(message.value("des_uin", Json()));
    // Only a bot's name can be filled in from its number: 2003 gives the third nick. A line to
    // another visitor, or to everyone, carries an empty des_nick.
    const Json relayed{{"cmd", "CHAT_TEXT"},
                       {"src_uin", from->uin},
                       {"src_nick", utf8(from->nick)},
                       {"des_uin", to},
                       {"des_nick", to >= kFirstBotUin && to < kFirstBotUin + kBots
                                        ? kBotNicks[to - kFirstBotUin]
                                        : ""},
                       {"text", message.value("text", Json::array())},
                       {"bSecret", secret},
                       {"des_stampUrl", ""},
                       {"src_stampUrl", ""}};
    const quint32 room = from->room;
    // A secret line reaches the sender's own connection and visits of the addressee in this room.
    // Sent to a bot, it comes back to the sender alone.
    for (const Visit& v : m_visits)
        if (v.room == room && (!secret || v.conn == &c || v.uin == to))
            send(v, relayed);
}

// {"cmd":"CMD_GAME","msg":{"cmd":"CMD_GIFT","msg":{"cmd":<game>,"msg":{"cmd":"CMD_AUTH"}}}}
// authorises a game; the module's own traffic ("CMD_GAME" as the second level) goes unanswered,
// since the demo module echoes what it gets and an echo back would never end.
void RoomServers::onGame(const Visit& v, const Json& message) {
    // Each level an object with a text "cmd"; anything else is no authorisation.
    auto cmdOf = [](const Json& level) { return textOf(json::field(level, "cmd")); };
    const Json& type = json::field(message, "msg");
    const Json& game = json::field(type, "msg");
    const Json& payload = json::field(game, "msg");
    // An empty demoGame must be ruled out first: textOf yields "" for a value that is no text,
    // which would otherwise match an empty game name.
    if (m_services.demoGame.isEmpty() || cmdOf(type) != QLatin1String("CMD_GIFT") ||
        cmdOf(game) != m_services.demoGame || cmdOf(payload) != QLatin1String("CMD_AUTH"))
        return;
    ++m_gameAuthorisations;
    // The doubled braces matter: {{"round", 1}} is an object with one key, whereas {"round", 1}
    // would become a two-element array.
    send(v, Json{{"cmd", "CMD_MOD"},
                 {"msg",
                  {{"cmd", "CMD_GAME"},
                   {"msg", {{"cmd", utf8(m_services.demoGame)}, {"msg", {{"round", 1}}}}}}}});
}

} // namespace standin
