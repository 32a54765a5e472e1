// The chat view under load: a flood of relayed lines through the panel and its list, and the
// cost of one line from its segments to its row graphic, beside plain-text layout of the same
// characters as the baseline.
#include "BenchMain.h"

#include "BuildConfig.h"
#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "component/ChatLineDocument.h"
#include "component/ChatList.h"
#include "component/GIFVisualElement.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeTime.h"
#include "ui/ChatFrame.h"
#include "utils/ChatMsgConvertUtil.h"
#include "utils/RoomContext.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// The chat panel's size in the room at 980 x 640.
constexpr int kPanelW = 540;
constexpr int kPanelH = 420;

// Draws the stamp in memory as one flat 18 x 18 square, so the benchmark needs no picture file for
// it.
QByteArray stampPng() {
    QImage img(18, 18, QImage::Format_ARGB32);
    img.fill(QColor(0xE0, 0x4A, 0x3B));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// A file that can't be opened gives an empty array, so the route for the GIF then has an empty
// body.
QByteArray gifBytes() {
    QFile f(QStringLiteral(LORIMO_SOURCE_DIR "/tests/component/data/gif_30x20.gif"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the resident set size word by word: after "VmRSS:" the next word is the figure in kB, so
// 204800 gives 200. For other keys the rest of the line is thrown away, which keeps values from
// being taken for keys. Without /proc or that line the result is 0.
double rssMb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        std::string rest;
        std::getline(in, rest);
    }
    return 0;
}

// Takes the values by copy, because sorting must not disturb the caller's time order, which the
// flood relies on to cut off its first 250 ticks. The index is p times the size, rounded down:
// 1500 values at 0.99 give index 1485. The min keeps p = 1 inside the vector.
double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * double(v.size())))];
}

// Counted in nanoseconds and then divided, so fractions of a microsecond survive. The steady clock
// has no fixed origin, so only differences between two calls mean anything.
double nowUs() {
    using namespace std::chrono;
    return double(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) /
           1000.0;
}

struct Pictures {
    FakeHttpServer http;
    QString stamp, gif;
    Pictures() {
        http.route("/s.png", FakeHttpServer::Reply::bytes(stampPng(), "image/png"));
        http.route("/e.gif", FakeHttpServer::Reply::bytes(gifBytes(), "image/gif"));
        stamp = http.url("/s.png").toString();
        gif = http.url("/e.gif").toString();
        // Held by the room's loader before anything is measured.
        bool a = false, b = false;
        RoomContext::getInstanceOfLoadHelper()->loadBytes(
            stamp, nullptr, [&](const ImageLoadHelper::Answer&) { a = true; });
        RoomContext::getInstanceOfLoadHelper()->loadBytes(
            gif, nullptr, [&](const ImageLoadHelper::Answer&) { b = true; }, false, true);
        http.waitFor([&] { return a && b; });
    }
    // A destructor's body runs before its members are destroyed, so the room context is disposed
    // of while the server still exists.
    ~Pictures() { RoomContext::dispose(); }
};

// Picks with the raw generator and a modulo, not a standard distribution, so a given seed yields
// the same text with any standard library.
QString chineseText(std::mt19937& rng, int n) {
    static const QString pool = QStringLiteral("大家晚上好今天唱什么歌我们一起来听听这首月亮代表我的心欢迎来到房间");
    QString out;
    for (int i = 0; i < n; ++i)
        out += pool[int(rng() % pool.size())];
    return out;
}

// One iteration is the whole run: 1500 steps of 20 lines, 30,000 in all. The results are the
// counters; the iteration's own time also includes building the panel and the messages.
void BM_ChatFlood(benchmark::State& state) {
    for (auto _ : state) {
        // The order of these locals matters: they are destroyed in reverse, so the frame goes
        // before the chat it points to, and the fake time goes last.
        FakeTime time;
        Pictures pictures;
        ktv_Chat chat;
        ChatFrame frame(nullptr, 1.0, &chat);
        frame.resize(kPanelW, kPanelH);
        frame.show();
        QCoreApplication::processEvents();
        const QString ext = QString::fromLatin1(buildconfig::kModuleFileExtension);
        // replace() edits in place, hence the copy: pictures.gif keeps its own ending while the
        // message carries the module extension instead.
        const std::string emotion = (QString(pictures.gif).replace("gif", ext)).toStdString();
        std::mt19937 rng(7);
        std::vector<double> ticks, arrivals;
        double rss250 = 0;
        for (int step = 1; step <= 1500; ++step) {
            for (int j = 0; j < 20; ++j) {
                // Of ten kinds, 0 to 6 are plain text, 7 and 8 are text with a sender's stamp, and
                // 9 is a lone emotion picture. Text runs from 10 to 60 characters, and it is drawn
                // for kind 9 too before being replaced.
                const int kind = int(rng() % 10);
                Json text = Json::array(
                    {Json{{"type", "text"},
                          {"text", chineseText(rng, 10 + int(rng() % 51)).toStdString()},
                          {"font_size", "12"},
                          {"color", "0x333399"},
                          {"font_name", "宋体"}}});
                if (kind == 9)
                    text = Json::array({Json{{"type", "image"}, {"image", emotion}}});
                ktv_ChatEvent e(ktv_ChatEvent::CHATTEXT,
                                Json{{"srcuin", 5},
                                     {"srcnick", "小红"},
                                     {"desuin", 0},
                                     {"desnick", ""},
                                     {"textObj", std::move(text)},
                                     {"bSecret", false},
                                     {"des_stampurl", ""},
                                     {"src_stampurl", kind >= 7 && kind < 9 ? pictures.stamp.toStdString() : ""}});
                // The event is complete before the clock is read, so an arrival time covers the
                // dispatch alone.
                const double t0 = nowUs();
                chat.dispatchEvent(e);
                arrivals.push_back(nowUs() - t0);
            }
            // A tick is what the advanced clock sets off plus the Qt events then pending, stored
            // in milliseconds while arrivals stay in microseconds.
            const double t0 = nowUs();
            time.advance(20);
            QCoreApplication::processEvents();
            ticks.push_back((nowUs() - t0) / 1000.0);
            // Memory is compared from here, after 5,000 lines, so start-up growth stays out of
            // rss_growth_mb.
            if (step == 250)
                rss250 = rssMb();
        }
        state.counters["tick_median_ms"] = percentile(ticks, 0.5);
        state.counters["tick_p99_ms"] = percentile(ticks, 0.99);
        // The slowest ticks are the first ones, while the font engine fills its glyph caches.
        state.counters["tick_p99_after_250_ms"] =
            percentile(std::vector<double>(ticks.begin() + 250, ticks.end()), 0.99);
        state.counters["arrive_median_us"] = percentile(arrivals, 0.5);
        state.counters["rss_growth_mb"] = rssMb() - rss250;
        state.counters["queue_max"] = frame.list()->queueMax();
        state.counters["rows"] = frame.list()->rowCount();
        frame.release();
    }
}
BENCHMARK(BM_ChatFlood)->Iterations(1)->Unit(benchmark::kMillisecond);

