/*
 * Runs the client end of a chat room log-in: it turns received command messages into calls on a
 * ktv_ChatCallback and turns client calls into JSON command messages. start() lets go of the
 * previous transport, builds a new one through the factory and joins it to the session by a shared
 * Link that the registered closures hold. Incoming messages pass through the handlers set in
 * registerHandlers(). Outgoing ones are built as objects with a "cmd" field and go through send(),
 * while SendJSON() hands over ready text. The keep-alive object follows the same cycle: reset by
 * start(), begun by a successful log-in, fed by echoes and stopped by close().
 */
#include "chat/ktv_ws_ex.h"

#include "chat/WsTransport.h"
#include "chat/ktv_ChatCallback.h"
#include "chat/ktv_ChatEvent.h"

#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcCmd, "lorimo.chat.cmd")

// The session of one transport. Handlers and notices reach the session only while the link is
// live; detaching a transport kills its link, whatever the transport still reports.
struct ktv_ws_ex::Link {
    // Borrowed: nothing here deletes it, so the session must stay valid for as long as the link is
    // live. It is null until the last step of start().
    ktv_ChatCallback* nofity = nullptr;
    // Goes from true to false once and is not set back; a new log-in gets a new Link. Closures
    // left in an old transport therefore stay dead even while a newer session is running.
    bool live = true;
};

// Same commands, in the same order, as the registrations in registerHandlers(). Registration does
// not loop over this table, so a new command needs an entry here, a larger array size and a
// handler there.
const std::array<const char*, 28> ktv_ws_ex::kServerCommands = {
    "LOGIN_SUCESS",
    "LOGIN_FAIL",
    "DISPATCH_FAIL",
    "HANDLE_CLOSE",
    "HANDLE_ERROR",
    "SEND_ROOMINFO",
    "SEND_MEMBER_MANAGER_DENEY",
    "SEND_SVRADDRINFO",
    "BROADCAST",
    "CMD_KMONEY",
    "CMD_RESMONEY",
    "USERLIST",
    "CHAT_TEXT",
    "CMD_ECHO",
    "SELF_SYSMSG",
    "SELF_SYSMSG_DIALOG",
    "PUBLIC_SYSMSG",
    "SMALLVIDEO",
    "MAINVIDEO",
    "LOGINOLD",
    "CMD_PersonalMic",
    "CMD_MOD_PATH",
    "CMD_MOD",
    "CMD_MODNOTIFY",
    "CMD_MODLIST",
    "CMD_MODENTER_FALSE",
    "CMD_MODINVITE",
    "CMD_DICE",
};

ktv_ws_ex::ktv_ws_ex(QObject* parent)
    : QObject(parent)
    , m_factory([](const StartArgs& a) { return std::make_unique<WsTransport>(a); })
    , m_keepAlive(std::make_unique<ktv_KeepAlive>([this](const Json& echo) {
        // Looked up at call time: the echo goes to whatever transport is current.
        if (m_transport)
            m_transport->send(echo);
    })) {}

ktv_ws_ex::~ktv_ws_ex() {
    // The transport is a child of this object, and QObject deletes children only after the members
    // of this class are gone. Handlers that capture this would then reach a destroyed m_keepAlive,
    // so the link is cut first.
    if (m_link)
        m_link->live = false;
    m_keepAlive->stop();
}

// Takes effect at the next start(); a transport already running is left alone.
void ktv_ws_ex::setTransportFactory(TransportFactory factory) {
    m_factory = std::move(factory);
}

// The pointer is borrowed and is null when there is no transport. A later start() replaces the
// transport, so callers should not keep it.
ktv_ws_ex::Transport* ktv_ws_ex::ktvManager() const {
    return m_transport.data();
}

void ktv_ws_ex::detachCurrent() {
    if (m_link)
        m_link->live = false;
    // Drops only this object's share. Handlers in the old transport still hold theirs, so the Link
    // stays readable and live == false is what stops them.
    m_link.reset();
    if (m_transport)
        m_transport->setNotices(nullptr, nullptr, nullptr);
}

