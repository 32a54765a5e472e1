/*
 * Times how long a user list takes to bind 20,000 users and to scroll from top to bottom, and sets
 * a plain Qt list of the same length beside it as the baseline. The user list run first loads its
 * pictures from a local server, then delivers a generated user message to a room and shows the
 * pane on it. Both benchmarks scroll through the same helper and gather their results in the same
 * structure, which ends up as counters. The work runs while the benchmark's own timer is paused,
 * so the counters carry the results and the reported time does not.
 */
#include "BenchMain.h"
#include "BenchRoom.h"
#include "chat/model/SortListUserInfo.h"
#include "component/SkinnedListView.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeTime.h"
#include "platform/core/Hosts.h"
#include "ui/UserListFrame.h"
#include "utils/RoomContext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kUsers = 20000;
constexpr int kHeads = 200;
constexpr int kSteps = 2000;

QByteArray png(QColor c, int side) {
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// Pictures and the stamp catalogue on a local server, every picture held by the room loader.
struct Pictures {
    FakeHttpServer http;

    Pictures() {
        // The hosts must point at the local server before the first request goes out.
        hosts::setForTesting(hosts::Hosts{http.address(), {}, {}});
        http.route(QStringLiteral("/emotion"),
                   FakeHttpServer::Reply::json(R"({"t":{"TypeID":"1","TypeName":"T","List":[)"
                                               R"({"StampID":1,"StampIco":"s/1.png"},)"
                                               R"({"StampID":2,"StampIco":"s/2.png"}]}})"));
        http.route(QStringLiteral("/s/*"),
                   FakeHttpServer::Reply::bytes(png(QColor(0xd9, 0x2b, 0x2b), 48), "image/png"));
        http.route(QStringLiteral("/head/*"),
                   FakeHttpServer::Reply::bytes(png(QColor(0x3d, 0x9b, 0xe9), 80), "image/png"));
        QStringList urls;
        for (int i = 0; i < kHeads; ++i)
            urls << headUrl(i);
        urls << root() + QStringLiteral("s/1.png") << root() + QStringLiteral("s/2.png");
        // Counts callbacks up to 202, the 200 heads and the two stamps, so that later scrolling
        // does not measure first-time downloads.
        int answered = 0;
        QObject ctx;
        for (const auto& u : urls)
            RoomContext::getInstanceOfLoadHelper()->loadBytes(
                u, &ctx, [&answered](const ImageLoadHelper::Answer&) { ++answered; });
        http.waitFor([&] { return answered == urls.size(); }, 30000);
    }
    [[nodiscard]] QString root() const { return http.url(QStringLiteral("/")).toString(); }
    // The preload and the user records both build their addresses here, so the strings match
    // exactly.
    [[nodiscard]] QString headUrl(int i) const {
        return http.url(QStringLiteral("/head/%1.png").arg(i)).toString();
    }
};

// Draws the length once, 2 to 8, then picks that many characters. Each one in the table is a
// single UTF-16 unit, so indexing never splits a character.
QString chineseNick(std::mt19937& rng) {
    static const QString chars =
        QStringLiteral("星辰小雨阿杰月光宝盒大伟晴天娃海风鹿乱撞夜空中最亮的糖老王麦霸一号");
    std::uniform_int_distribution<int> len(2, 8);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(chars.size()) - 1);
    QString out;
    for (int i = len(rng); i > 0; --i)
        out += chars[pick(rng)];
    return out;
}

