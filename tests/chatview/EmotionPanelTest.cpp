// The emotion picker: its one request, the collected emotions, the page geometry, the gestures
// on the strip and what the pages show, against the fake HTTP server and a hand-run clock.
#include "ChatViewRig.h"

#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "chat/model/ServerAddrInfo.h"
#include "component/CustomCalloutButton.h"
#include "event/EmotionClickEvent.h"
#include "fixtures/FakeRoomServer.h"
#include "fixtures/Screenshot.h"
#include "fixtures/UntrustedTls.h"
#include "item/EmotionImageItem.h"
#include "platform/ui/BusyIndicator.h"
#include "ui/EmotionInnerPanel.h"
#include "ui/EmotionPanel.h"
#include "ui/SendChatLayout.h"
#include "utils/BenchParam.h"
#include "utils/FileHelper.h"
#include "utils/GamePackage.h"

#include <QMouseEvent>
#include <QSslServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace chatview;

namespace {

// Above 2147483647, so an id squeezed into a signed 32-bit number would turn negative. The request
// test expects it written out as 3000000000.
constexpr uint32_t kOwn = 3000000000U;
const QString kApiPath = QStringLiteral("/orvane/emotion_api.php");

// A round face in one of a few colours, as an emotion picture.
QByteArray facePng(int i) {
    static const QColor colours[] = {{0xFF, 0xC8, 0x3D}, {0xFF, 0x8A, 0x65}, {0x81, 0xC7, 0x84},
                                     {0x64, 0xB5, 0xF6}, {0xBA, 0x68, 0xC8}, {0xF0, 0x62, 0x92}};
    // Colours repeat after six faces, but the eye heights and the mouth follow other remainders of
    // i, so faces 0 and 6 share a colour and still differ in the mouth.
    const QColor c = colours[i % 6];
    QImage img(48, 48, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c);
    p.setPen(QPen(c.darker(150), 2));
    p.drawEllipse(QRectF(3, 3, 42, 42));
    p.setBrush(QColor(0x33, 0x22, 0x11));
    p.setPen(Qt::NoPen);
    // The left eye is 7, 6 or 5 high by i % 3, the right one 7 or 5 by i % 2. Face 5 has a left
    // eye of 5 and a right one of 5, face 1 has 6 and 5.
    p.drawEllipse(QRectF(15, 16, 5, 7 - (i % 3)));
    p.drawEllipse(QRectF(28, 16, 5, 7 - (i % 2) * 2));
    p.setPen(QPen(QColor(0x33, 0x22, 0x11), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Faces 3, 7, 11 and so on get an open round mouth. The others get an arc, whose angles Qt
    // counts in sixteenths of a degree: it starts at 200 degrees and sweeps 140, along the bottom
    // of the ellipse, which makes a smile.
    if (i % 4 == 3)
        p.drawEllipse(QRectF(20, 29, 8, 8));
    else
        p.drawArc(QRectF(14, 20 + (i % 4), 20, 16), 200 * 16, 140 * 16);
    // Painting has to be finished before the image is encoded below.
    p.end();
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// {"phiz":[{"images":{...}}, ...]} with the given sets of (key, address).
QByteArray phizAnswer(const std::vector<std::vector<std::pair<QString, QString>>>& sets) {
    Json phiz = Json::array();
    for (const auto& set : sets) {
        // The pairs go in as the caller ordered them. The test of document order depends on that
        // order reaching the written text.
        Json images = Json::object();
        for (const auto& [key, url] : set)
            images[key.toStdString()] = url.toStdString();
        phiz.push_back(Json{{"Flag", 1}, {"images", images}});
    }
    return QByteArray::fromStdString(json::write(Json{{"phiz", phiz}}));
}

// Common ground of the picker tests: a temporary user directory, a picture server, a hand-run
// clock, a session with a known user id and a record of the emotion clicks. Tests either call
// offerApi() and let the panel fetch its list, or hand a list straight to UpdateEmotion(). Members
// are destroyed in reverse order, so the folder outlives the server, whose destructor still lets
// downloads finish. Panels are locals of the tests and so go before the session they point to.
class EmotionPanelTest : public ::testing::Test {
protected:
    EmotionPanelTest() {
        // Has to come before a panel is made, so that downloaded pictures are cached in the
        // temporary folder, where the request test looks for them.
        FileHelper::setUserDirectory(home.path());
        chat.myInfo()._Uin = kOwn;
        // Eighty pictures match the largest number of emotions a panel keeps, so picture(0) to
        // picture(79) all resolve.
        for (int i = 0; i < 80; ++i)
            pictures.http.route(QStringLiteral("/phiz/%1.png").arg(i),
                                FakeHttpServer::Reply::bytes(facePng(i), "image/png"));
        // The probe serves as the listener's owner, the handle by which the destructor takes it
        // off again.
        EmotionClickEvent::dispatcher().listen<EmotionClickEvent>(
            EmotionClickEvent::EMOTION_SELECT, &probe, [this](EmotionClickEvent& e) {
                clicks.push_back({e._emotionId, e._emotionPath});
            });
    }
    ~EmotionPanelTest() override {
        // The dispatcher is reached through a static call and outlives this fixture, while the
        // listener captures this. Left registered, it would write to a dead vector at the next
        // test's click.
        EmotionClickEvent::dispatcher().removeOwner(&probe);
        FileHelper::setUserDirectory({});
    }

    // Call this before the panel is made. The failure test shows that an address offered later
    // starts no request. The request test expects emotionAddr() to equal this URL, so the separate
    // 8080 must not alter it.
    void offerApi() {
        chat.serverAddrInfo()._emotionObject =
            SvrInfoEntry{QStringLiteral("emotionList"), pictures.url(kApiPath), 8080};
    }
    QString picture(int i) const { return pictures.url(QStringLiteral("/phiz/%1.png").arg(i)); }
    // n emotions keyed "k<i>" in one set.
    std::vector<std::pair<QString, QString>> emotions(int n, int from = 0) const {
        // With n = 3 and from = 0 this gives k0, k1 and k2 with pictures 0, 1 and 2. A from of 5
        // would give k5 to k7.
        std::vector<std::pair<QString, QString>> out;
        for (int i = from; i < from + n; ++i)
            out.emplace_back(QStringLiteral("k%1").arg(i), picture(i));
        return out;
    }
    static Json phizOf(const QByteArray& answer) {
        // The parse result is dereferenced without a check, so the answer passed in must be
        // well-formed JSON.
        return json::field(*json::parse(answer), "phiz");
    }

    // A panel of the pop-over's size at scale 1, with these emotions on its pages.
    std::unique_ptr<EmotionPanel> panelWith(int n, QSize size = {310, 270}) {
        // The default 310 x 270 leaves a page of 310 x 250 above the 20 pixel page indicator. The
        // 290 x 230 grid then has a margin of 10 on all sides, the 10 that recurs in the
        // coordinates below.
        auto panel = std::make_unique<EmotionPanel>(nullptr, 1.0, &chat);
        panel->resize(size);
        panel->show();
        // Takes the place of the server's answer, so the pages are there on return, while their
        // pictures may still be loading.
        panel->UpdateEmotion(phizOf(phizAnswer({emotions(n)})));
        return panel;
    }

    QTemporaryDir home;
    PictureServer pictures;
    FakeTime time;
    ktv_Chat chat;
    // Has no behaviour of its own; its address identifies the click listener.
    QObject probe;
    // Pairs of emotion id and path in the order the clicks came. Tests that run several cases on
    // one fixture clear it between them.
    std::vector<std::pair<QString, QString>> clicks;
};

// Sends one mouse event to the strip at a point of the inner panel; the screen point moves with
// it.
void mouse(EmotionInnerPanel& inner, QEvent::Type type, QPoint panelPoint) {
    // The strip slides under the finger, so the point is given in the coordinates of the inner
    // panel, which stays put. With the second page showing, the strip is at x = -310 and the panel
    // point (30, 30) becomes (340, 30) on the strip.
    QWidget* strip = inner.container();
    const QPointF local = strip->mapFrom(&inner, panelPoint);
    // Taken from the inner panel, not the strip: otherwise the strip's own movement would distort
    // the distance dragged on the screen.
    const QPointF global = inner.mapToGlobal(QPointF(panelPoint));
    // Qt reports the buttons still held after the event, so a release carries none. A move has the
    // left button held but no button that caused it.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, local, global, button, buttons, Qt::NoModifier);
    // sendEvent delivers at once, so the event may live on the stack and callers can check the
    // result on the next line.
    QCoreApplication::sendEvent(strip, &e);
}

// The colour at a dot's centre in the page indicator.
QColor dotColour(EmotionInnerPanel& inner, int dot) {
    // Grabbing renders the indicator's present state without waiting for a repaint. The
    // coordinates below address the right pixel as long as one widget unit is one image pixel.
    const QImage img = inner.pager()->grab().toImage();
    const int x = EmotionGeometry::firstDotX(inner.pageWidth(), inner.pageCount()) +
                  dot * EmotionGeometry::DOT_SPACE;
    return img.pixelColor(x, EmotionGeometry::PAGER_HEIGHT / 2);
}

TEST(EmotionGeometry, SizesForEachScale) {
    struct Case {
        double scale;
        int cell, pad, pitch, image, inset;
        double threshold;
    };
    // Sizes are cut to whole pixels: at 0.75 the cell is 37 (from 37.5), the gap 7 (from 7.5) and
    // the pitch their sum, 44. The picture stays 24 wide until the cell is smaller, as at 0.4 with
    // a cell of 20. The inset is half the rest, (37 - 24) / 2 = 6.
    for (const Case& c : {Case{1, 50, 10, 60, 24, 13, 60}, Case{0.5, 25, 5, 30, 24, 0, 30},
                          Case{0.4, 20, 4, 24, 20, 0, 24}, Case{0.75, 37, 7, 44, 24, 6, 45},
                          // A zero factor: empty cells, and a pitch that still divides.
                          Case{0, 0, 0, 1, 0, 0, 0}}) {
        SCOPED_TRACE(c.scale);
        const EmotionGeometry g = EmotionGeometry::forScale(c.scale);
        EXPECT_EQ(g.cell, c.cell);
        EXPECT_EQ(g.pad, c.pad);
        EXPECT_EQ(g.pitch, c.pitch);
        EXPECT_EQ(g.imageWidth, c.image);
        EXPECT_EQ(g.imageHeight, c.image);
        EXPECT_EQ(g.imageSpace, c.inset);
        // The threshold isn't cut to whole pixels with the pitch: at 0.75 it is 60 * 0.75 = 45
        // while the pitch is 44.
        EXPECT_DOUBLE_EQ(g.threshold, c.threshold);
    }
    const EmotionGeometry zero = EmotionGeometry::forScale(0);
    // The pitch of 1 keeps the division defined. The left edge is 147, so x = 250 is column 103:
    // cellAt does not limit its answer to the five columns, and callers must check the range.
    EXPECT_EQ(zero.cellAt({250, 100}, 300, 200), QPoint(250 - 147, 0));
}

TEST(EmotionGeometry, PlacesAtOnePageSize) {
    const EmotionGeometry g = EmotionGeometry::forScale(1);
    // 400 x 300: the grid is 290 x 230.
    EXPECT_EQ(g.startY(300), 35);
    // The grid is five cells of 50 and four gaps of 10 wide, 290 in all, so (400 - 290) / 2 = 55
    // remains on the left.
    EXPECT_EQ(g.left(400), 55);
    // (200 - 230) / 2 = -15: the grid stays centred and overflows equally above and below instead
    // of being pushed to 0.
    EXPECT_EQ(g.startY(200), -15) << "a page smaller than the grid";
    EXPECT_EQ(g.itemPosition(0, 400, 300), QPoint(55 + 13, 35 + 13));
    // Index 7 is column 7 % 5 = 2 and row 7 / 5 = 1. The added 13 is the picture's inset in its
    // cell.
    EXPECT_EQ(g.itemPosition(7, 400, 300), QPoint(55 + 2 * 60 + 13, 35 + 60 + 13));
    EXPECT_EQ(g.itemPosition(19, 400, 300), QPoint(55 + 4 * 60 + 13, 35 + 3 * 60 + 13));
    // Positions are relative to the emotion's own page, so the first emotion of the second page
    // lands where emotion 0 does.
    EXPECT_EQ(g.itemPosition(20, 400, 300), g.itemPosition(0, 400, 300));
    EXPECT_EQ(EmotionGeometry::pageOf(20), 1);
    EXPECT_EQ(EmotionGeometry::pageOf(79), 3);
    // Pages hold 20 and the count rounds up: 21 emotions need two pages, 80 fill exactly four and
    // none need no page.
    EXPECT_EQ(EmotionGeometry::pageCount(21), 2);
    EXPECT_EQ(EmotionGeometry::pageCount(80), 4);
    EXPECT_EQ(EmotionGeometry::pageCount(0), 0);
    // Toward zero: a point just left of the grid is column 0, the gap belongs to the cell before.
    EXPECT_EQ(g.cellAt({50, 40}, 400, 300), QPoint(0, 0));
    // The offset of 55 lies in the gap after the first cell (50 to 59) and still gives 55 / 60 =
    // 0. Downwards, 125 / 60 = 2.
    EXPECT_EQ(g.cellAt({55 + 55, 35 + 125}, 400, 300), QPoint(0, 2));
    EXPECT_EQ(g.cellAt({0, 0}, 400, 300), QPoint(0, 0));
    // -65 / 60 cuts to -1, whereas x = 0 above gives -55 / 60 = 0. A negative column appears only
    // from a full pitch left of the grid.
    EXPECT_EQ(g.cellAt({-10, 0}, 400, 300), QPoint(-1, 0));
    // The row of dots is centred. Four dots have three gaps between them, and 185 is half of 30
    // left of the middle, 200. A single dot sits on the middle itself.
    EXPECT_EQ(EmotionGeometry::firstDotX(400, 4), 185);
    EXPECT_EQ(EmotionGeometry::firstDotX(400, 1), 200);
    EXPECT_EQ(EmotionGeometry::firstDotX(310, 2), 150);
}

TEST_F(EmotionPanelTest, TheRequestIsMadeOnceAtCreationAndFillsThePages) {
    // The address must be in place first, because the panel makes its request when it is created.
    offerApi();
    pictures.http.route(kApiPath, FakeHttpServer::Reply::json(phizAnswer({emotions(45)})));
    auto panel = std::make_unique<EmotionPanel>(nullptr, 1.0, &chat);
    panel->resize(310, 270);
    panel->show();
    ASSERT_TRUE(pictures.http.waitForRequests(1));
    const FakeHttpServer::Request& r = pictures.http.requests().front();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, kApiPath);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.header("Content-Type"), "application/octet-stream");
    // The id must appear as a positive number here, which is why the session uses one beyond the
    // signed 32-bit range.
    EXPECT_EQ(r.queryValue("parameter"), R"({"Tag":"getPhiz","Uin":3000000000,"Type":"gif"})");
    EXPECT_EQ(panel->emotionAddr(), pictures.url(kApiPath));

    EmotionInnerPanel& inner = *panel->innerPanel();
    // 45 emotions at 20 a page make three pages, the last with five. The answer arrives through
    // the event loop, so the pages can't be checked straight away.
    ASSERT_TRUE(fixtures::waitUntil([&] { return inner.pageCount() == 3; }));
    EXPECT_FALSE(panel->isRequesting());
    EXPECT_FALSE(inner.busygroup()->isVisible());
    EXPECT_EQ(inner.pageWidth(), 310);
    EXPECT_EQ(inner.pageHeight(), 250);
    EXPECT_EQ(inner.STARTY(), 10);
    EXPECT_EQ(inner.leftEdge(), 10);
    ASSERT_EQ(inner.emotionArray().size(), 45u);
    EXPECT_EQ(inner.emotionArray()[6]->parentWidget(), inner.page(0));
    // Emotion 6 is column 1, row 1: margin 10, pitch 60 and inset 13 add up to 83 both ways.
    EXPECT_EQ(inner.emotionArray()[6]->geometry(), QRect(10 + 60 + 13, 10 + 60 + 13, 24, 24));
    EXPECT_EQ(inner.emotionArray()[44]->parentWidget(), inner.page(2));
    // Pages lie side by side on the strip, so page 2 starts at 2 * 310 = 620.
    EXPECT_EQ(inner.page(2)->geometry(), QRect(620, 0, 310, 250));
    EXPECT_EQ(inner.pager()->geometry(), QRect(0, 250, 310, 20));
    EXPECT_EQ(inner.masker()->geometry(), QRect(0, 0, 310, 250));
    // Real pictures, at the picture size.
    ASSERT_TRUE(fixtures::waitUntil([&] {
        // Pages are built before their pictures have arrived, hence this second wait.
        return std::all_of(inner.emotionArray().begin(), inner.emotionArray().end(),
                           [](EmotionImageItem* i) { return i->hasPicture(); });
    }));
    // Downloaded once each, and kept in the disk cache.
    EXPECT_EQ(pictures.http.count(QStringLiteral("/phiz/0.png")), 1);
    EXPECT_TRUE(QFile::exists(
        home.filePath(ImageLoadHelper::NATIVE_PATH + ImageLoadHelper::cacheFileName(picture(0)))));

    // The round trip gives a second list request, had one been made, time to reach the log.
    // Without it the count could be read too early.
    pictures.http.sync();
    EXPECT_EQ(pictures.http.count(kApiPath), 1);
}

TEST_F(EmotionPanelTest, NoAddressNoRequest) {
    auto panel = std::make_unique<EmotionPanel>(nullptr, 1.0, &chat);
    panel->resize(310, 270);
    panel->show();
    // The round trip comes back after whatever the panel might have asked, so a count of zero
    // means no request was made rather than none yet.
    ASSERT_TRUE(pictures.http.sync());
    EXPECT_EQ(pictures.http.count(kApiPath), 0);
    EXPECT_FALSE(panel->isRequesting());
    // The busy indicator stands for empty pages, not for a request under way: it shows here
    // although nothing is being fetched.
    EXPECT_TRUE(panel->innerPanel()->busygroup()->isVisible());
    EXPECT_TRUE(panel->innerPanel()->busy()->isVisible());
}

// Each failure leaves the busy indicator up and nothing shown, and nothing asks again: not the
// pop-over opening again, not the session getting the address again.
TEST_F(EmotionPanelTest, FailuresShowNothingAndAreNeverRetried) {
    // Serves the last case alone, where the emotion address is pointed at this server and the
    // request has to fail in the TLS handshake.
    QSslServer tls;
    ASSERT_TRUE(fixtures::listenWithTestCertificate(tls));
    struct Case {
        const char* what;
        FakeHttpServer::Reply reply;
        bool https = false;
    };
    // The third case has a phiz that is an object rather than an array, and must count as no
    // emotions. The TLS case gives an empty reply because its request never gets to the fake
    // server.
    const std::vector<Case> cases = {
        {"empty answer", FakeHttpServer::Reply::bytes("", "text/plain")},
        {"not JSON", FakeHttpServer::Reply::bytes("phiz", "text/plain")},
        {"no phiz array", FakeHttpServer::Reply::json(R"({"phiz":{"images":{"a":"b"}}})")},
        {"no phiz", FakeHttpServer::Reply::json(R"({"Flag":100})")},
        {"I/O error", FakeHttpServer::Reply::statusOnly(500)},
        {"TLS refusal", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts start at zero again for this case; otherwise the check for exactly one request
        // would add up the earlier ones.
        pictures.http.clearLog();
        pictures.http.route(kApiPath, c.reply);
        offerApi();
        // Follows offerApi(), which fills the entry whose address is replaced here.
        if (c.https)
            chat.serverAddrInfo()._emotionObject->addr =
                QStringLiteral("https://127.0.0.1:%1/emotion.php").arg(tls.serverPort());
        // A new bar per case means a new picker and so a new first request.
        SendChatLayout bar(nullptr, 1.0, &chat);
        bar.resize(540, 50);
        // Opening the pop-over is what creates the panel, so its request is already running at the
        // checks below.
        bar.emotionSelect()->openDropDown();
        EmotionPanel* panel = bar.emotionPanel();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->isRequesting());
        ASSERT_TRUE(fixtures::waitUntil([&] { return !panel->isRequesting(); }, 5000));
        EXPECT_EQ(panel->innerPanel()->pageCount(), 0);
        EXPECT_TRUE(panel->emotionArray().empty());
        EXPECT_TRUE(panel->innerPanel()->busygroup()->isVisible());

        bar.emotionSelect()->closeDropDown();
        // From here on both the address and the answer are good. A retry would therefore succeed
        // and show up as a page or a second request.
        pictures.http.route(kApiPath, FakeHttpServer::Reply::json(phizAnswer({emotions(3)})));
        offerApi();
        bar.emotionSelect()->openDropDown();
        EXPECT_EQ(bar.emotionPanel(), panel);
        EXPECT_FALSE(panel->isRequesting());
        pictures.http.sync();
        // One request is the failed first one. For the TLS case it is zero, as that attempt went
        // to the other server.
        EXPECT_EQ(pictures.http.count(kApiPath), c.https ? 0 : 1);
        EXPECT_EQ(panel->innerPanel()->pageCount(), 0);
        bar.emotionSelect()->closeDropDown();
    }
}

TEST_F(EmotionPanelTest, ReopeningKeepsThePagesAndTheCurrentPage) {
    offerApi();
    pictures.http.route(kApiPath, FakeHttpServer::Reply::json(phizAnswer({emotions(45)})));
    SendChatLayout bar(nullptr, 1.0, &chat);
    bar.resize(540, 50);
    EXPECT_FALSE(bar.emotionPanel()) << "made when its pop-over first opens";
    bar.emotionSelect()->openDropDown();
    EmotionPanel* panel = bar.emotionPanel();
    ASSERT_TRUE(panel);
    EmotionInnerPanel& inner = *panel->innerPanel();
    ASSERT_TRUE(fixtures::waitUntil([&] { return inner.pageCount() == 3; }));
    const QPoint at(150, 120);
    mouse(inner, QEvent::MouseButtonPress, at);
    // 90 pixels is past the threshold of 60, so this drag turns to the second page. The clock step
    // then runs two 16 ms frames before the release.
    mouse(inner, QEvent::MouseMove, at - QPoint(90, 0));
    time.advance(32);
    mouse(inner, QEvent::MouseButtonRelease, at - QPoint(90, 0));
    ASSERT_EQ(inner.currentFlag(), 1);
    bar.emotionSelect()->closeDropDown();
    bar.emotionSelect()->openDropDown();
    EXPECT_EQ(bar.emotionPanel(), panel);
    EXPECT_EQ(&inner, panel->innerPanel());
    EXPECT_EQ(inner.currentFlag(), 1);
    EXPECT_EQ(inner.pageCount(), 3);
    pictures.http.sync();
    // Still one request after two openings: the second one shows the panel that was made by the
    // first.
    EXPECT_EQ(pictures.http.count(kApiPath), 1);

    // Releasing the bar releases the picker.
    bar.release();
    EXPECT_TRUE(inner.isReleased());
}

TEST_F(EmotionPanelTest, CollectsUpToEightyInDocumentOrder) {
    struct Case {
        const char* what;
        QByteArray answer;
        int emotions, pages;
        std::vector<int> perPage;
    };
    // Keys that sort the other way round: document order must win.
    std::vector<std::pair<QString, QString>> first, second;
    // The first set runs from z99 to z50 with pictures 0 to 49, the second from a99 to a50 with
    // pictures 79 down to 50 and then from 79 again. Sorting by key would reverse each set and be
    // noticed.
    for (int i = 0; i < 50; ++i) {
        first.emplace_back(QStringLiteral("z%1").arg(99 - i), picture(i));
        second.emplace_back(QStringLiteral("a%1").arg(99 - i), picture(79 - (i % 30)));
    }
    const QByteArray twoFifty = phizAnswer({first, second});
    // Two sets of 50 are cut at 80, so the second gives just its first 30. In the mixed case the
    // entry without images and the one whose images are an empty array add nothing, which leaves a
    // single emotion.
    const std::vector<Case> cases = {
        {"two sets of 50", twoFifty, 80, 4, {20, 20, 20, 20}},
        {"21", phizAnswer({emotions(21)}), 21, 2, {20, 1}},
        {"a set without images",
         R"({"phiz":[{"Flag":1},{"images":{"x":"http://127.0.0.1:1/x.png"}},{"images":[]}]})",
         1,
         1,
         {1}},
        {"empty phiz", R"({"phiz":[]})", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto panel = std::make_unique<EmotionPanel>(nullptr, 1.0, &chat);
        panel->resize(310, 270);
        panel->show();
        panel->UpdateEmotion(phizOf(c.answer));
        EmotionInnerPanel& inner = *panel->innerPanel();
        EXPECT_EQ(int(panel->emotionArray().size()), c.emotions);
        EXPECT_EQ(inner.imageArray(), panel->emotionArray());
        ASSERT_EQ(inner.pageCount(), c.pages);
        for (int p = 0; p < c.pages; ++p)
            EXPECT_EQ(inner.page(p)->findChildren<EmotionImageItem*>().size(),
                      size_t(c.perPage[size_t(p)]));
        EXPECT_EQ(inner.busygroup()->isVisible(), c.emotions == 0);
        // The page indicator stays visible even for the empty list, unlike the busy indicator,
        // which gives way to emotions.
        EXPECT_TRUE(inner.pager()->isVisible());
    }
    auto panel = std::make_unique<EmotionPanel>(nullptr, 1.0, &chat);
    panel->UpdateEmotion(phizOf(twoFifty));
    const auto& got = panel->emotionArray();
    // Stops the test on a wrong size, since the indexes below would otherwise read past the end.
    ASSERT_EQ(got.size(), 80u);
    EXPECT_EQ(got[0], (EmotionEntry{"z99", picture(0)}));
    EXPECT_EQ(got[49], (EmotionEntry{"z50", picture(49)}));
    EXPECT_EQ(got[50], (EmotionEntry{"a99", picture(79)}));
    // Index 79 is entry 29 of the second set: key 99 - 29 = 70 and picture 79 - 29 = 50.
    EXPECT_EQ(got[79], (EmotionEntry{"a70", picture(50)}));
}

TEST_F(EmotionPanelTest, TheLastPageAndAnEmptyStrip) {
    // 21: the second page holds one emotion, at column 0, row 0.
    auto panel = panelWith(21);
    EmotionInnerPanel& inner = *panel->innerPanel();
    EmotionImageItem* last = inner.emotionArray().back();
    EXPECT_EQ(last->parentWidget(), inner.page(1));
    // Measured from its own page, so the margin and inset are the same as for emotion 0.
    EXPECT_EQ(last->pos(), QPoint(10 + 13, 10 + 13));
    EXPECT_EQ(dotColour(inner, 0), inner.statusCurrentColor);
    EXPECT_EQ(dotColour(inner, 1), inner.statusNormalColor);

    // An empty set: a strip without dots, the busy indicator up, touches do nothing.
    auto empty = panelWith(0);
    EmotionInnerPanel& none = *empty->innerPanel();
    const QImage strip = none.pager()->grab().toImage();
    // A step of 3 can't jump over a mark three or more pixels wide, so a dot would be hit.
    for (int x = 0; x < strip.width(); x += 3)
        ASSERT_EQ(strip.pixelColor(x, EmotionGeometry::PAGER_HEIGHT / 2), none.statusBarBgColor)
            << x;
    mouse(none, QEvent::MouseButtonPress, {40, 40});
    EXPECT_FALSE(none.isMouseDown());
    mouse(none, QEvent::MouseButtonRelease, {40, 40});
    // Leaves room for a click that might come with a later frame before the list is found empty.
    time.advance(50);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(none.busygroup()->isVisible());
}

// One table of presses, moves and releases on the first page of three (45 emotions), each from
// a fresh panel; "gif" stands twice in emotion 6's address.
TEST_F(EmotionPanelTest, Gestures) {
    // The click is expected to carry the address with "gif" replaced by this extension wherever it
    // occurs, in folder, file name or query.
    const QString ext = gamepackage::moduleFileExtension();
    const QPoint cell6(10 + 60 + 25, 10 + 60 + 25); // centre of column 1, row 1
    struct Step {
        QEvent::Type type;
        QPoint at;
        int ticks = 0; // 16 ms frames after the event
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int clicks;
        int page;
    };
    const auto P = QEvent::MouseButtonPress;
    const auto M = QEvent::MouseMove;
    const auto R = QEvent::MouseButtonRelease;
    const QPoint cell9(10 + 4 * 60 + 25, 10 + 60 + 25); // column 4, row 1
    // Taps and swipes have separate limits. A release less than a cell (50) from the press is a
    // tap: 49 clicks, 50 does not. A page turns beyond 60: 61 is enough, exactly 60 springs back.
    // The press at (9, 9) is one pixel outside the grid, but -1 / 60 cuts to column and row 0. In
    // the last case y = 260 is below the 250 high strip, and coming back to the pressed point no
    // longer makes a tap.
    const std::vector<Case> cases = {
        {"a tap", {{P, cell6}, {R, cell6 + QPoint(10, -12), 1}}, 1, 0},
        {"a short drag is still a tap",
         {{P, cell6}, {M, cell6 + QPoint(30, 0), 2}, {R, cell6 + QPoint(49, 0), 1}},
         1,
         0},
        {"a cell away across", {{P, cell6}, {R, cell6 + QPoint(50, 0), 1}}, 0, 0},
        {"a cell away down", {{P, cell6}, {R, cell6 + QPoint(0, -50), 1}}, 0, 0},
        {"a press left of the grid", {{P, {9, 9}}, {R, {9, 9}, 1}}, 1, 0},
        {"a left swipe",
         {{P, cell9},
          {M, cell9 - QPoint(61, 0), 1},
          {M, cell9 - QPoint(150, 0), 3},
          {M, cell9 - QPoint(250, 0), 3},
          {R, cell9 - QPoint(250, 0), 2}},
         0,
         1},
        {"a short swipe springs back",
         {{P, cell9}, {M, cell9 - QPoint(60, 0), 3}, {R, cell9 - QPoint(60, 0), 2}},
         0,
         0},
        {"a right swipe on the first page",
         {{P, cell6}, {M, cell6 + QPoint(100, 0), 3}, {R, cell6 + QPoint(100, 0), 2}},
         0,
         0},
        {"out of the strip", {{P, cell6}, {M, {cell6.x(), 260}}, {R, cell6, 2}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        auto panel = std::make_unique<EmotionPanel>(nullptr, 1.0, &chat);
        panel->resize(310, 270);
        panel->show();
        std::vector<std::pair<QString, QString>> set = emotions(45);
        set[6].second = pictures.url(QStringLiteral("/gif/a.gif"));
        // Emotion 0 is the one hit by the press at (9, 9). Its "gif" stands in the query, so this
        // checks that the replacement isn't limited to the file name.
        set[0].second = pictures.url(QStringLiteral("/phiz/0.png?gif"));
        panel->UpdateEmotion(phizOf(phizAnswer({set})));
        EmotionInnerPanel& inner = *panel->innerPanel();
        for (const Step& s : c.steps) {
            mouse(inner, s.type, s.at);
            if (s.type == P) {
                EXPECT_TRUE(inner.isMouseDown());
                EXPECT_TRUE(inner.spriteBtn()->isVisible());
                EXPECT_EQ(inner.spriteBtn()->parentWidget(), inner.page(0));
            }
            // Steps with ticks of 0 leave the clock alone, so the next event comes within the same
            // frame.
            time.advance(16 * s.ticks);
        }
        EXPECT_FALSE(inner.spriteBtn()->isVisible());
        EXPECT_FALSE(inner.isFollowing()) << "the frame check ends with the settle";
        EXPECT_EQ(inner.currentFlag(), c.page);
        // A release starts the settling movement even after a plain tap, where it ends at the
        // place the strip already had.
        ASSERT_TRUE(inner.settleTween());
        EXPECT_EQ(inner.settleTween()->duration(), 100);
        EXPECT_EQ(inner.settleTween()->endValue().toPoint(), QPoint(-310 * c.page, 0));
        // Puts the animation at its end at once, so the final position can be checked without
        // waiting in real time.
        inner.settleTween()->setCurrentTime(100);
        EXPECT_EQ(inner.container()->pos(), QPoint(-310 * c.page, 0));
        EXPECT_EQ(dotColour(inner, c.page), inner.statusCurrentColor);
        // Works as the other dot because the cases end on page 0 or 1.
        EXPECT_EQ(dotColour(inner, 1 - c.page), inner.statusNormalColor);
        ASSERT_EQ(int(clicks.size()), c.clicks);
        if (c.clicks) {
            const bool corner = c.steps.front().at == QPoint(9, 9);
            EXPECT_TRUE(inner.isClick());
            // The emotion's own key, k0 or k6, does not travel with the click. The id is "e" for
            // both, so the path is what tells the pictures apart.
            EXPECT_EQ(clicks[0].first, "e");
            EXPECT_EQ(clicks[0].second, corner ? pictures.url("/phiz/0.png?" + ext)
                                               : pictures.url("/" + ext + "/a." + ext));
        }
    }
}

TEST_F(EmotionPanelTest, SwipesTurnOnePageAPressAndSpringBackAtTheEnds) {
    auto panel = panelWith(45);
    EmotionInnerPanel& inner = *panel->innerPanel();
    // Left swipes start at the right, right ones at the left, so the finger stays on the page.
    auto swipe = [&](int dx) {
        // With dx = -70 the finger goes from 280 over 210 and 140 to 70, with dx = 80 from 30 up
        // to 270, so both stay inside the 310 wide page.
        const QPoint at(dx < 0 ? 280 : 30, 120);
        mouse(inner, QEvent::MouseButtonPress, at);
        mouse(inner, QEvent::MouseMove, at + QPoint(dx, 0));
        time.advance(16);
        const int turned = inner.currentFlag();
        // The finger still down: more movement changes nothing.
        mouse(inner, QEvent::MouseMove, at + QPoint(2 * dx, 0));
        // By now the finger has gone well past a second threshold. One press may still turn one
        // page at most, and the next page needs a new press.
        time.advance(16);
        mouse(inner, QEvent::MouseMove, at + QPoint(3 * dx, 0));
        time.advance(64);
        EXPECT_EQ(inner.currentFlag(), turned);
        mouse(inner, QEvent::MouseButtonRelease, at + QPoint(3 * dx, 0));
        time.advance(32);
        inner.settleTween()->setCurrentTime(100);
        return inner.currentFlag();
    };
    EXPECT_EQ(swipe(-70), 1);
    EXPECT_TRUE(clicks.empty()) << clicks.size();
    // The strip follows the finger; a cell's width is no tap, yet short of the threshold.
    mouse(inner, QEvent::MouseButtonPress, {280, 120});
    mouse(inner, QEvent::MouseMove, {225, 120});
    // The strip moves pixel by pixel with the finger, from the resting place of page 1. At 55 the
    // drag is too long for a tap (50) and too short for a turn (60).
    EXPECT_EQ(inner.container()->x(), -310 - 55);
    mouse(inner, QEvent::MouseButtonRelease, {225, 120});
    time.advance(32);
    inner.settleTween()->setCurrentTime(100);
    EXPECT_EQ(inner.currentFlag(), 1);
    EXPECT_EQ(swipe(-70), 2);
    EXPECT_EQ(swipe(-70), 2) << "a left swipe on the last page springs back";
    // No further than one page past the end.
    inner.onPress({280, 120}, {1000, 500});
    // Calls the handlers directly, because 900 pixels of screen movement don't fit in the panel.
    // From -620 the strip would reach -1520, but it is held at -930, one page beyond the last.
    inner.onMove({}, {100, 500});
    EXPECT_EQ(inner.container()->x(), -3 * 310);
    inner.onRelease({}, {100, 500});
    time.advance(32);
    inner.settleTween()->setCurrentTime(100);
    EXPECT_EQ(inner.currentFlag(), 2);
    EXPECT_EQ(swipe(80), 1);
    EXPECT_EQ(swipe(80), 0);
    inner.onPress({30, 120}, {100, 500});
    inner.onMove({}, {1000, 500});
    // The same limit at the other end: 900 to the right is held at 310, one empty page before the
    // first.
    EXPECT_EQ(inner.container()->x(), 310);
    inner.onRelease({}, {1000, 500});
    time.advance(32);
    inner.settleTween()->setCurrentTime(100);
    EXPECT_EQ(inner.currentFlag(), 0);
    EXPECT_EQ(inner.container()->pos(), QPoint(0, 0));
    EXPECT_TRUE(clicks.empty());

    // On the last page of 21, only the one filled cell highlights and taps.
    auto short21 = panelWith(21);
    // 21 emotions leave a single one on the second page, and the 70 pixel swipe below goes there.
    EmotionInnerPanel& two = *short21->innerPanel();
    mouse(two, QEvent::MouseButtonPress, {280, 120});
    mouse(two, QEvent::MouseMove, {210, 120});
    time.advance(32);
    mouse(two, QEvent::MouseButtonRelease, {210, 120});
    ASSERT_EQ(two.currentFlag(), 1);
    two.settleTween()->setCurrentTime(100);
    // These are column 1 row 0, column 0 row 1 and column 4 row 3, places inside the grid that
    // have no emotion on this page.
    for (const QPoint p : {QPoint(80, 20), QPoint(20, 80), QPoint(290, 230)}) {
        mouse(two, QEvent::MouseButtonPress, p);
        EXPECT_FALSE(two.spriteBtn()->isVisible());
        mouse(two, QEvent::MouseButtonRelease, p);
    }
    EXPECT_TRUE(clicks.empty());
    mouse(two, QEvent::MouseButtonPress, {30, 30});
    EXPECT_TRUE(two.spriteBtn()->isVisible());
    EXPECT_EQ(two.spriteBtn()->parentWidget(), two.page(1));
    // The highlight covers the whole 50 pixel cell from the grid margin, not just the 24 pixel
    // picture inside it.
    EXPECT_EQ(two.spriteBtn()->geometry(), QRect(10, 10, 50, 50));
    mouse(two, QEvent::MouseButtonRelease, {30, 30});
    ASSERT_EQ(clicks.size(), 1u);
    // The page counts in: page 1, cell 0 is emotion 1 * 20 + 0 = 20. The click is sent during the
    // release itself, so no clock step is needed.
    EXPECT_EQ(clicks[0].second, picture(20));
}

TEST_F(EmotionPanelTest, AFailedPictureLeavesItsCellEmptyButTappable) {
    offerApi();
    auto set = emotions(3);
    set[1].second = pictures.url(QStringLiteral("/phiz/missing.png"));
    pictures.http.route(kApiPath, FakeHttpServer::Reply::json(phizAnswer({set})));
    auto panel = std::make_unique<EmotionPanel>(nullptr, 1.0, &chat);
    panel->resize(310, 270);
    panel->show();
    EmotionInnerPanel& inner = *panel->innerPanel();
    ASSERT_TRUE(fixtures::waitUntil([&] {
        return inner.pageCount() == 1 && inner.emotionArray()[0]->hasPicture() &&
               inner.emotionArray()[2]->hasPicture();
    }));
    ASSERT_TRUE(pictures.http.waitFor(
        [&] { return pictures.http.count(QStringLiteral("/phiz/missing.png")) == 1; }));
    // The round trip queues behind the picture request, so that one has been answered before the
    // item is checked for staying empty.
    pictures.http.sync();
    EXPECT_FALSE(inner.emotionArray()[1]->hasPicture());
    // The empty cell shows the page's background.
    const QImage page = inner.page(0)->grab().toImage();
    EXPECT_EQ(page.pixelColor(inner.emotionArray()[1]->geometry().center()), inner.backgroundColor);
    // Guards the check above: a loaded face covers its centre, so the comparison can tell a
    // picture from an empty cell.
    EXPECT_NE(page.pixelColor(inner.emotionArray()[0]->geometry().center()), inner.backgroundColor);
    const QPoint cell1(10 + 60 + 25, 10 + 25);
    mouse(inner, QEvent::MouseButtonPress, cell1);
    mouse(inner, QEvent::MouseButtonRelease, cell1);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].second, set[1].second);
}

TEST_F(EmotionPanelTest, ReleaseTakesThePagesDown) {
    auto panel = panelWith(45);
    EmotionInnerPanel& inner = *panel->innerPanel();
    // QPointer turns null when its object is deleted, which shows what release() destroys. The
    // items go at once, without an event loop pass, while the page widget itself stays and is
    // merely emptied.
    QPointer<EmotionImageItem> item = inner.emotionArray()[0];
    QPointer<QWidget> page = inner.page(0);
    panel->release();
    EXPECT_TRUE(item.isNull());
    EXPECT_TRUE(inner.emotionArray().empty());
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page->findChildren<QWidget*>().isEmpty());
    const QPoint cell(35, 35);
    mouse(inner, QEvent::MouseButtonPress, cell);
    EXPECT_FALSE(inner.isMouseDown());
    mouse(inner, QEvent::MouseButtonRelease, cell);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(inner.container()->isVisible());
    EXPECT_FALSE(inner.pager()->isVisible());
    EXPECT_FALSE(inner.busygroup()->isVisible());
    // Nothing drawn: the panel is clear.
    QImage shown(inner.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared for the alpha checks to mean
    // anything.
    shown.fill(Qt::transparent);
    // DrawChildren alone leaves out the panel's own background, so a pixel with alpha would come
    // from a child still being drawn. The two points lie in the first cell and in the page
    // indicator.
    inner.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(shown.pixelColor(35, 35).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(150, 260).alpha(), 0);
}

TEST_F(EmotionPanelTest, Screens) {
    offerApi();
    pictures.http.route(kApiPath, FakeHttpServer::Reply::json(phizAnswer({emotions(45)})));
    for (const QSize size : {QSize(980, 640), QSize(800, 480)}) {
        const QString suffix = size.width() == 800 ? "_800x480" : "";
        const double scale = BenchParam::getUIScale(size.width(), size.height());
        // The busy state: no address yet.
        const auto addr = chat.serverAddrInfo()._emotionObject;
        // Without an address the new picker makes no request and stays in its busy state for as
        // long as the screenshot takes. The entry was copied first so that it can be put back.
        chat.serverAddrInfo()._emotionObject.reset();
        {
            SendChatLayout bar(nullptr, scale, &chat);
            bar.resize(size.width() * 45 / 100, int(50 * scale));
            bar.emotionSelect()->openDropDown();
            bar.emotionPanel()->innerPanel()->busy()->setStill(true);
            // Runs the event loop briefly so that pending layout and paint work is done before the
            // picture is taken.
            QTest::qWait(5);
            testing_support::saveScreenshot(bar.emotionSelect()->dropDown(),
                                            "emotion_picker_busy" + suffix);
        }
        // Must come before the second bar opens its picker, which reads the address as it is
        // created.
        chat.serverAddrInfo()._emotionObject = addr;
        SendChatLayout bar(nullptr, scale, &chat);
        bar.resize(size.width() * 45 / 100, int(50 * scale));
        bar.emotionSelect()->openDropDown();
        EmotionInnerPanel& inner = *bar.emotionPanel()->innerPanel();
        ASSERT_TRUE(fixtures::waitUntil([&] {
            return inner.pageCount() == 3 &&
                   std::all_of(inner.emotionArray().begin(), inner.emotionArray().end(),
                               [](EmotionImageItem* i) { return i->hasPicture(); });
        }));
        const EmotionGeometry& g = inner.emotionGeometry();
        // The centre of column 2, row 1 is worked out from the panel's own geometry, because
        // margins and pitch change with the scale of the two window sizes.
        const QPoint cell7 = QPoint(inner.leftEdge() + 2 * g.pitch, inner.STARTY() + g.pitch) +
                             QPoint(g.cell / 2, g.cell / 2);
        mouse(inner, QEvent::MouseButtonPress, cell7);
        ASSERT_TRUE(inner.spriteBtn()->isVisible());
        QTest::qWait(5);
        testing_support::saveScreenshot(bar.emotionSelect()->dropDown(),
                                        "emotion_picker_page1" + suffix);
        // The release follows the screenshot so that the pressed cell's highlight is in the
        // picture, and it ends the gesture before the pop-over closes.
        mouse(inner, QEvent::MouseButtonRelease, cell7);
        bar.emotionSelect()->closeDropDown();
    }
}

} // namespace