void ktv_ws_ex::start(const QString& url, const QString& uin, const QString& session,
                      uint32_t roomid, bool capFlag, const QString& pwd, const QString& nick,
                      ktv_ChatCallback* nofity) {
    if (m_transport) {
        // A guarded pointer, because closing can run code that destroys the transport; it then
        // reads as null and release() is skipped.
        QPointer<Transport> old = m_transport;
        // Must come before close(): a "HANDLE_CLOSE" raised synchronously during the close would
        // otherwise reach the old session as if its log-in had just failed.
        detachCurrent();
        close();
        m_transport = nullptr;
        // It may be the transport whose callback we are running in.
        if (old)
            old->release();
    }
    // Checked after the old transport has been let go, so a start() without a factory still ends
    // the previous log-in and leaves no current transport. The same holds when the factory returns
    // null.
    if (!m_factory) {
        qCWarning(lcCmd) << "no transport factory installed; log-in not started";
        return;
    }
    auto made = m_factory(StartArgs{url, uin, session, roomid, capFlag, pwd, nick});
    if (!made)
        return;
    // Ownership moves from the unique_ptr to the QObject parent. The parent is set before
    // release(), so the object has an owner at every moment.
    made->setParent(this);
    m_transport = made.release();

    auto link = std::make_shared<Link>();
    m_link = link;
    // The three notices are: text sent, text received, and whether the session wants received text
    // at all. The last is asked anew at each call, so a session may change its answer during a
    // log-in.
    m_transport->setNotices(
        [this, link](const QString& jsonStr) {
            if (!link->live)
                return;
            // Counted before the session is told, and also when no session is attached, so the
            // keep-alive sees the traffic either way.
            m_keepAlive->noteSend();
            if (link->nofity)
                link->nofity->OnRcvSendJSON(jsonStr);
        },
        [link](const QString& jsonStr) {
            if (link->live && link->nofity)
                link->nofity->OnRcvJSON(jsonStr);
        },
        [link] { return link->live && link->nofity && link->nofity->wantsReceiveJSON(); });
    registerHandlers(link);
    m_keepAlive->reset();
    // Attached last: whatever the transport raises during the set-up above finds a null session
    // and calls nothing on it.
    link->nofity = nofity;
}

// Does nothing without a transport. The transport stays current afterwards and its link stays
// live, so the session still hears of a close it asked for itself; only start() cuts the link.
void ktv_ws_ex::close() {
    QPointer<Transport> t = m_transport;
    if (!t)
        return;
    t->close();
    m_keepAlive->stop();
}