// Orders 0..18,999 once each plus 1,000 of them again, shuffled; heads of 200 addresses; a stamp
// on every tenth user.
Json page(const Pictures& pics, std::mt19937& rng) {
    std::vector<int> orders(19000);
    for (int i = 0; i < 19000; ++i)
        orders[static_cast<size_t>(i)] = i;
    // The repeated orders are 0, 19, 38 and so on up to 999 * 19 = 18,981, which stays inside the
    // first range and makes exactly 1,000 pairs of equal orders.
    for (int i = 0; i < 1000; ++i)
        orders.push_back(i * 19);
    std::shuffle(orders.begin(), orders.end(), rng);
    Json list = Json::array();
    // User 0 gets stamp 1, user 10 stamp 2, user 20 stamp 1 again, and those between get 0. With
    // 200 heads for 20,000 users, each head is shared by 100 rows.
    for (int i = 0; i < kUsers; ++i) {
        list.push_back(Json{{"uin", 100000 + i},
                            {"order", orders[static_cast<size_t>(i)]},
                            {"nick", chineseNick(rng).toStdString()},
                            {"pic", pics.headUrl(i % kHeads).toStdString()},
                            {"Stampid", i % 10 == 0 ? 1 + (i / 10) % 2 : 0},
                            {"capflag", i % 2 ? "1" : "0"},
                            {"moneylv", std::to_string(i % 5)},
                            {"R", (i * 37) % 256},
                            {"G", (i * 61) % 256},
                            {"B", (i * 89) % 256},
                            {"origin", i % 3 ? "brennix-ios" : "brennix-an_1.0.0.2"}});
    }
    return Json{{"cmd", "USERLIST"}, {"op", "LIST"}, {"curNum", kUsers}, {"list", std::move(list)}};
}

// Takes the resident size from the kernel's status text, given in kB: "VmRSS: 204800 kB" yields
// 200. Returns 0 where that file or line does not exist.
double rssMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// One entry per run in each vector: frame holds the run's median step and p99 its slow tail, both
// in milliseconds.
struct Figures {
    std::vector<double> bind, frame, p99, rss;
};

// Works on a copy because it sorts. An even count gives the upper of the two middle values, so 1,
// 2, 3, 4 gives 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void report(benchmark::State& state, const Figures& f) {
    state.counters["bind_ms"] = median(f.bind);
    state.counters["frame_ms"] = median(f.frame);
    state.counters["frame_p99_ms"] = median(f.p99);
    state.counters["rss_delta_mb"] = median(f.rss);
}

