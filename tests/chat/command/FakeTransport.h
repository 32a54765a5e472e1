/*
 * Runs the command layer of ktv_ws_ex with no network and turns both of its edges into lists a
 * test can compare. FakeLayer installs a factory, so start() leads to a FakeTransport and a
 * pointer to it in `last`. Commands going out land in `written` as JSON text; messages coming in
 * are injected with deliver(), which looks up the handler the layer registered, and what the layer
 * then tells its session ends up as lines in RecordingSession::calls. Hooks on new transports,
 * writes and log-ins let a test act in the middle of that path. start() has to run before anything
 * that uses `last`.
 */
#pragma once

#include "chat/ktv_ChatCallback.h"
#include "chat/ktv_ws_ex.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

// A transport without a socket: it records what the command layer writes, keeps the handler
// table, and follows the real transport's announcing rules (SendJSON only for a command written
// to an open connection, never for "CMD_ECHO" or "CMD_GAME"; ReceiveJSON after the handler,
// never for "CMD_ECHO"; "HANDLE_CLOSE" raised synchronously inside close()).
class FakeTransport : public ktv_ws_ex::Transport {
public:
    // Connecting and Closed both drop writes; they differ in close(), which still raises
    // "HANDLE_CLOSE" from Connecting but not from Closed.
    enum class State { Connecting, Open, Closed };

    explicit FakeTransport(ktv_ws_ex::StartArgs args)
        : args(std::move(args)) {}

    // Keeps one entry per command: registering it again swaps the handler in place, so commands()
    // shows the order of first registration and deliver() can stop at its first match.
    void Insert_CommomCmdDeal(const QString& cmd, Handler handler) override {
        for (auto& e : table)
            if (e.first == cmd) {
                e.second = std::move(handler);
                return;
            }
        table.emplace_back(cmd, std::move(handler));
    }

    void send(const Json& message) override {
        const QString cmd = toText(message, "cmd");
        if (cmd.isEmpty() || state != State::Open)
            return;
        const std::string text = json::write(message);
        written.push_back(text);
        // The hook runs before the notice below, so a test sees the write ahead of whatever the
        // notice sets off in the layer.
        if (onWrite)
            onWrite(text);
        if (cmd != QLatin1String("CMD_ECHO") && cmd != QLatin1String("CMD_GAME") && m_sendJSON)
            m_sendJSON(QString::fromStdString(text));
    }

    // The text is not inspected: unlike send(), this also announces a "CMD_GAME" or "CMD_ECHO"
    // text, and it writes one that has no "cmd".
    void sendJSON(const QString& text) override {
        if (state != State::Open)
            return;
        written.push_back(text.toStdString());
        if (onWrite)
            onWrite(written.back());
        if (m_sendJSON)
            m_sendJSON(text);
    }

    void close() override {
        ++closeCalls;
        // Has to precede the state change, since send() drops everything once the state is Closed.
        // A second close() therefore writes nothing, though it still adds to closeCalls.
        send(Json{{"cmd", "CS_CLOSE"}});
        if (state == State::Closed)
            return;
        // Set before the handler is called, so that a close() from inside it returns above and
        // cannot raise "HANDLE_CLOSE" again.
        state = State::Closed;
        deliver(Json{{"cmd", "HANDLE_CLOSE"}, {"dispath", true}, {"server", 2}});
    }

    void setNotices(Text sendJSON, Text receiveJSON, std::function<bool()> wants) override {
        m_sendJSON = std::move(sendJSON);
        m_receiveJSON = std::move(receiveJSON);
        m_wants = std::move(wants);
    }

    // A message as if it had been received (or raised locally).
    void deliver(const Json& message) {
        const QString cmd = toText(message, "cmd");
        for (auto& e : table)
            if (e.first == cmd) {
                e.second(message);
                // Asked after the handler has run, so a handler that clears the notices silences
                // this very message. A command with no handler gets no notice, and the connection
                // state plays no part.
                if (cmd != QLatin1String("CMD_ECHO") && m_receiveJSON && m_wants && m_wants())
                    m_receiveJSON(json::writeText(message));
                return;
            }
    }
    void deliver(std::string_view text) {
        auto m = json::parse(text);
        // ASSERT_TRUE leaves just this function when the text does not parse; the test is marked
        // as failed, but the caller carries on.
        ASSERT_TRUE(m) << text;
        deliver(*m);
    }

    [[nodiscard]] QStringList commands() const {
        QStringList out;
        for (const auto& e : table)
            out << e.first;
        return out;
    }
    // Also true before the first setNotices(), so it tells of a detach only if notices had been
    // set.
    [[nodiscard]] bool detached() const { return !m_sendJSON && !m_receiveJSON && !m_wants; }

    ktv_ws_ex::StartArgs args;
    State state = State::Open;
    std::vector<std::pair<QString, Handler>> table;
    std::vector<std::string> written;
    int closeCalls = 0;
    std::function<void(const std::string&)> onWrite;

private:
    Text m_sendJSON;
    Text m_receiveJSON;
    std::function<bool()> m_wants;
};

// The session side, recording every callback as one line of text.
class RecordingSession : public ktv_ChatCallback {
public:
    QStringList calls;
    bool wantsReceive = false;

    // Runs inside the log-in callback, after its line is recorded, so a test can look at the
    // layer's state at that moment.
    std::function<void()> onLoginSucess;