void ktv_ws_ex::registerHandlers(const std::shared_ptr<Link>& link) {
    // The handlers outlive this function, so they capture link and f by value. The helper below
    // captures by reference, which is fine because it is used only while this function runs.
    Transport* t = m_transport.data();
    // Every handler reads the session at call time and does nothing once the link is cut.
    auto on = [&](const char* cmd, std::function<void(ktv_ChatCallback&, const Json&)> fn) {
        t->Insert_CommomCmdDeal(QString::fromLatin1(cmd),
                                [link, fn = std::move(fn)](const Json& m) {
                                    if (link->live && link->nofity)
                                        fn(*link->nofity, m);
                                });
    };
    using CB = ktv_ChatCallback;
    // The explicit return type matters: without it the lambda would return a copy of the field
    // instead of a reference.
    const auto f = [](const Json& m, const char* key) -> const Json& {
        return json::field(m, key);
    };

    // Registered directly rather than through the helper, because it needs m_keepAlive and must
    // start the timer even when no session is attached.
    t->Insert_CommomCmdDeal(QStringLiteral("LOGIN_SUCESS"), [this, link](const Json& m) {
        if (!link->live)
            return;
        // The timer runs before the session hears of the log-in.
        m_keepAlive->begin();
        // With the timer already running, a session that calls close() from this callback stops
        // it. In the reverse order the timer would start after the close.
        if (link->nofity)
            link->nofity->OnRcvLoginSucess(m);
    });
    on("LOGIN_FAIL",
       [](CB& s, const Json& m) { s.OnRcvLoginFail(toText(m, "flag"), toText(m, "msg")); });
    on("DISPATCH_FAIL", [](CB& s, const Json& m) { s.OnRcvDisPatchFail(toText(m, "FlagString")); });
    on("HANDLE_CLOSE",
       [](CB& s, const Json& m) { s.OnHandleClose(toBool(m, "dispath"), toU32(m, "server")); });
    on("HANDLE_ERROR",
       [](CB& s, const Json& m) { s.OnHandleError(toBool(m, "dispath"), toU32(m, "server")); });
    on("SEND_ROOMINFO", [](CB& s, const Json& m) {
        s.OnRcvRoomInfo(toI32(m, "status"), toU32(m, "id"), toText(m, "name"), toText(m, "passwd"),
                        toText(m, "description"), toI32(m, "publictalkstat"),
                        toI32(m, "privatetalkstat"), toI32(m, "captime"), toText(m, "salutatory"),
                        toText(m, "bgUrl"), toI32(m, "bgalign"));
    });
    on("SEND_MEMBER_MANAGER_DENEY", [](CB& s, const Json& m) {
        // Copies just the lists that are present, so the session can tell a missing list from an
        // empty one. For example {"cmd":…, "member":[5], "deney":[]} becomes {"member":[5],
        // "deney":[]}, with no "manager" key.
        Json record = Json::object();
        for (const char* key : {"member", "manager", "deney"})
            if (m.is_object() && m.contains(key))
                record[key] = m[key];
        s.OnRcvMemberManagerDeney(record);
    });
    on("SEND_SVRADDRINFO", [f](CB& s, const Json& m) {
        s.OnRcvSvrAddrInfo(f(m, "svrInfo"), toU32(m, "main"), toU32(m, "mng1"), toU32(m, "mng2"));
    });
    on("BROADCAST", [f](CB& s, const Json& m) { s.OnRcvBroadCast(f(m, "data")); });
    on("CMD_KMONEY", [f](CB& s, const Json& m) { s.OnRcvKMoney(f(m, "kmoney")); });
    on("CMD_RESMONEY", [f](CB& s, const Json& m) { s.OnRcvResMoney(f(m, "resmoney")); });
    on("USERLIST", [](CB& s, const Json& m) { s.UpdateUserList(m); });
    on("CHAT_TEXT", [f](CB& s, const Json& m) {
        s.OnRcvChatText(toU32(m, "src_uin"), toText(m, "src_nick"), toU32(m, "des_uin"),
                        toText(m, "des_nick"), f(m, "text"), toBool(m, "bSecret"),
                        toText(m, "des_stampUrl"), toText(m, "src_stampUrl"));
    });
    // onReply() has to run before error() and ping() are read, so that the session gets the
    // figures that include this reply.
    t->Insert_CommomCmdDeal(QStringLiteral("CMD_ECHO"), [this, link](const Json& m) {
        if (!link->live)
            return;
        m_keepAlive->onReply(m);
        if (link->nofity)
            link->nofity->OnRcvEcho(toText(m, "id"), m_keepAlive->error(), m_keepAlive->ping());
    });
    on("SELF_SYSMSG", [f](CB& s, const Json& m) { s.OnRcvSystemMessage(f(m, "arr")); });
    on("SELF_SYSMSG_DIALOG",
       [](CB& s, const Json& m) { s.OnRcvSystemDialogMessage(toText(m, "str")); });
    // Ends in the same callback as "SELF_SYSMSG", so the session cannot tell the two apart.
    on("PUBLIC_SYSMSG", [f](CB& s, const Json& m) { s.OnRcvSystemMessage(f(m, "arr")); });
    on("SMALLVIDEO", [](CB& s, const Json& m) { s.OnRcvSmallMic(m); });
    on("MAINVIDEO", [](CB& s, const Json& m) { s.OnRcvMainMic(m); });
    on("LOGINOLD", [](CB& s, const Json& m) { s.OnRcvLogOld(toText(m, "msg")); });
    on("CMD_PersonalMic", [](CB& s, const Json& m) {
        const QString op = toText(m, "op");
        // Both texts count as opening; an "op" other than these three is ignored without a notice.
        if (op == QLatin1String("MIC_OPEN") || op == QLatin1String("MIC_CONNECT"))
            s.OnRcvPersonalMicOpen(toU32(m, "micuin"));
        else if (op == QLatin1String("MIC_CLOSE"))
            s.OnRcvPersonalMicClose(toU32(m, "micuin"));
    });
    on("CMD_MOD_PATH", [](CB& s, const Json& m) { s.OnRcvModPath(m); });
    on("CMD_MOD", [](CB& s, const Json& m) { s.OnRcvModCmd(m); });
    on("CMD_MODNOTIFY", [](CB& s, const Json& m) { s.OnRcvModNotify(m); });
    on("CMD_MODLIST", [](CB& s, const Json& m) { s.OnRcvModList(m); });
    on("CMD_MODENTER_FALSE", [](CB& s, const Json& m) { s.OnRcvEnterGameFail(m); });
    on("CMD_MODINVITE", [](CB& s, const Json& m) { s.OnRcvGameInvite(m); });
    on("CMD_DICE", [](CB& s, const Json& m) { s.OnRcvDice(m); });
}

// ---- client commands ----------------------------------------------------------------------

namespace {
Json cmd(const char* name) {
    Json m = Json::object();
    m["cmd"] = name;
    return m;
}
} // namespace

// Without a transport the message is dropped silently; callers get no result to check.
void ktv_ws_ex::send(const Json& message) {
    if (m_transport)
        m_transport->send(message);
}