// Scrolls the list from top to bottom in equal steps; each step's time to a painted viewport.
void scrollThrough(QListView* list, std::vector<double>& steps) {
    QScrollBar* bar = list->verticalScrollBar();
    const int max = bar->maximum();
    QElapsedTimer t;
    for (int i = 0; i < kSteps; ++i) {
        t.start();
        // The first step lands on 0 and the last, i = 1999, exactly on max. The product is taken
        // in 64 bits because an int would overflow once max passes about 1,074,000 pixels, and
        // 20,001 rows of 50 pixels already come near that.
        bar->setValue(static_cast<int>(static_cast<qint64>(max) * i / (kSteps - 1)));
        // repaint() paints before it returns, whereas update() would only queue the work and leave
        // it out of the step's time.
        list->viewport()->repaint();
        steps.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
}

// Needs at least one step. With 2,000 sorted steps the median is index 1000 and the 99th
// percentile index 1980, leaving 19 slower ones.
void addStepFigures(Figures& f, std::vector<double> steps) {
    std::sort(steps.begin(), steps.end());
    f.frame.push_back(steps[steps.size() / 2]);
    f.p99.push_back(steps[static_cast<size_t>(steps.size() * 0.99)]);
}

// One fixture built afresh, bound and scrolled; the figures of the run go into figures.
void runUserList(const Pictures& pics, const Json& users, Figures& figures,
                 benchmark::State& state) {
    // Declared first so that it outlives the room and the pane, which are destroyed before it.
    FakeTime clock;
    benchroom::Room room;
    room.login();
    room.transport->deliver(Json{
        {"cmd", "SEND_SVRADDRINFO"},
        {"main", 1},
        {"mng1", 2},
        {"mng2", 3},
        {"svrInfo",
         Json::array({Json{
             {"name", "emotionList"},
             {"addr", pics.http.url(QStringLiteral("/emotion")).toString().toStdString()}}})}});
    if (!QTest::qWaitFor([&] { return room.chat.stampList().length() == 2; }, 10000))
        state.SkipWithError("the stamp catalogue did not arrive");
    room.transport->deliver(users);
    // The pickers' filter, as the gift pane leaves it.
    room.chat.userList().setFilter([](const SortListUserInfo& r) {
        return r._data.get()->_uin.get() != UserListFrame::USER_ITME_STATUS_WAITFORLOAD;
    });
    UserListFrame frame(nullptr, 1, &room.chat);
    frame.resize(UserListFrame::DESIGN_WIDTH, UserListFrame::DESIGN_HEIGHT);
    frame.show();
    // Painting reaches the screen only once the window is exposed.
    if (!QTest::qWaitForWindowExposed(&frame))
        state.SkipWithError("the pane was not exposed");
    frame.start();
    frame.repaint();
    // Read after the pane is up and painted, so the difference covers binding and scrolling but
    // not the pane or the delivered user data.
    const double before = rssMb();

    QElapsedTimer t;
    t.start();
    // Moving the fake clock replaces a real wait, which keeps the bind delay out of the measured
    // time. The repaint below makes the figure end at a painted list.
    clock.advance(UserListFrame::BIND_DELAY_MS);
    QCoreApplication::sendPostedEvents();
    frame.repaint();
    figures.bind.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    if (frame.isBusy() || frame.userList->model()->rowCount() != kUsers + 1)
        state.SkipWithError("the user tab was not bound");

    std::vector<double> steps;
    steps.reserve(kSteps);
    scrollThrough(frame.userList, steps);
    addStepFigures(figures, std::move(steps));
    figures.rss.push_back(rssMb() - before);
}

void BM_UserListScroll20k(benchmark::State& state) {
    static Pictures pics;
    // The fixed seed gives every repetition the same users.
    std::mt19937 rng(11);
    const Json users = page(pics, rng);
    // The function runs again for each repetition, so the statics keep one server and one warm-up
    // run for all of them. The warm-up's figures are dropped.
    static bool warm = false;
    if (!warm) {
        Figures ignored;
        runUserList(pics, users, ignored, state);
        warm = true;
    }
    Figures figures;
    for (auto _ : state) {
        state.PauseTiming();
        runUserList(pics, users, figures, state);
        state.ResumeTiming();
    }
    report(state, figures);
}
// One fixed iteration is needed: with the timer paused during the work, the library would
// otherwise keep raising the count to reach its minimum time.
BENCHMARK(BM_UserListScroll20k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// Qt's own row painting, at the user rows' height.
class TallRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), 50};
    }
};

// Baseline: a plain list of 20,001 texts with Qt's own delegate, scrolled the same way.
void BM_PlainListScroll20k(benchmark::State& state) {
    std::mt19937 rng(11);
    QStringList texts;
    // The inclusive bound gives 20,001 texts, matching the kUsers + 1 rows expected of the user
    // tab.
    for (int i = 0; i <= kUsers; ++i)
        texts << chineseNick(rng);
    Figures figures;
    for (auto _ : state) {
        state.PauseTiming();
        QStringListModel model(texts);
        QListView list;
        list.setUniformItemSizes(true);
        // Per-pixel mode makes the bar's range a pixel height; per-item mode would count rows and
        // change what a step means.
        list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list.resize(UserListFrame::DESIGN_WIDTH, UserListFrame::DESIGN_HEIGHT);
        TallRows rowsOf50;
        list.setItemDelegate(&rowsOf50);
        const double before = rssMb();
        QElapsedTimer t;
        // This bind time includes showing the window and waiting for its exposure, while the user
        // list's timer starts with its pane already on screen.
        t.start();
        list.setModel(&model);
        list.show();
        if (!QTest::qWaitForWindowExposed(&list))
            state.SkipWithError("the list was not exposed");
        list.repaint();
        figures.bind.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        std::vector<double> steps;
        steps.reserve(kSteps);
        scrollThrough(&list, steps);
        addStepFigures(figures, std::move(steps));
        figures.rss.push_back(rssMb() - before);
        state.ResumeTiming();
    }
    report(state, figures);
}
BENCHMARK(BM_PlainListScroll20k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
