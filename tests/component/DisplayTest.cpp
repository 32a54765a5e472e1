/*
 * Runs GIFVisualElement, TabGroup and ColorItem against known inputs and then draws them together
 * on a state sheet at two scales. The GIF tests share one rig: a local fake server hands out small
 * pictures, an element loads them by address, and a listener records when completion is announced.
 * Loading is asynchronous, so a test sets the address, calls load() and then waits on the server
 * before it reads the fit. The header and colour tests need no server and check values, texts and
 * pixels directly.
 */
#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "component/GIFVisualElement.h"
#include "component/SkinnedListView.h"
#include "component/TabGroup.h"
#include "item/ColorItem.h"

#include "StateSheet.h"
#include "fixtures/FakeHttpServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QStandardItemModel>
#include <QTest>

#include <optional>
#include <utility>

namespace {

using Reply = FakeHttpServer::Reply;

QByteArray gifBytes(const QString& name) {
    // An unreadable file gives an empty array, so a missing fixture shows up later as a picture
    // that never appears, not as an error here.
    QFile f(QStringLiteral(LORIMO_SOURCE_DIR "/tests/component/data/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The same GIF claiming a width of 0 for its screen and its first image.
QByteArray zeroWidth(QByteArray gif) {
    // A GIF begins with a 6 byte signature and a 7 byte screen descriptor; anything shorter, such
    // as an unreadable fixture, is returned unchanged.
    if (gif.size() < 13)
        return gif;
    // Bytes 6 and 7 hold the screen width, low byte first.
    gif[6] = 0;
    gif[7] = 0;
    int at = 13;
    // The top bit says a global colour table follows, and the low three bits give its size. With
    // low bits of 1 the table has 4 entries of 3 bytes, so the first block starts at 13 + 12 = 25.
    const auto flags = static_cast<unsigned char>(gif[10]);
    if (flags & 0x80)
        at += 3 * (1 << ((flags & 0x07) + 1));
    while (at < gif.size()) {
        const auto block = static_cast<unsigned char>(gif[at]);
        if (block == 0x2C) {
            // In an image descriptor the width follows the introducer, left and top, which puts it
            // at offsets 5 and 6.
            gif[at + 5] = 0;
            gif[at + 6] = 0;
            break;
        }
        if (block != 0x21)
            break;
        at += 2; // introducer and label, then sub-blocks
        // Each sub-block is a length byte plus that many bytes of data; a length of 0 ends the
        // chain and is stepped over afterwards.
        while (at < gif.size() && gif[at] != 0)
            at += static_cast<unsigned char>(gif[at]) + 1;
        ++at;
    }
    return gif;
}

struct GifRig {
    FakeHttpServer server;
    GIFVisualElement element;
    QObject owner;
    int completions = 0;
    // Stays unset until the first completion, so "never announced" can be told from "announced
    // while not showing".
    std::optional<bool> showingAtCompletion;

    GifRig() {
        server.route(QStringLiteral("/g/100x80.gif"),
                     Reply::bytes(gifBytes(QStringLiteral("gif_100x80.gif")), "image/gif"));
        server.route(QStringLiteral("/g/30x20.gif"),
                     Reply::bytes(gifBytes(QStringLiteral("gif_30x20.gif")), "image/gif"));
        server.route(QStringLiteral("/g/60x120.gif"),
                     Reply::bytes(gifBytes(QStringLiteral("gif_60x120.gif")), "image/gif"));
        element.dispatcher().addEventListener(GIFVisualElement::COMPLETE, &owner, [this](Event&) {
            ++completions;
            showingAtCompletion = element.isShowing();
        });
    }
    QString url(const QString& path) const { return server.url(path).toString(); }
    bool waitShown() {
        return server.waitFor([this] { return element.isShowing(); });
    }
};

} // namespace

TEST(GIFVisualElement, FitsByWidthNeverEnlargesAndStandsOnTheBottomEdge) {
    struct Case {
        QSizeF element;
        QSizeF gif;
        double s, x, y;
    };
    // The scale is the element's width over the GIF's, capped at 1; x centres the picture and y is
    // what is left above it. For 30x20 in 50x40, 50/30 is capped to 1, x = (50 - 30) / 2 = 10 and
    // y = 40 - 20 = 20. For 60x120 in 30x30 the scale is 0.5, so the picture is 60 high and y = 30
    // - 60 = -30: its top is cut off.
    const Case cases[] = {
        {{50, 40}, {100, 80}, 0.5, 0, 0},
        {{50, 40}, {30, 20}, 1, 10, 20},
        {{30, 30}, {60, 120}, 0.5, 0, -30},
    };
    for (const auto& c : cases) {
        const auto f = GIFVisualElement::fit(c.element, c.gif);
        ASSERT_TRUE(f);
        EXPECT_DOUBLE_EQ(f->s, c.s);
        EXPECT_DOUBLE_EQ(f->x, c.x);
        EXPECT_DOUBLE_EQ(f->y, c.y);
    }
    // A zero width would mean dividing by zero, so there is no fit at all.
    EXPECT_FALSE(GIFVisualElement::fit({50, 40}, {0, 80}));
}

TEST(GIFVisualElement, AnnouncesCompletionBeforeShowingAndRefitsOnResize) {
    GifRig rig;
    rig.element.resize(50, 40);
    rig.element.setUrl(rig.url(QStringLiteral("/g/100x80.gif")));
    rig.element.setUrl(QString()); // null: ignored
    EXPECT_EQ(rig.element.url(), rig.url(QStringLiteral("/g/100x80.gif")));
    rig.element.resize(60, 40); // before loading: only stored
    EXPECT_FALSE(rig.element.isShowing());
    rig.element.load();
    EXPECT_TRUE(rig.element.hasPlayer());
    ASSERT_TRUE(rig.waitShown());
    EXPECT_EQ(rig.completions, 1);
    ASSERT_TRUE(rig.showingAtCompletion);
    EXPECT_FALSE(*rig.showingAtCompletion);
    EXPECT_EQ(rig.element.gifSize(), QSize(100, 80));
    // The width stored before loading is the one used: 60 / 100 = 0.6.
    EXPECT_DOUBLE_EQ(rig.element.currentFit().s, 0.6);
    rig.element.resize(50, 40);
    EXPECT_DOUBLE_EQ(rig.element.currentFit().s, 0.5);
    EXPECT_DOUBLE_EQ(rig.element.currentFit().y, 0);
    // The extra height goes above the picture: 60 - 80 x 0.5 = 20.
    rig.element.resize(50, 60);
    EXPECT_DOUBLE_EQ(rig.element.currentFit().y, 20);

    // Loading again drops the first player at once; release() empties the element.
    QPointer<QMovie> first = rig.element.movie();
    ASSERT_TRUE(first);
    rig.element.setUrl(rig.url(QStringLiteral("/g/60x120.gif")));
    rig.element.load();
    EXPECT_FALSE(first);
    EXPECT_FALSE(rig.element.isShowing());
    // Calls load() again while the previous request may still be under way; only the later one may
    // announce itself.
    rig.element.load();
    ASSERT_TRUE(rig.waitShown());
    // The condition never holds, so this runs for the whole timeout and gives a superseded load
    // the chance to announce itself. The count of 2 below covers the first address and one load of
    // the second.
    rig.server.waitFor([] { return false; }, 200);
    EXPECT_EQ(rig.completions, 2);
    rig.element.resize(30, 30);
    EXPECT_DOUBLE_EQ(rig.element.currentFit().y, -30);
    rig.element.release();
    EXPECT_FALSE(rig.element.hasPlayer());
    EXPECT_FALSE(rig.element.isShowing());
}

TEST(GIFVisualElement, StaysEmptyOnBadAnswersAndRefusedAddresses) {
    GifRig rig;
    rig.server.route(QStringLiteral("/bad/missing.gif"), Reply::statusOnly(404));
    rig.server.route(QStringLiteral("/bad/text.gif"), Reply::bytes("not a picture", "image/gif"));
    rig.server.route(
        QStringLiteral("/bad/zero.gif"),
        Reply::bytes(zeroWidth(gifBytes(QStringLiteral("gif_100x80.gif"))), "image/gif"));
    for (const QString& path : {QStringLiteral("/bad/missing.gif"), QStringLiteral("/bad/text.gif"),
                                QStringLiteral("/bad/zero.gif")}) {
        SCOPED_TRACE(path.toStdString());
        const int before = rig.server.count(path);
        rig.element.setUrl(rig.url(path));
        rig.element.load();
        // The request having arrived does not mean the element has dealt with the answer, hence
        // the further fixed wait before checking that nothing is shown.
        ASSERT_TRUE(rig.server.waitFor([&] { return rig.server.count(path) > before; }));
        rig.server.waitFor([] { return false; }, 300);
        EXPECT_FALSE(rig.element.isShowing());
    }
    // Baseline for the addresses below: none of them may add a request to the server.
    const int requests = static_cast<int>(rig.server.requests().size());
    for (const QString& url :
         {QStringLiteral("file:///etc/hostname"), QStringLiteral("qrc:/controls/icon1a.svg"),
          QStringLiteral("ftp://127.0.0.1/x.gif"), QStringLiteral("")}) {
        rig.element.setUrl(url);
        rig.element.load();
        rig.server.waitFor([] { return false; }, 50);
        EXPECT_FALSE(rig.element.isShowing());
    }
    EXPECT_EQ(static_cast<int>(rig.server.requests().size()), requests);
    EXPECT_EQ(rig.completions, 0);
}

TEST(GIFVisualElement, AListenerMayReleaseOrReloadDuringCompletion) {
    GifRig rig;
    rig.element.resize(40, 40);
    bool reloaded = false;
    // Runs after the rig's own listener, which was added first and has already counted. It drops
    // the player in the middle of its own announcement and starts another load; the flag limits
    // this to one round, since the reload announces completion too and would otherwise repeat for
    // ever. That makes two completions.
    rig.element.dispatcher().addEventListener(GIFVisualElement::COMPLETE, &rig.owner, [&](Event&) {
        if (!reloaded) {
            reloaded = true;
            rig.element.release();
            rig.element.load();
        }
    });
    rig.element.setUrl(rig.url(QStringLiteral("/g/30x20.gif")));
    rig.element.load();
    ASSERT_TRUE(rig.waitShown());
    EXPECT_EQ(rig.completions, 2);
    // 30 wide at its own size in 40 leaves (40 - 30) / 2 = 5.
    EXPECT_DOUBLE_EQ(rig.element.currentFit().x, 5);
    // clone() makes a second element loading the same address.
    auto copy = rig.element.clone();
    EXPECT_EQ(copy->url(), rig.element.url());
    EXPECT_TRUE(rig.server.waitFor([&] { return copy->isShowing(); }));
}

TEST(TabGroup, ShowsTheTitleAndFollowsTheBalance) {
    MyInfo info;
    info._Money = 1200;
    TabGroup header(nullptr, 1, &info);
    EXPECT_EQ(header._tab_x(), 6u);
    EXPECT_EQ(header._tab_frame_height(), 5u);
    EXPECT_EQ(header._font_size(), 13u);
    EXPECT_EQ(header._buttonbar_height(), 30u);
    EXPECT_EQ(header._titleName(), QString());
    EXPECT_EQ(header._scaleUI(), 1.0);
    EXPECT_EQ(header.moneyText(), QStringLiteral("1200"));
    // The largest unsigned 32 bit value; going through a signed int would print -1. The header is
    // not told of the change, so the text has to follow the record it points to.
    info._Money = 4294967295u;
    EXPECT_EQ(header.moneyText(), QStringLiteral("4294967295"));
    info._Nick = QStringLiteral("<b>x</b>");
    EXPECT_EQ(header.moneyText(), QStringLiteral("4294967295"));
    header.set_titleName(QStringLiteral("<i>礼物</i>"));
    EXPECT_EQ(header.titleText(), QStringLiteral("<i>礼物</i>"));
    EXPECT_EQ(header.findChildren<QLabel*>().size(), 2);
    for (auto* l : header.findChildren<QLabel*>())
        EXPECT_EQ(l->textFormat(), Qt::PlainText);
    // Without a record it takes the session's account.
    TabGroup session(nullptr, 0.75);
    EXPECT_EQ(session._myInfo(), &ktv_Chat::getInstance().myInfo());
    // 30 x 0.75 = 22.5, rounded up.
    EXPECT_EQ(session.sizeHint().height(), 23);
}

TEST(ColorItem, ParsesColourTextsAndDrawsBlackForMalformedOnes) {
    struct Case {
        const char* text;
        QColor color;
    };
    // Only "0x" or "0X" with exactly six ASCII hex digits counts. A lenient number parser would
    // let the sign in "0x+12345" through, and the full-width digits look like digits but are not
    // hex. "0x000000" is valid and happens to equal the fallback.
    const Case cases[] = {
        {"0xFF0000", QColor(0xFF0000)},
        {"0x00ff7f", QColor(0x00FF7F)},
        {"0X123456", QColor(0x123456)},
        {"0x000000", QColor(Qt::black)},
        {"0xFFF", Qt::black},
        {"FF0000", Qt::black},
        {"#FF0000", Qt::black},
        {"0xGG0000", Qt::black},
        {"0x+12345", Qt::black},
        {"0xFF00001", Qt::black},
        {"", Qt::black},
        {"0x１２３４５６", Qt::black},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorItem::colorOf(QString::fromUtf8(c.text)), c.color) << c.text;

    // Full width, 30 high times the scale, painted in the row's colour.
    QListWidget list;
    // The view does not take ownership of its delegate, so the list is passed as parent to delete
    // it.
    list.setItemDelegate(new ColorItem(&list, 0.75));
    list.addItems({QStringLiteral("0x3FCC2C"), QStringLiteral("junk")});
    list.resize(120, 100);
    list.show();
    QApplication::processEvents();
    const QRect first = list.visualItemRect(list.item(0));
    EXPECT_EQ(first.height(), 23);
    // Item rectangles are in viewport coordinates, so the viewport is grabbed and not the whole
    // list with its frame.
    const QImage shot = list.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(first.center()), QColor(0x3FCC2C));
    EXPECT_EQ(shot.pixelColor(list.visualItemRect(list.item(1)).center()), QColor(Qt::black));
}

class DisplayScreens : public ::testing::TestWithParam<double> {};

TEST_P(DisplayScreens, TabHeaderSwatchesAndGifs) {
    const double s = GetParam();
    MyInfo info;
    info._Money = 88888;
    StateSheet sheet(QStringLiteral("TabGroup / ColorItem / GIFVisualElement"), s, 3,
                     QColor(0xF4F4F6), QColor(0xE2E3E8));
    for (const char* title : {"礼物", "道具"}) {
        auto* header = new TabGroup(nullptr, s, &info);
        header->set_titleName(QString::fromUtf8(title));
        header->setFixedSize(QSize(300, 30) * s);
        sheet.add(header, QStringLiteral("header ") + QString::fromUtf8(title));
    }
    auto* colours = new SkinnedListView();
    // setModel() leaves ownership with the caller; the parent ties the model to the list.
    auto* model = new QStandardItemModel(colours);
    for (const char* c : {"0x000000", "0xFF0000", "0xFF9900", "0xFFE600", "0x3FCC2C", "0x1E90FF",
                          "0x9B30FF", "0xFF69B4"})
        model->appendRow(new QStandardItem(QString::fromLatin1(c)));
    colours->setModel(model);
    colours->setItemDelegate(new ColorItem(colours, s));
    colours->setCurrentIndex(model->index(4, 0));
    colours->setFixedSize(QSize(120, 150) * s);
    sheet.add(colours, QStringLiteral("colour list"));

    // Only the rig's server is used here; the elements on the sheet are made separately.
    GifRig rig;
    // Shrunk to the width, shown at its own size, and a tall one fitted by its width.
    const std::pair<QString, QSize> gifs[] = {{QStringLiteral("/g/100x80.gif"), {80, 64}},
                                              {QStringLiteral("/g/30x20.gif"), {64, 64}},
                                              {QStringLiteral("/g/60x120.gif"), {40, 80}}};
    std::vector<GIFVisualElement*> shown;
    for (const auto& [path, size] : gifs) {
        auto* e = new GIFVisualElement();
        e->setFixedSize(size * s);
        e->setStyleSheet("background:#FFFFFF");
        // A QWidget subclass does not paint a style sheet background by itself without this
        // attribute.
        e->setAttribute(Qt::WA_StyledBackground);
        e->setUrl(rig.url(path));
        e->load();
        shown.push_back(e);
        // The caption takes "100x80" out of "/g/100x80.gif" by dropping the first three and last
        // four characters; the box size given is the unscaled one.
        sheet.add(e, QStringLiteral("gif %1 in %2x%3")
                         .arg(path.mid(3).chopped(4))
                         .arg(size.width())
                         .arg(size.height()));
    }
    // The sheet is saved only once each picture is showing, otherwise it would capture empty
    // boxes.
    ASSERT_TRUE(rig.server.waitFor([&] {
        return std::all_of(shown.begin(), shown.end(), [](auto* e) { return e->isShowing(); });
    }));
    EXPECT_TRUE(QFile::exists(sheet.save(QStringLiteral("controls_display_states"))));
}

// Test names may hold only letters, digits and underscores, so the scale cannot be used as it is.
INSTANTIATE_TEST_SUITE_P(Scales, DisplayScreens, ::testing::Values(1.0, 0.75),
                         [](const auto& info) { return info.param < 1 ? "s075" : "s100"; });
