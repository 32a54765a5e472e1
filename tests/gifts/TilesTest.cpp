/*
 * Drives the gift and stamp tiles against a fake web server, then captures screenshots of the
 * panes built from them. The first three tests give tiles catalogue entries, follow the loading
 * through the server's request counts and held replies, and check what a press, a tap or a failed
 * load leaves behind. Clicks come back through event dispatchers, where each listener is
 * registered under an owner object. The screenshot test runs once per scale, and the order of its
 * steps decides what each image shows.
 */
#include "GiftPaneRig.h"

#include "component/CustomCalloutButton.h"
#include "component/GIFVisualElement.h"
#include "event/GiftClickEvent.h"
#include "event/StampClickEvent.h"
#include "fixtures/Screenshot.h"
#include "item/GiftItemRenderer.h"
#include "item/StampItemRenderer.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

namespace {

// Renders the widget into an image through grab, so a colour can be checked without reading the
// real screen.
QColor pixel(QWidget& w, QPoint at) {
    return w.grab().toImage().pixelColor(at);
}

} // namespace

TEST_F(GiftPaneTest, GiftTilesFollowTheCatalogueAndShowTheirGifOnceLoaded) {
    enter();
    make(gift);
    EXPECT_TRUE(gift->tiles().empty());
    // The reply is held so that the tile can be examined while its request is still open. An
    // immediate reply would race with the check that nothing is showing yet.
    auto held = FakeHttpServer::Reply::bytes(gifBytes(QStringLiteral("rose")), "image/gif");
    held.hold = true;
    // The route has to exist before addItem, because adding the entry is what makes the tile ask
    // for the address.
    http.route(QStringLiteral("/slow.gif"), held);
    chat.giftList().addItem(item(QStringLiteral("rose"), QStringLiteral("<b>玫瑰</b>"), 10,
                                 http.url(QStringLiteral("/slow.gif")).toString(), 1));
    // The tile is there as soon as addItem returns, without a wait. The assertion is fatal because
    // the next line takes element 0.
    ASSERT_EQ(gift->tiles().size(), 1u);
    GiftItemRenderer& tile = *gift->tiles()[0];
    // The two states differ: a player exists from the moment the load starts, but it counts as
    // showing only after the GIF has arrived.
    EXPECT_TRUE(tile.gifPlayer->hasPlayer());
    ASSERT_TRUE(http.waitFor([&] { return http.count(QStringLiteral("/slow.gif")) == 1; }));
    EXPECT_FALSE(tile.gifPlayer->isShowing());
    http.releaseHeld();
    ASSERT_TRUE(fixtures::waitUntil([&] { return tile.gifPlayer->isShowing(); }));
    // Markup is plain text.
    EXPECT_EQ(tile.nameText(), QStringLiteral("<b>玫瑰</b>"));
    const auto* name = tile.findChildren<QLabel*>().value(0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);

    // A new entry on the same tile: one player, the old one released first.
    tile.setData(item(QStringLiteral("heart"), QStringLiteral("爱心"), 50, icon("heart"), 1));
    // Right after the change the tile has a player that shows nothing, so the rose picture does
    // not linger under the new name while the heart loads.
    EXPECT_TRUE(tile.gifPlayer->hasPlayer());
    EXPECT_FALSE(tile.gifPlayer->isShowing());
    // Counting the children proves that the previous player has left the tile at once. One merely
    // hidden, or still queued with deleteLater, would make this 2.
    EXPECT_EQ(tile.findChildren<GIFVisualElement*>().size(), 1);
    ASSERT_TRUE(fixtures::waitUntil([&] { return tile.gifPlayer->isShowing(); }));

    // No address, a failing one, a non-web one: no picture, and no request for the last.
    http.route(QStringLiteral("/missing.gif"), FakeHttpServer::Reply::statusOnly(404));
    tile.setData(item(QStringLiteral("x"), QStringLiteral("无图"), 1, QString(), 1));
    EXPECT_FALSE(tile.gifPlayer->hasPlayer());
    tile.setData(item(QStringLiteral("x"), QStringLiteral("坏图"), 1,
                      http.url(QStringLiteral("/missing.gif")).toString(), 1));
    // A logged request does not yet mean that the tile has dealt with the 404, so sync comes
    // before the negative check.
    ASSERT_TRUE(http.waitFor([&] { return http.count(QStringLiteral("/missing.gif")) == 1; }));
    ASSERT_TRUE(http.sync());
    EXPECT_FALSE(tile.gifPlayer->isShowing());
    // Without this the earlier requests for slow.gif and missing.gif would still be in the log,
    // and the check for an empty one could not pass.
    http.clearLog();
    tile.setData(item(QStringLiteral("x"), QStringLiteral("本地"), 1,
                      QStringLiteral("file:///etc/passwd"), 1));
    ASSERT_TRUE(http.sync());
    EXPECT_TRUE(http.requests().isEmpty());
    EXPECT_FALSE(tile.gifPlayer->isShowing());

    // The catalogue emptied: an empty grid.
    chat.giftList().removeAll();
    EXPECT_TRUE(gift->tiles().empty());
}

