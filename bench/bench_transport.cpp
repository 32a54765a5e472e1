// Costs of the room transport on its real path, against a loopback server in this program that
// plays the dispatch and chat-server roles: received "CHAT_TEXT" frames from the socket through
// the frame decoder, the JSON parse, routing and the command layer's handler into a session that
// reads the fields (nobody listens for "ReceiveJSON"); one "CMD_PACK" of 1,000 commands; and a
// "CHAT_TEXT" command built and written as masked frame bytes. The plain parse of the same texts
// runs in the same program as the baseline of the inbound rate and of the batch.
#include "BenchMain.h"
#include "chat/ktv_ChatCallback.h"
#include "chat/ktv_ws.h"
#include "chat/ktv_ws_ex.h"
#include "platform/net/WebSocketFrame.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <string>
#include <vector>

namespace {

// Chat lines of about 200 bytes, each a little different, as the room server writes them.
const std::vector<std::string>& chatTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        const char* lines[] = {"大家好，今晚唱什么？", "这首歌太好听了！", "hello everyone",
                               "再来一首吧", "鼓掌鼓掌"};
        for (int i = 0; i < 64; ++i) {
            Json m;
            m["cmd"] = "CHAT_TEXT";
            m["src_uin"] = 100000 + i * 37;
            m["src_nick"] = "歌手" + std::to_string(i);
            m["des_uin"] = i % 4 == 0 ? 200000 + i : 0;
            m["des_nick"] = i % 4 == 0 ? "听众" + std::to_string(i) : "所有人";
            m["text"] = Json::array({Json{{"t", lines[i % 5]}, {"c", "0x000000"}, {"s", 13}}});
            m["bSecret"] = i % 7 == 0;
            m["des_stampUrl"] = "";
            m["src_stampUrl"] = "s/" + std::to_string(i % 9) + ".png";
            out.push_back(json::write(m));
        }
        return out;
    }();
    return texts;
}

Json chatSegments() {
    return Json::array({Json{{"t", "大家好，今晚唱什么？一起来吧"}, {"c", "0x000000"}, {"s", 13}}});
}

// Reads every field the command layer hands over, as the chat session would.
class Session final : public ktv_ChatCallback {
public:
    int64_t chats = 0;
    size_t sink = 0;

    void OnRcvChatText(uint32_t src_uin, const QString& src_nick, uint32_t des_uin,
                       const QString& des_nick, const Json& text, bool bSecret,
                       const QString& des_stampUrl, const QString& src_stampUrl) override {
        ++chats;
        sink += src_uin + des_uin + static_cast<size_t>(bSecret) + text.size() +
                static_cast<size_t>(src_nick.size() + des_nick.size() + des_stampUrl.size() +
                                    src_stampUrl.size());
    }
    void OnRcvSendJSON(const QString& jsonStr) override {
        sink += static_cast<size_t>(jsonStr.size());
    }
    void OnRcvJSON(const QString& jsonStr) override { sink += static_cast<size_t>(jsonStr.size()); }

    void OnRcvLoginSucess(const Json&) override {}
    void OnRcvLoginFail(const QString&, const QString&) override {}
    void OnRcvDisPatchFail(const QString&) override {}
    void OnHandleClose(bool, uint32_t) override {}
    void OnHandleError(bool, uint32_t) override {}
    void OnRcvRoomInfo(int32_t, uint32_t, const QString&, const QString&, const QString&, int32_t,
                       int32_t, int32_t, const QString&, const QString&, int32_t) override {}
    void OnRcvMemberManagerDeney(const Json&) override {}
    void OnRcvSvrAddrInfo(const Json&, uint32_t, uint32_t, uint32_t) override {}
    void OnRcvBroadCast(const Json&) override {}
    void OnRcvKMoney(const Json&) override {}
    void OnRcvResMoney(const Json&) override {}
    void UpdateUserList(const Json&) override {}
    void OnRcvEcho(const QString&, int32_t, int32_t) override {}
    void OnRcvSystemMessage(const Json&) override {}
    void OnRcvSystemDialogMessage(const QString&) override {}
    void OnRcvSmallMic(const Json&) override {}
    void OnRcvMainMic(const Json&) override {}
    void OnRcvLogOld(const QString&) override {}
    void OnRcvPersonalMicOpen(uint32_t) override {}
    void OnRcvPersonalMicClose(uint32_t) override {}
    void OnRcvModPath(const Json&) override {}
    void OnRcvModCmd(const Json&) override {}
    void OnRcvModNotify(const Json&) override {}
    void OnRcvModList(const Json&) override {}
    void OnRcvEnterGameFail(const Json&) override {}
    void OnRcvGameInvite(const Json&) override {}
    void OnRcvDice(const Json&) override {}
};

