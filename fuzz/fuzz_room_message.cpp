// A room server message as text through the receive path: parse, batch and shared-object
// routing in the transport, the command table, and the command layer's handlers, first into a
// session that reads every value it is given, then into the real chat session, whose handlers
// store what they are given in its lists and records.
#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatCallback.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/ktv_ws.h"
#include "chat/ktv_ws_ex.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstddef>
#include <cstdint>

namespace {

// Hands the command layer's calls on to a real ktv_ws and exposes the pointer, so the harness can
// push a parsed message in where the socket's data would arrive.
class Transport final : public ktv_ws_ex::Transport {
public:
    explicit Transport(const ktv_ws_ex::StartArgs& a)
        : ws(new ktv_ws(a.url, a.uin, a.session, a.roomid, a.capFlag, a.pwd, a.nick, this)) {}
    void Insert_CommomCmdDeal(const QString& cmd, Handler h) override {
        ws->Insert_CommomCmdDeal(cmd, std::move(h));
    }
    void send(const Json& m) override { ws->send(m); }
    void sendJSON(const QString& t) override { ws->sendJSON(t); }
    void close() override { ws->close(); }
    void setNotices(Text, Text receive, std::function<bool()>) override {
        // Earlier listeners of this transport go first, so a second call replaces the callback
        // instead of delivering each text twice. An empty receive only unregisters; the other two
        // notices are not used.
        ws->removeOwner(this);
        if (receive)
            ws->listen<ktv_ChatEvent>(
                ktv_ChatEvent::RECVJSON, this,
                [r = std::move(receive)](ktv_ChatEvent& e) { r(toText(e.param, "jsonStr")); });
    }
    ktv_ws* ws;
};

// Reads everything, as a session would, so the sanitizers see every value touched.
class Session final : public ktv_ChatCallback {
public:
    size_t sink = 0;
    // Writing the value out as text visits every nested node, which reading its top level would
    // not. The running total gives the reads a result.
    void take(const Json& v) { sink += json::write(v).size(); }
    void take(const QString& s) { sink += static_cast<size_t>(s.size()); }