    void OnRcvLoginSucess(const Json& m) override {
        add("LoginSucess", m);
        if (onLoginSucess)
            onLoginSucess();
    }
    void OnRcvLoginFail(const QString& flag, const QString& msg) override {
        calls << QStringLiteral("LoginFail %1 %2").arg(flag, msg);
    }
    void OnRcvDisPatchFail(const QString& s) override { calls << "DisPatchFail " + s; }
    void OnHandleClose(bool d, uint32_t n) override {
        calls << QStringLiteral("HandleClose %1 %2").arg(d ? 1 : 0).arg(n);
    }
    void OnHandleError(bool d, uint32_t n) override {
        calls << QStringLiteral("HandleError %1 %2").arg(d ? 1 : 0).arg(n);
    }
    void OnRcvRoomInfo(int32_t status, uint32_t id, const QString& name, const QString& passwd,
                       const QString& description, int32_t pub, int32_t priv, int32_t captime,
                       const QString& salutatory, const QString& bgUrl, int32_t bgalign) override {
        // An arg() call fills the lowest-numbered markers left, so the chain has to follow the
        // marker order; the call with three strings fills %3, %4 and %5 together.
        calls << QStringLiteral("RoomInfo %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
                     .arg(status)
                     .arg(id)
                     .arg(name, passwd, description)
                     .arg(pub)
                     .arg(priv)
                     .arg(captime)
                     .arg(salutatory, bgUrl)
                     .arg(bgalign);
    }
    void OnRcvMemberManagerDeney(const Json& r) override { add("MemberManagerDeney", r); }
    void OnRcvSvrAddrInfo(const Json& svr, uint32_t main, uint32_t m1, uint32_t m2) override {
        calls << QStringLiteral("SvrAddrInfo %1 %2 %3 %4")
                     .arg(json::writeText(svr))
                     .arg(main)
                     .arg(m1)
                     .arg(m2);
    }
    void OnRcvBroadCast(const Json& d) override { add("BroadCast", d); }
    void OnRcvKMoney(const Json& v) override { add("KMoney", v); }
    void OnRcvResMoney(const Json& v) override { add("ResMoney", v); }
    void UpdateUserList(const Json& m) override { add("UserList", m); }
    void OnRcvChatText(uint32_t su, const QString& sn, uint32_t du, const QString& dn,
                       const Json& text, bool secret, const QString& dstamp,
                       const QString& sstamp) override {
        calls << QStringLiteral("ChatText %1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(su)
                     .arg(sn)
                     .arg(du)
                     .arg(dn, json::writeText(text))
                     .arg(secret ? 1 : 0)
                     .arg(dstamp, sstamp);
    }
    void OnRcvEcho(const QString& id, int32_t error, int32_t ping) override {
        calls << QStringLiteral("Echo %1 %2 %3").arg(id).arg(error).arg(ping);
    }
    void OnRcvSystemMessage(const Json& arr) override { add("SystemMessage", arr); }
    void OnRcvSystemDialogMessage(const QString& s) override { calls << "SystemDialog " + s; }
    void OnRcvSmallMic(const Json& m) override { add("SmallMic", m); }
    void OnRcvMainMic(const Json& m) override { add("MainMic", m); }
    void OnRcvLogOld(const QString& s) override { calls << "LogOld " + s; }
    void OnRcvPersonalMicOpen(uint32_t u) override {
        calls << QStringLiteral("PersonalMicOpen %1").arg(u);
    }
    void OnRcvPersonalMicClose(uint32_t u) override {
        calls << QStringLiteral("PersonalMicClose %1").arg(u);
    }
    void OnRcvModPath(const Json& m) override { add("ModPath", m); }
    void OnRcvModCmd(const Json& m) override { add("ModCmd", m); }
    void OnRcvModNotify(const Json& m) override { add("ModNotify", m); }
    void OnRcvModList(const Json& m) override { add("ModList", m); }
    void OnRcvEnterGameFail(const Json& m) override { add("EnterGameFail", m); }
    void OnRcvGameInvite(const Json& m) override { add("GameInvite", m); }
    void OnRcvDice(const Json& m) override { add("Dice", m); }
    void OnRcvSendJSON(const QString& s) override { calls << "SendJSON " + s; }
    void OnRcvJSON(const QString& s) override { calls << "ReceiveJSON " + s; }
    bool wantsReceiveJSON() const override { return wantsReceive; }

private:
    void add(const char* name, const Json& v) {
        calls << QString::fromLatin1(name) + ' ' + json::writeText(v);
    }
};

// A command layer whose every start() makes a FakeTransport; `last` is the newest one.
struct FakeLayer {
    ktv_ws_ex layer;
    RecordingSession session;
    // Turns null when the transport is destroyed; ownership leaves through the unique_ptr the
    // factory returns.
    QPointer<FakeTransport> last;
    // A destroyed transport keeps its slot as a null pointer, so size() is the number of
    // transports made so far.
    std::vector<QPointer<FakeTransport>> made;
    std::function<void(FakeTransport&)> onMade;

    FakeLayer() {
        // The factory captures this, so a FakeLayer has to stay where it was built.
        layer.setTransportFactory([this](const ktv_ws_ex::StartArgs& a) {
            auto t = std::make_unique<FakeTransport>(a);
            last = t.get();
            made.emplace_back(t.get());
            // Called before the layer receives the transport, so hooks set here catch its first
            // write; `last` and `made` already include it.
            if (onMade)
                onMade(*t);
            return t;
        });
    }
    // A second call makes another transport and moves `last` to it, while the same session goes on
    // recording.
    void start(uint32_t room = 12) {
        layer.start(QStringLiteral("ws://127.0.0.1:8165/client"), QStringLiteral("100"),
                    QStringLiteral("sess-key-1"), room, true, QString(), QStringLiteral("nick"),
                    &session);
    }
    // Needs a live `last`; texts written on earlier transports are not included.
    [[nodiscard]] QStringList sentTexts() const {
        QStringList out;
        for (const auto& w : last->written)
            out << QString::fromStdString(w);
        return out;
    }
};