TEST_F(GiftPaneTest, TilesPublishByKindAndShowThePressedLook) {
    enter();
    int gifts = 0;
    int props = 0;
    QString name;
    // Gifts and props share one dispatcher and are told apart by the event name alone, so a
    // listener on each name shows which way a tile went.
    auto& bus = GiftClickEvent::giftSelectDispatcher();
    bus.listen<GiftClickEvent>(GiftClickEvent::GIFTSELECT_EVENT, &owner, [&](GiftClickEvent& e) {
        ++gifts;
        name = e._gifname;
        EXPECT_EQ(e._Cmd, QStringLiteral("rose"));
        EXPECT_EQ(e._giftprice, 10u);
        EXPECT_EQ(e._Kind, 1u);
        EXPECT_EQ(e.clone()->_gifpath, e._gifpath);
    });
    bus.listen<GiftClickEvent>(GiftClickEvent::UNITSELECT_EVENT, &owner,
                               [&](GiftClickEvent&) { ++props; });
    GiftItemRenderer tile(1);
    tile.setData(item(QStringLiteral("rose"), QStringLiteral("玫瑰"), 10, icon("rose"), 1));
    tile.show();
    // Press and release are sent separately, since the pressed colour can be sampled only between
    // the two.
    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(tile.isPressed());
    // Opaque fill and outline in the pressed colour.
    EXPECT_EQ(pixel(tile, QPoint(0, 0)), PressableTile::PRESSED_COLOR);
    EXPECT_EQ(pixel(tile, QPoint(tile.width() / 2, tile.height() - 2)),
              PressableTile::PRESSED_COLOR);
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(tile.isPressed());
    EXPECT_EQ(gifts, 1);
    EXPECT_EQ(name, QStringLiteral("玫瑰"));

    // Kind 1 was covered by the mouse click above. These three taps together add one prop event
    // and no gift event, so gifts stays at 1 and props ends at 1.
    for (uint32_t kind : {2u, 3u, 0u}) {
        tile.setData(item(QStringLiteral("rose"), QStringLiteral("玫瑰"), 10, icon("rose"), kind));
        tile.tap();
    }
    EXPECT_EQ(gifts, 1);
    EXPECT_EQ(props, 1);
}

TEST_F(GiftPaneTest, StampTilesLoadThroughTheRoomLoaderAndTapTheirStamp) {
    enter();
    // Stays empty until an event arrives, so a missing event is told apart from one with default
    // fields. The copy also outlives the dispatch.
    std::optional<StampClickEvent> got;
    StampClickEvent::stampSelectDispatcher().listen<StampClickEvent>(
        StampClickEvent::STAMPSELECT_EVENT, &owner, [&](StampClickEvent& e) { got = e; });
    StampItemRenderer tile(1);
    EXPECT_EQ(tile.size(), QSize(40, 50));
    // The two texts differ on purpose: the event must carry the last one as its name, not the one
    // in front of the price.
    auto entry =
        std::make_shared<StampInfo>(QString(), http.url(QStringLiteral("/stamp/15.png")).toString(),
                                    15, 2, QStringLiteral("印章"), 500, QStringLiteral("大明星"));
    tile.setData(entry);
    ASSERT_TRUE(fixtures::waitUntil([&] { return !tile.picture().isNull(); }));
    tile.tap();
    ASSERT_TRUE(got);
    // The entry holds type 2 and id 15 as numbers, while the event carries both as text.
    EXPECT_EQ(got->_stampType, QStringLiteral("2"));
    EXPECT_EQ(got->_stampId, QStringLiteral("15"));
    EXPECT_EQ(got->_price, 500u);
    EXPECT_EQ(got->_name, QStringLiteral("大明星"));

    // A failing icon keeps the picture the tile had.
    http.route(QStringLiteral("/stamp/bad.png"), FakeHttpServer::Reply::statusOnly(500));
    const QImage before = tile.picture();
    tile.setData(std::make_shared<StampInfo>(QString(),
                                             http.url(QStringLiteral("/stamp/bad.png")).toString(),
                                             16, 2, QString(), 0, QStringLiteral("坏章")));
    ASSERT_TRUE(http.waitFor([&] { return http.count(QStringLiteral("/stamp/bad.png")) == 1; }));
    ASSERT_TRUE(http.sync());
    EXPECT_EQ(tile.picture(), before);

    // A late answer for an entry the tile no longer shows is dropped.
    auto slow = seal();
    // Holding the answer keeps the request open until the tile has moved on to another entry.
    slow.hold = true;
    http.route(QStringLiteral("/stamp/slow.png"), slow);
    tile.setData(std::make_shared<StampInfo>(QString(),
                                             http.url(QStringLiteral("/stamp/slow.png")).toString(),
                                             17, 2, QString(), 0, QStringLiteral("慢章")));
    // A null entry clears the picture at once, unlike a failing icon, which leaves the old one in
    // place.
    tile.setData(nullptr);
    EXPECT_TRUE(tile.picture().isNull());
    // Makes sure that there is a held answer to release; otherwise the last check would pass
    // without a late answer ever coming.
    ASSERT_TRUE(http.waitFor([&] { return http.count(QStringLiteral("/stamp/slow.png")) == 1; }));
    http.releaseHeld();
    ASSERT_TRUE(http.sync());
    EXPECT_TRUE(tile.picture().isNull());
}