    void OnRcvLoginSucess(const Json& m) override { take(m); }
    void OnRcvLoginFail(const QString& f, const QString& m) override { take(f + m); }
    void OnRcvDisPatchFail(const QString& s) override { take(s); }
    void OnHandleClose(bool, uint32_t n) override { sink += n; }
    void OnHandleError(bool, uint32_t n) override { sink += n; }
    void OnRcvRoomInfo(int32_t a, uint32_t b, const QString& c, const QString& d, const QString& e,
                       int32_t f, int32_t g, int32_t h, const QString& i, const QString& j,
                       int32_t k) override {
        sink += static_cast<size_t>(a + f + g + h + k) + b;
        take(c + d + e + i + j);
    }
    void OnRcvMemberManagerDeney(const Json& r) override { take(r); }
    void OnRcvSvrAddrInfo(const Json& s, uint32_t a, uint32_t b, uint32_t c) override {
        take(s);
        sink += a + b + c;
    }
    void OnRcvBroadCast(const Json& d) override { take(d); }
    void OnRcvKMoney(const Json& v) override { take(v); }
    void OnRcvResMoney(const Json& v) override { take(v); }
    void UpdateUserList(const Json& m) override { take(m); }
    void OnRcvChatText(uint32_t a, const QString& b, uint32_t c, const QString& d, const Json& t,
                       bool, const QString& e, const QString& f) override {
        sink += a + c;
        take(b + d + e + f);
        take(t);
    }
    void OnRcvEcho(const QString& id, int32_t e, int32_t p) override {
        take(id);
        sink += static_cast<size_t>(e) + static_cast<size_t>(p);
    }
    void OnRcvSystemMessage(const Json& a) override { take(a); }
    void OnRcvSystemDialogMessage(const QString& s) override { take(s); }
    void OnRcvSmallMic(const Json& m) override { take(m); }
    void OnRcvMainMic(const Json& m) override { take(m); }
    void OnRcvLogOld(const QString& s) override { take(s); }
    void OnRcvPersonalMicOpen(uint32_t u) override { sink += u; }
    void OnRcvPersonalMicClose(uint32_t u) override { sink += u; }
    void OnRcvModPath(const Json& m) override { take(m); }
    void OnRcvModCmd(const Json& m) override { take(m); }
    void OnRcvModNotify(const Json& m) override { take(m); }
    void OnRcvModList(const Json& m) override { take(m); }
    void OnRcvEnterGameFail(const Json& m) override { take(m); }
    void OnRcvGameInvite(const Json& m) override { take(m); }
    void OnRcvDice(const Json& m) override { take(m); }
    void OnRcvSendJSON(const QString& s) override { take(s); }
    void OnRcvJSON(const QString& s) override { take(s); }
    bool wantsReceiveJSON() const override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // libFuzzer calls this once before the first input. The static application object lives until
    // the process exits, and since exec() never runs, each input has to deliver its deferred
    // deletions itself.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace {

// The returned factory keeps a reference to the caller's pointer, so that variable must outlive
// the layer holding the factory. The caller gets a borrowed pointer; the unique_ptr goes to the
// layer. A later call of the factory overwrites it with the newer ktv_ws.
ktv_ws_ex::TransportFactory factoryInto(ktv_ws*& ws) {
    return [&ws](const ktv_ws_ex::StartArgs& a) {
        auto t = std::make_unique<Transport>(a);
        // Copied out before the return gives t away.
        ws = t->ws;
        return t;
    };
}

void receive(ktv_ws& ws, const Json& message) {
    if (toText(message, "cmd") == QLatin1String("ShareObject"))
        ws.RcvShareObject(message);
    else
        ws.RcvCommomData(message);
}

// Reads back what the handlers stored, as the room screen's views would.
size_t readBack(ktv_Chat& chat) {
    // The sum has no meaning of its own; it only makes the result depend on every record read.
    size_t n = 0;
    // Rows for which recordOf gives null are skipped. For the others the user is also looked up
    // again by number, so the list and the lookup are both exercised.
    for (const auto& row : chat.userList().items())
        if (const UserInfo* u = ChatUserList::recordOf(*row))
            n += static_cast<size_t>(u->_nick.get().size()) + chat.getuserInfo(u->_uin)->_uin;
    for (const auto& u : chat.micList().items())
        n += u->_uin;
    for (const auto& u : chat.manaList().items())
        n += u->_uin;
    for (auto* list : {&chat.allowList(), &chat.blackList(), &chat.roomManager(),
                       &chat.mainMicAllowList(), &chat.broadcastMsg()})
        for (const auto& v : list->items())
            n += json::write(*v).size();
    return n + static_cast<size_t>(chat.userList().length());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Text that does not parse, or parses to an array or a bare value, stops here: both receive
    // paths take an object with a "cmd".
    auto message = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!message || !message->is_object())
        return 0;

    {
        // Declared before the layer because the factory writes through a reference to it; locals
        // are destroyed in reverse order, so it is still there when the layer goes.
        ktv_ws* ws = nullptr;
        ktv_ws_ex layer;
        layer.setTransportFactory(factoryInto(ws));
        Session session;
        // An address the transport can't use, so no socket is ever opened.
        layer.start(QStringLiteral("none://fuzz/client"), QStringLiteral("1"), QStringLiteral("k"),
                    12, false, QString(), QStringLiteral("n"), &session);
        // A null pointer means start never asked the factory for a transport. Trapping keeps the
        // target from running on while testing nothing.
        if (!ws)
            __builtin_trap();
        receive(*ws, *message);
        // Closed by hand while session still exists: session is declared after the layer and is
        // therefore destroyed before it.
        layer.close();
    }
    {
        // The same message again, now into a ktv_Chat local to this block rather than the shared
        // instance, so lists filled by one input are not carried into the next.
        ktv_ws* ws = nullptr;
        ktv_Chat chat;
        chat.commandLayer().setTransportFactory(factoryInto(ws));
        chat.login(QStringLiteral("none://fuzz/client"), QStringLiteral("1"), QStringLiteral("k"),
                   12, false, QString(), QStringLiteral("n"));
        if (!ws)
            __builtin_trap();
        receive(*ws, *message);
        // Volatile forces the load and the store, so the compiler can't drop readBack as unused
        // work. The read comes before logout, while the stored state is still that of the message.
        static volatile size_t sink = 0;
        sink = sink + readBack(chat);
        chat.logout();
    }
    // Transports replaced or closed are freed on a later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