void ktv_ws_ex::SendChatText(const Json& text, uint32_t desUin, bool bSecret) {
    Json m = cmd("CHAT_TEXT");
    m["des_uin"] = desUin;
    m["text"] = text;
    m["bSecret"] = bSecret;
    send(m);
}

void ktv_ws_ex::sendSmallVideo(const char* op, int32_t index, uint32_t desuin) {
    Json m = cmd("SMALLVIDEO");
    m["op"] = op;
    m["index"] = index;
    m["desuin"] = desuin;
    send(m);
}

void ktv_ws_ex::SendReqMic(int32_t index, uint32_t desuin) {
    sendSmallVideo("UP", index, desuin);
}

void ktv_ws_ex::SendMicDown(int32_t index, uint32_t desuin) {
    sendSmallVideo("DOWN", index, desuin);
}

void ktv_ws_ex::SendReqUserList(double totalNum, double reqNum) {
    Json m = cmd("CMD_LIST_DYNAMIC");
    m["totalNum"] = json::number(totalNum);
    m["reqNum"] = json::number(reqNum);
    send(m);
}

void ktv_ws_ex::SendTopMic(int32_t index) {
    Json m = cmd("CMD_MICTOP");
    m["index"] = index;
    send(m);
}

void ktv_ws_ex::SendDelMic(int32_t index) {
    Json m = cmd("CMD_MICDEL");
    m["index"] = index;
    send(m);
}

// The gift travels two levels down. An envelope {"cmd":"X","msg":{"a":1}} is sent as
// {"cmd":"X","msg":{"a":1,"msg":{"cmd":"SEND_GIFT",…}}}. The outer "cmd" is the caller's to
// supply, and a "msg" already present at the inner level is replaced.
void ktv_ws_ex::SendGift(const QString& giftname, uint32_t desUin, int32_t num,
                         const QString& giftcmd, int32_t gifttype, Json envelope) {
    if (!envelope.is_object() || !json::field(envelope, "msg").is_object()) {
        qCWarning(lcCmd) << "gift envelope without a \"msg\" record; nothing sent";
        return;
    }
    Json gift = cmd("SEND_GIFT");
    gift["num"] = num;
    gift["des_uin"] = desUin;
    // The peer reads the target's number from des_nick as well.
    gift["des_nick"] = desUin;
    gift["giftname"] = giftname.toStdString();
    gift["giftcmd"] = giftcmd.toStdString();
    gift["gifttype"] = gifttype;
    envelope["msg"]["msg"] = std::move(gift);
    send(envelope);
}

void ktv_ws_ex::SendAddDel_Member_Manager_Deney(int32_t adddel, int32_t type, uint32_t uin) {
    Json m = cmd("CMD_ADDDEL_MANAGER_MEMBER_DENEY");
    m["adddel"] = adddel;
    m["type"] = type;
    m["uin"] = uin;
    send(m);
}

void ktv_ws_ex::SendRoomStatus(int32_t status) {
    Json m = cmd("CMD_ROOM_STATUS");
    m["status"] = status;
    send(m);
}

void ktv_ws_ex::SendBroadCast(const Json& str) {
    Json m = cmd("CMD_SEND_BROADCAST");
    m["str"] = str;
    send(m);
}

void ktv_ws_ex::SendRoomName(const QString& name, const QString& descripe, const QString& pwd,
                             const QString& captime, const QString& salutatory) {
    // The keys differ from those read in "SEND_ROOMINFO": "descripe" and "pwd" here, "description"
    // and "passwd" there. "captime" is sent as text but read back as a number.
    Json m = cmd("CMD_SEND_ROOMNAME");
    m["name"] = name.toStdString();
    m["descripe"] = descripe.toStdString();
    m["pwd"] = pwd.toStdString();
    m["captime"] = captime.toStdString();
    m["salutatory"] = salutatory.toStdString();
    send(m);
}

void ktv_ws_ex::SendRoomChatPermit(int32_t type, int32_t permit) {
    Json m = cmd("CMD_SEND_CHATPERMIT");
    m["type"] = type;
    m["permit"] = permit;
    send(m);
}

void ktv_ws_ex::SendStamp(const QString& des_uin, const QString& type, const QString& id) {
    Json m = cmd("STAMP");
    // Sent as text here, whereas SendChatText() and SendGift() send "des_uin" as a number.
    m["des_uin"] = des_uin.toStdString();
    m["type"] = type.toStdString();
    m["id"] = id.toStdString();
    send(m);
}

namespace {
// Each main-microphone command carries one argument, and its key depends on the operation: "index"
// for "SET", "uin" for "MADD" and "MDEL", "desuin" for the others.
Json mainVideo(const char* op, const char* key, Json value) {
    Json m = cmd("MAINVIDEO");
    m["op"] = op;
    m[key] = std::move(value);
    return m;
}
} // namespace