// ---- screens ------------------------------------------------------------------------------

class GiftScreensTest : public GiftPaneTest, public ::testing::WithParamInterface<double> {
protected:
    // Keeps the two runs from writing to the same names: scale 0.75 gives
    // "gifts_pane_ready_800x480", scale 1.0 leaves the name bare.
    QString suffix() const { return GetParam() < 1 ? QStringLiteral("_800x480") : QString(); }
    void shot(QWidget* w, const QString& name) {
        testing_support::saveScreenshot(w, name + suffix());
    }
    // Waits for both the gift and the stamp tiles. A pane without tiles counts as ready, so the
    // catalogues must be filled and the panes made before this is called.
    void waitPictures() {
        fixtures::waitUntil([&] {
            for (auto* t : gift->tiles())
                if (!t->gifPlayer->isShowing())
                    return false;
            for (auto* t : seal_->tiles())
                if (t->picture().isNull())
                    return false;
            return true;
        });
    }
};

TEST_P(GiftScreensTest, Panes) {
    const double s = GetParam();
    enter();
    standardRoom();
    money(8888);
    fillCatalogues();
    makeAll(s);
    waitPictures();
    pickUin(*gift, 100, chat.userList());
    gift->pickCount(7);
    // Lets posted layout and paint work run first, so the shots include the recipient and the
    // count chosen just above.
    QCoreApplication::processEvents();
    shot(gift.get(), QStringLiteral("gifts_pane_ready"));
    shot(prop.get(), QStringLiteral("props_pane_ready"));
    shot(seal_.get(), QStringLiteral("stamps_pane_ready"));

    auto* tile = gift->tiles()[1];
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(4, 4));
    shot(gift.get(), QStringLiteral("gifts_tile_pressed"));
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(400, 400));

    // The drop-downs, open over a host the size of the room screen.
    QWidget host;
    // At scale 0.75 the host is 735 by 480 and the pane sits at 255, 225.
    host.resize(static_cast<int>(980 * s), static_cast<int>(640 * s));
    host.setStyleSheet(QStringLiteral("background:#dfe8f1;"));
    gift->setParent(&host);
    gift->move(static_cast<int>(340 * s), static_cast<int>(300 * s));
    host.show();
    // Changing a widget's parent hides it, so the pane has to be shown again inside the host.
    gift->show();
    gift->toPeople->openDropDown();
    QCoreApplication::processEvents();
    ASSERT_TRUE(gift->toPeople->isDropDownOpen());
    shot(gift->toPeople->dropDown(), QStringLiteral("gifts_recipients_open"));
    gift->toPeople->closeDropDown();
    gift->giftCount->openDropDown();
    QCoreApplication::processEvents();
    shot(gift->giftCount->dropDown(), QStringLiteral("gifts_counts_open"));
    gift->giftCount->closeDropDown();
    // Takes the pane back before the host goes out of scope. A QWidget deletes its children, and
    // this pane already belongs to the smart pointer that the test holds.
    gift->setParent(nullptr);

    // The empty catalogue.
    chat.unitList().removeAll();
    shot(prop.get(), QStringLiteral("props_pane_empty"));
}

INSTANTIATE_TEST_SUITE_P(Scales, GiftScreensTest, ::testing::Values(1.0, 0.75));
