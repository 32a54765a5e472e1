// Costs of the chat session on a full room: a user-list page of 20,000 users handled into the
// session, one user entering and one leaving a room of 20,000, a look-up by user number, a
// main-mic allow list of 20,000 numbers, and shared-object messages of 40,000 "ADD" events.
// Messages go through the command layer's handlers into the real session, on a transport that
// only hands them on. Each handling figure has the bare parse of the same message text beside
// it, so it reads as a ratio on any machine.
#include "BenchMain.h"
#include "BenchRoom.h"
#include "chat/ktv_Chat.h"
#include "chat/ktv_ws.h"
#include "chat/ktv_ws_ex.h"
#include "platform/core/Json.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <map>
#include <random>

namespace {

constexpr int kRoom = 20000;

// A server user entry as the room server writes one.
Json userEntry(uint32_t uin, std::mt19937& rng) {
    std::uniform_int_distribution<int> order(0, 2000);
    return Json{{"uin", uin},
                {"order", order(rng)},
                {"gender", "1"},
                {"manager", uin % 1000 == 0 ? 1 : 0},
                {"nick", "user" + std::to_string(uin)},
                {"StampBegin", 0},
                {"Stampid", 0},
                {"Stampleft", 0},
                {"Stamptype", 0},
                {"ping", 30},
                {"pic", "http://pic.example/" + std::to_string(uin) + ".jpg"},
                {"capflag", "1"},
                {"moneylv", "3"},
                {"personalmic", "0"},
                {"vip", "0"},
                {"R", 0},
                {"G", 0},
                {"B", 0},
                {"origin", "brennix-an_1.0.0.2"}};
}

Json userListPage(int users, std::mt19937& rng) {
    Json list = Json::array();
    for (int i = 0; i < users; ++i)
        list.push_back(userEntry(static_cast<uint32_t>(100000 + i), rng));
    return Json{{"cmd", "USERLIST"}, {"op", "LIST"}, {"curNum", users}, {"list", std::move(list)}};
}

// The bare parse of a message text, the baseline of its handling.
void parseOnly(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto message = json::parse(text);
        benchmark::DoNotOptimize(message);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_JsonParseUserPage20k(benchmark::State& state) {
    std::mt19937 rng(7);
    parseOnly(state, json::write(userListPage(kRoom, rng)));
}
BENCHMARK(BM_JsonParseUserPage20k)->Unit(benchmark::kMillisecond);

void BM_UserList20k(benchmark::State& state) {
    std::mt19937 rng(7);
    const Json page = userListPage(kRoom, rng);
    benchroom::Room room;
    // Each page is parsed afresh from its text, as the transport does just before it hands a
    // message on: the handler then reads memory as the parser leaves it, not a page left cold
    // by the previous room's teardown.
    const std::string text = json::write(page);
    Json message;
    for (auto _ : state) {
        state.PauseTiming();
        room.login();
        message = json::parse(text).value();
        state.ResumeTiming();
        room.transport->deliver(message);
    }
    if (room.chat.userList().length() != kRoom + 1)
        state.SkipWithError("the page was not listed");
    state.SetItemsProcessed(state.iterations() * kRoom);
}
BENCHMARK(BM_UserList20k)->Unit(benchmark::kMillisecond);

// Each iteration: one user enters ("USERLIST" "ADD") and leaves ("DEL") again; the two are timed
// apart and reported as the counters enter_us and leave_us.
void BM_UserEnterLeave20k(benchmark::State& state) {
    std::mt19937 rng(11);
    benchroom::Room room;
    room.login();
    room.transport->deliver(userListPage(kRoom, rng));
    std::vector<Json> adds;
    std::vector<Json> dels;
    for (int i = 0; i < 64; ++i) {
        const auto uin = static_cast<uint32_t>(900000 + i);
        adds.push_back(Json{{"cmd", "USERLIST"}, {"op", "ADD"}, {"user", userEntry(uin, rng)}});
        dels.push_back(Json{{"cmd", "USERLIST"}, {"op", "DEL"}, {"uin", uin}});
    }
    using Clock = std::chrono::steady_clock;
    double enterSeconds = 0;
    double leaveSeconds = 0;
    size_t i = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        room.transport->deliver(adds[i]);
        const auto t1 = Clock::now();
        room.transport->deliver(dels[i]);
        const auto t2 = Clock::now();
        enterSeconds += std::chrono::duration<double>(t1 - t0).count();
        leaveSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        i = (i + 1) % adds.size();
    }
    if (room.chat.userList().length() != kRoom + 1)
        state.SkipWithError("the room did not keep its size");
    const auto n = static_cast<double>(state.iterations());
    state.counters["enter_us"] = enterSeconds * 1e6 / n;
    state.counters["leave_us"] = leaveSeconds * 1e6 / n;
}
BENCHMARK(BM_UserEnterLeave20k)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GetUserInfo(benchmark::State& state) {
    std::mt19937 rng(13);
    benchroom::Room room;
    room.login();
    room.transport->deliver(userListPage(kRoom, rng));
    std::uniform_int_distribution<uint32_t> pick(100000, 100000 + kRoom - 1);
    std::vector<uint32_t> uins(4096);
    for (auto& u : uins)
        u = pick(rng);
    size_t i = 0;
    for (auto _ : state) {
        auto user = room.chat.getuserInfo(uins[i]);
        benchmark::DoNotOptimize(user.get());
        i = (i + 1) & (uins.size() - 1);
    }
    if (room.chat.getuserInfo(100000 + kRoom - 1)->_uin.get() != 100000 + kRoom - 1)
        state.SkipWithError("a listed user was not found");
}
BENCHMARK(BM_GetUserInfo);

// "MAINVIDEO" "MLIST": the main-mic allow list, 20,000 distinct numbers.
std::string mainMicListText() {
    Json list = Json::array();
    for (int i = 0; i < kRoom; ++i)
        list.push_back(300000 + i);
    return json::write(Json{{"cmd", "MAINVIDEO"}, {"op", "MLIST"}, {"list", std::move(list)}});
}

void BM_JsonParseMainMicList20k(benchmark::State& state) {
    parseOnly(state, mainMicListText());
}
BENCHMARK(BM_JsonParseMainMicList20k)->Unit(benchmark::kMillisecond);

void BM_MainMicList20k(benchmark::State& state) {
    const std::string text = mainMicListText();
    benchroom::Room room;
    for (auto _ : state) {
        state.PauseTiming();
        room.login();
        state.ResumeTiming();
        room.transport->deliver(json::parse(text).value());
    }
    if (room.chat.mainMicAllowList().length() != kRoom)
        state.SkipWithError("the allow list was not filled");
    state.SetItemsProcessed(state.iterations() * kRoom);
}
BENCHMARK(BM_MainMicList20k)->Unit(benchmark::kMillisecond);

// One "ShareObject" message of 40,000 "ADD" events, for a mirror nobody reads: either with
// distinct ids, appended (the mirror fills to its bound, the rest is dropped), or cycling over
// the bound's worth of ids, each moved to the front (a listed id is taken out and inserted at
// position 1, the worst a peer can ask of the positions).
constexpr int kShareEvents = 40000;

std::string shareObjectText(bool toFront) {
    Json events = Json::array();
    for (int i = 0; i < kShareEvents; ++i) {
        const std::string n = std::to_string(toFront ? i % 10000 : i);
        Json data{{"id", std::string("item").append(n)},
                  {"ob", Json{{"uin", 100000 + i}, {"nick", std::string("n").append(n)}}}};
        if (toFront)
            data["pos"] = 1;
        events.push_back(Json{{"event", "ADD"}, {"data", std::move(data)}});
    }
    return json::write(
        Json{{"cmd", "ShareObject"}, {"sobj", "roomItems"}, {"obAray", std::move(events)}});
}

void shareObjectHandling(benchmark::State& state, const std::string& text) {
    size_t held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // No event loop runs here, so the transport's dispatch connection never gets anywhere.
        auto transport = std::make_unique<ktv_ws>(QStringLiteral("ws://127.0.0.1:9/client"),
                                                  QStringLiteral("1"), QStringLiteral("key"), 1001,
                                                  true, QString(), QStringLiteral("me"));
        state.ResumeTiming();
        transport->RcvShareObject(json::parse(text).value());
        state.PauseTiming();
        held = transport->shareObject(QStringLiteral("roomItems"))->obArray().size();
        transport.reset();
        state.ResumeTiming();
    }
    if (held == 0)
        state.SkipWithError("the mirror was not filled");
    state.counters["held"] = static_cast<double>(held);
    state.SetItemsProcessed(state.iterations() * kShareEvents);
}

void BM_JsonParseShareObject40k(benchmark::State& state) {
    parseOnly(state, shareObjectText(false));
}
BENCHMARK(BM_JsonParseShareObject40k)->Unit(benchmark::kMillisecond);

void BM_ShareObjectAdd40k(benchmark::State& state) {
    shareObjectHandling(state, shareObjectText(false));
}
BENCHMARK(BM_ShareObjectAdd40k)->Unit(benchmark::kMillisecond);

void BM_JsonParseShareObjectToFront40k(benchmark::State& state) {
    parseOnly(state, shareObjectText(true));
}
BENCHMARK(BM_JsonParseShareObjectToFront40k)->Unit(benchmark::kMillisecond);

void BM_ShareObjectToFront40k(benchmark::State& state) {
    shareObjectHandling(state, shareObjectText(true));
}
BENCHMARK(BM_ShareObjectToFront40k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