// A loopback room server: the dispatch connection names this server as the one chat server;
// the race connection only shakes hands; the log-in connection is where the benchmarks write.
// Client frames on the log-in connection are decoded and counted.
class LoopbackServer {
public:
    LoopbackServer() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection())
                accept(s);
        });
    }

    [[nodiscard]] QString dispatchUrl() const {
        return QStringLiteral("ws://127.0.0.1:%1/client").arg(m_server.serverPort());
    }
    [[nodiscard]] QTcpSocket* login() const { return m_login; }
    [[nodiscard]] int64_t clientTexts() const { return m_clientTexts; }

private:
    void accept(QTcpSocket* s) {
        s->setParent(&m_owner);
        auto head = std::make_shared<QByteArray>();
        auto decoder = std::make_shared<ws::FrameDecoder>(ws::FrameDecoder::Limits{
            ws::kMaxFrameSize, ws::kMaxMessageSize, /*expectMasked=*/true});
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, head, decoder] {
            if (head->isEmpty() || !head->endsWith("\r\n\r\n")) {
                *head += s->readAll();
                const qsizetype end = head->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray rest = head->mid(end + 4);
                head->truncate(end + 4);
                answer(s, *head);
                decoder->feed(rest);
            } else {
                decoder->feed(s->readAll());
            }
            ws::FrameDecoder::Item item;
            while (decoder->next(item) == ws::FrameDecoder::Status::Item)
                if (item.kind == ws::FrameDecoder::Kind::Text && s == m_login)
                    ++m_clientTexts;
        });
    }

    void answer(QTcpSocket* s, const QByteArray& request) {
        const QByteArray line = request.left(request.indexOf("\r\n"));
        QByteArray key;
        for (const QByteArray& h : request.split('\n'))
            if (h.toLower().startsWith("sec-websocket-key:"))
                key = h.mid(18).trimmed();
        s->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Accept: " +
                 ws::acceptFor(key) + "\r\n\r\n");
        if (line.startsWith("GET /client?")) {
            const Json m{{"cmd", "DISPATCH_LOGIN"},
                         {"arr", Json::array({QStringLiteral("ws://127.0.0.1:%1/chat")
                                                  .arg(m_server.serverPort())
                                                  .toStdString()})}};
            writeText(s, json::write(m));
        } else if (line.contains("uin=")) {
            m_login = s;
        }
    }

public:
    static void writeText(QTcpSocket* s, std::string_view text) {
        QByteArray out;
        ws::appendFrame(out, ws::Opcode::Text, QByteArrayView(text.data(), qsizetype(text.size())),
                        true, 0, /*masked=*/false);
        s->write(out);
    }

private:
    QObject m_owner;
    QTcpServer m_server;
    QTcpSocket* m_login = nullptr;
    int64_t m_clientTexts = 0;
};