// Holds the four sample lines that the layout benchmarks choose by argument: 0 is 40 characters of
// text, 1 is 20 characters with two stamps, 2 is a gift with a GIF, and 3 is a 200-character
// system message.
struct LayoutRig {
    Pictures pictures;
    std::shared_ptr<GIFVisualElement> gif;
    int width = 0;
    ChatMessage lines[4];

    LayoutRig() {
        {
            // This panel lives only long enough to tell the line width at the real panel size.
            ktv_Chat chat;
            ChatFrame frame(nullptr, 1.0, &chat);
            frame.resize(kPanelW, kPanelH);
            frame.show();
            QCoreApplication::processEvents();
            width = frame.list()->lineWidth();
            frame.release();
        }
        std::mt19937 rng(3);
        auto text = [](const QString& t, const char* size) {
            ChatSegment s = ChatSegment::makeText("text", t, "0x333399", "宋体", size);
            return ChatMessage{s};
        };
        lines[0] = *ChatMsgConvertUtil::getChat(text(chineseText(rng, 40), "13"), "小红", "所有人");
        lines[1] = *ChatMsgConvertUtil::getChat(text(chineseText(rng, 20), "12"), "小红", "阿强",
                                                pictures.stamp, pictures.stamp, true);
        gif = std::make_shared<GIFVisualElement>();
        gif->setUseRoomLoader(true);
        gif->resize(50, 40);
        gif->setUrl(pictures.gif);
        gif->load();
        // The gift line is built once the GIF shows, so its download isn't part of any
        // measurement.
        pictures.http.waitFor([&] { return gif->isShowing(); });
        lines[2] = ChatMsgConvertUtil::getGift("小红", "小明", 9, "玫瑰", gif);
        ChatMessage system = text(chineseText(rng, 200), "12");
        (void)ChatMsgConvertUtil::getSystemMessage(system);
        // The call's return value is dropped; the line is the argument as the call leaves it.
        lines[3] = system;
    }
};

// Built on first use, outside the timed loops, and shared by both layout benchmarks. It is never
// deleted: a static object would be destroyed after main returns, when the application object is
// already gone.
LayoutRig& layoutRig() {
    static LayoutRig* rig = new LayoutRig();
    return *rig;
}

void BM_ChatLineLayout(benchmark::State& state) {
    LayoutRig& rig = layoutRig();
    const ChatMessage& line = rig.lines[state.range(0)];
    // The stamps are held by the loader: the first graphic registers them synchronously.
    for (auto _ : state) {
        ChatLineGraphic graphic(ChatMsgConvertUtil::getPE(line), rig.width);
        graphic.loadPictures();
        // A QImage of zero height is null and can't be painted on, hence at least one pixel. Its
        // fresh memory is uninitialised, so it is cleared before painting.
        QImage row(rig.width, std::max(1, graphic.height()), QImage::Format_ARGB32_Premultiplied);
        row.fill(Qt::transparent);
        QPainter p(&row);
        graphic.paint(p, QPoint(0, 0));
        benchmark::DoNotOptimize(graphic.height());
    }
}
BENCHMARK(BM_ChatLineLayout)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Baseline: the same characters as one plain-text document, laid out and painted.
void BM_PlainLineLayout(benchmark::State& state) {
    LayoutRig& rig = layoutRig();
    // The text is extracted once, before the loop, so the baseline pays for layout and painting
    // but not for converting segments.
    const QString plain = ChatMsgConvertUtil::getPE(rig.lines[state.range(0)]).content();
    for (auto _ : state) {
        QTextDocument doc;
        // A QTextDocument has a margin by default, which would narrow the text and could change
        // its line breaks.
        doc.setDocumentMargin(0);
        doc.setPlainText(plain);
        doc.setTextWidth(rig.width);
        // Caps the picture only: a document 1000 high is still laid out whole, but its row is 400
        // high.
        const int h = std::min(400, int(doc.documentLayout()->documentSize().height()));
        QImage row(rig.width, std::max(1, h), QImage::Format_ARGB32_Premultiplied);
        row.fill(Qt::transparent);
        QPainter p(&row);
        doc.drawContents(&p);
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_PlainLineLayout)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