void ktv_ws_ex::SendReqMainMic(uint32_t desuin) {
    send(mainVideo("UP", "desuin", desuin));
}
void ktv_ws_ex::SendDownMainMic(uint32_t desuin) {
    send(mainVideo("DOWN", "desuin", desuin));
}
void ktv_ws_ex::SendDelMainMic(uint32_t desuin) {
    send(mainVideo("DEL", "desuin", desuin));
}
void ktv_ws_ex::SendTopMainMic(uint32_t desuin) {
    send(mainVideo("TOP", "desuin", desuin));
}
void ktv_ws_ex::SetMainMicRule(int32_t index) {
    send(mainVideo("SET", "index", index));
}
void ktv_ws_ex::AddMainMicMember(uint32_t uin) {
    send(mainVideo("MADD", "uin", uin));
}
void ktv_ws_ex::DelMainMicMember(uint32_t uin) {
    send(mainVideo("MDEL", "uin", uin));
}

void ktv_ws_ex::UpLoadHead() {
    send(cmd("CMD_UPLOAD_ICON_IMG"));
}

void ktv_ws_ex::UpLoadEmotion() {
    send(cmd("CMD_ADD_EMOTION"));
}

void ktv_ws_ex::SendPersonalMicConnect(uint32_t micuin) {
    Json m = cmd("CMD_PersonalMic");
    m["op"] = "MIC_CONNECT";
    m["micuin"] = micuin;
    send(m);
}

void ktv_ws_ex::SendPersonalMicDisConnect(uint32_t micuin) {
    Json m = cmd("CMD_PersonalMic");
    // The closing operation is spelled "MIC_CLOSE", the same text the receiving handler maps to
    // OnRcvPersonalMicClose().
    m["op"] = "MIC_CLOSE";
    m["micuin"] = micuin;
    send(m);
}

void ktv_ws_ex::SendPersonMicOpen() {
    Json m = cmd("CMD_PersonalMic");
    m["op"] = "MIC_OPEN";
    send(m);
}

void ktv_ws_ex::SendKick(uint32_t desuin) {
    Json m = cmd("CMD_KICK");
    m["desuin"] = desuin;
    send(m);
}

void ktv_ws_ex::SendFreeKick(uint32_t desuin) {
    Json m = cmd("CMD_FREE_KICK");
    // "op" separates this from SendFreeAllKick(), which uses the same command with "all" and names
    // no user.
    m["desuin"] = desuin;
    m["op"] = "single";
    send(m);
}

void ktv_ws_ex::SendFreeAllKick() {
    Json m = cmd("CMD_FREE_KICK");
    m["op"] = "all";
    send(m);
}

void ktv_ws_ex::SendDice(bool pf) {
    Json m = cmd("CMD_DICE");
    m["pf"] = pf;
    send(m);
}

void ktv_ws_ex::SendRequestPlugin(const Json& message) {
    send(message);
}

void ktv_ws_ex::SendJSON(const QString& text) {
    // The text bypasses the object builders, so nothing here checks that it is JSON or holds a
    // "cmd".
    if (m_transport)
        m_transport->sendJSON(text);
}

void ktv_ws_ex::RequestAuth(Json message) {
    if (!message.is_object())
        return;
    // Both inner levels must already be objects, since the command is written at the third "msg".
    // Anything else is dropped without a log line, unlike in SendGift().
    const Json& outer = json::field(message, "msg");
    if (!outer.is_object() || !json::field(outer, "msg").is_object())
        return;
    message["msg"]["msg"]["msg"] = cmd("CMD_AUTH");
    send(message);
}

void ktv_ws_ex::setCmdAndSend(Json message, const char* name) {
    if (!message.is_object())
        return;
    // Overwrites a "cmd" the caller may have set; the other fields go out as given. The message is
    // taken by value, so the caller's own copy is not changed.
    message["cmd"] = name;
    send(message);
}

void ktv_ws_ex::RequestModList(Json message) {
    setCmdAndSend(std::move(message), "CMD_MODLIST");
}
void ktv_ws_ex::EnterGame(Json message) {
    setCmdAndSend(std::move(message), "CMD_MODENTER");
}
void ktv_ws_ex::GameInvite(Json message) {
    setCmdAndSend(std::move(message), "CMD_MODINVITE");
}
void ktv_ws_ex::GameInviteAccept(Json message) {
    setCmdAndSend(std::move(message), "CMD_MODINVITE_ACCEPT");
}