template <typename Done>
bool runUntil(Done done, int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// The command layer logged in on the loopback server, ready for traffic.
struct Room {
    LoopbackServer server;
    Session session;
    ktv_ws_ex layer;

    bool enter(benchmark::State& state) {
        layer.start(server.dispatchUrl(), QStringLiteral("100"), QStringLiteral("key"), 12, true,
                    QString(), QStringLiteral("bench"), &session);
        if (!runUntil([&] {
                auto* t = layer.ktvManager();
                return server.login() && t &&
                       server.login()->state() == QAbstractSocket::ConnectedState;
            })) {
            state.SkipWithError("the log-in connection did not open");
            return false;
        }
        // Let the client see the 101 and any pending bytes.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return true;
    }
    ~Room() { layer.close(); }
};

void BM_JsonParseChatText(benchmark::State& state) {
    const auto& texts = chatTexts();
    size_t i = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        const std::string& t = texts[i++ & 63];
        Json v = Json::parse(t);
        benchmark::DoNotOptimize(v);
        bytes += static_cast<int64_t>(t.size());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_JsonParseChatText);

void BM_InboundChatText(benchmark::State& state) {
    Room room;
    if (!room.enter(state))
        return;
    // 256 frames per socket write, cycling through the texts.
    QByteArray batch;
    int64_t textBytes = 0;
    for (int i = 0; i < 256; ++i) {
        const std::string& t = chatTexts()[static_cast<size_t>(i) & 63];
        ws::appendFrame(batch, ws::Opcode::Text, QByteArrayView(t.data(), qsizetype(t.size())),
                        true, 0, false);
        textBytes += static_cast<int64_t>(t.size());
    }
    int64_t expected = room.session.chats;
    for (auto _ : state) {
        room.server.login()->write(batch);
        expected += 256;
        if (!runUntil([&] { return room.session.chats >= expected; })) {
            state.SkipWithError("frames did not arrive");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 256);
    state.SetBytesProcessed(state.iterations() * textBytes);
    state.counters["frame_bytes"] = static_cast<double>(batch.size()) / 256;
}
BENCHMARK(BM_InboundChatText);

// A "CMD_PACK" of 1,000 chat lines, each an inner JSON text, as the room server batches them.
std::string cmdPackText() {
    Json list = Json::array();
    for (int i = 0; i < 1000; ++i)
        list.push_back(chatTexts()[static_cast<size_t>(i) & 63]);
    return json::write(Json{{"cmd", "CMD_PACK"}, {"list", list}});
}

// The bare parse of the same batch text: the outer message and each of its 1,000 inner texts.
void BM_JsonParseCmdPack1000(benchmark::State& state) {
    const std::string pack = cmdPackText();
    for (auto _ : state) {
        auto outer = json::parse(pack);
        for (const Json& inner : json::field(*outer, "list")) {
            auto v = json::parse(inner.get_ref<const std::string&>());
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_JsonParseCmdPack1000)->Unit(benchmark::kMillisecond);

void BM_CmdPack1000(benchmark::State& state) {
    Room room;
    if (!room.enter(state))
        return;
    const std::string pack = cmdPackText();
    int64_t expected = room.session.chats;
    for (auto _ : state) {
        LoopbackServer::writeText(room.server.login(), pack);
        expected += 1000;
        if (!runUntil([&] { return room.session.chats >= expected; })) {
            state.SkipWithError("the batch did not arrive");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["pack_bytes"] = static_cast<double>(pack.size());
}
BENCHMARK(BM_CmdPack1000)->Unit(benchmark::kMillisecond);

void BM_OutboundChatText(benchmark::State& state) {
    Room room;
    if (!room.enter(state))
        return;
    const Json segments = chatSegments();
    int64_t sent = room.server.clientTexts();
    int64_t n = 0;
    uint32_t des = 0;
    for (auto _ : state) {
        room.layer.SendChatText(segments, des++ & 1023, false);
        ++sent;
        if ((++n & 1023) == 0) {
            // Let the loopback server take the bytes, outside the measured time.
            state.PauseTiming();
            if (!runUntil([&] { return room.server.clientTexts() >= sent; })) {
                state.SkipWithError("the server did not receive the commands");
                break;
            }
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OutboundChatText);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
