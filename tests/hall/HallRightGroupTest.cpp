/*
 * Runs a HallRightGroup against a fake HTTP server and a clock moved by hand, and checks which
 * room lists it asks for and what it shows. A test calls start() to get past the first fill,
 * routes its replies, then sends a HallItemSelectEvent through select() and waits for the answer.
 * pull() asks for the next page. Routes have to stand before the event that needs them, and
 * start() before select(), since the grid hears selections after its first fill. The grid also
 * mirrors its page, title and list into ktv_Chat's hallInfoObject(), which the tests read or fill
 * directly.
 */
#include "ui/HallRightGroup.h"
#include "HallFixture.h"
#include "event/HallIOErrorEvent.h"
#include "event/HallItemSelectEvent.h"
#include "event/RoomLoginEvent.h"
#include "item/HallRightGroupInnerClass0.h"
#include "utils/ImageLoadHelper.h"
#include "utils/LocalDataHelper.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace hall_test {
namespace {

class GridTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        grid = std::make_unique<HallRightGroup>();
        grid->resize(780, 590);
        grid->setVisible(true);
        HallIOErrorEvent::dispatcher().addEventListener(HallIOErrorEvent::IOError, &owner,
                                                        [this](Event&) { ++errors; });
        // One wildcard route answers each picture address below this path with the same plain
        // JPEG, so tiles get a cover without a route per room.
        server.route(QStringLiteral("/orvane/pic/*"),
                     FakeHttpServer::Reply::bytes(jpeg(QColor(0x5b, 0x6c, 0xf0)), "image/jpeg"));
    }
    void TearDown() override {
        grid.reset();
        // The listener captures this, so it is taken off the shared dispatcher before the
        // fixture's members go away.
        HallIOErrorEvent::dispatcher().removeOwner(&owner);
        HallTest::TearDown();
    }

    // With local set the event stands for the favourites, which need no server; otherwise id is
    // the sortID of the category to request.
    void select(uint32_t id, bool local, bool init = false) {
        HallItemSelectEvent e(HallItemSelectEvent::HALLITEMSELECT_EVENT, id,
                              local ? QStringLiteral("我的收藏") : QStringLiteral("x"), local,
                              init);
        HallItemSelectEvent::hallItemSelectDispatcher().dispatchEvent(e);
    }
    // The first fill, with the grid listening afterwards.
    void start() {
        grid->show();
        // The first fill is due exactly 200 ms after show(): a test below sees no request at 199
        // ms and gets one after 1 ms more.
        time.advance(200);
    }
    // A press and release on the grid while it is at its end.
    void pull() {
        QWidget* vp = grid->scroller()->viewport();
        // The bar has to stand at its maximum before the press, because a pull at the end is what
        // asks for the next page.
        grid->scroller()->verticalScrollBar()->setValue(
            grid->scroller()->verticalScrollBar()->maximum());
        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
    }
    std::vector<uint32_t> shownIds() const {
        std::vector<uint32_t> out;
        for (const auto& r : grid->rooms().items())
            out.push_back(r->_id);
        return out;
    }
    // Gives false on a timeout, so callers wrap it in ASSERT_TRUE. Tests wait for the new rooms
    // and then for this, so that the next pull() does not meet a request still running.
    bool waitIdle() {
        return server.waitFor([&] { return !grid->isRequestRunning(); });
    }

    std::unique_ptr<HallRightGroup> grid;
    QObject owner;
    int errors = 0;
};

TEST_F(GridTest, NoSiteMeansNoRequestAtTheFirstFill) {
    start();
    // The clock has passed the first fill, so settle() leaves time for an unwanted request to
    // reach the server before the log is checked.
    settle();
    EXPECT_TRUE(records(kRooms).empty());
    EXPECT_EQ(grid->rooms().length(), 0);
}

TEST_F(GridTest, KnownRegionLoadsItsFirstListAndPagesOnWithSortZero) {
    ktv_Chat::getInstance().siteInfo()._region_id = 42;
    // The first list is asked for by region and without a page number. Later pages go by sortID 0
    // and a page. Rooms 1 to 10 and then 11 to 12 make the lengths 10 and 12 awaited below.
    rooms(R"({"Tag":"RoomsList","region_id":42,"num":10})", roomPage(1, 10, 1, 2, "热门推荐"));
    rooms(R"({"Tag":"RoomsList","sortID":0,"page":2,"num":10})", roomPage(11, 12, 2, 2));
    grid->show();
    time.advance(199);
    settle(50);
    EXPECT_TRUE(records(kRooms).empty());
    time.advance(1);
    ASSERT_TRUE(server.waitFor([&] { return grid->rooms().length() == 10; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(records(kRooms)[0], value(R"({"Tag":"RoomsList","region_id":42,"num":10})"));
    EXPECT_EQ(grid->title(), QString("热门推荐"));
    EXPECT_TRUE(grid->isScrollEnabled());
    EXPECT_FALSE(grid->isStatusShown());
    pull();
    ASSERT_TRUE(server.waitFor([&] { return grid->rooms().length() == 12; }));
    EXPECT_EQ(records(kRooms)[1], value(R"({"Tag":"RoomsList","sortID":0,"page":2,"num":10})"));
    // A page without a title keeps the one shown.
    EXPECT_EQ(grid->title(), QString("热门推荐"));
    EXPECT_EQ(ktv_Chat::getInstance().hallInfoObject()._currentTitle.get(), QString("热门推荐"));
}

TEST_F(GridTest, CategoryPagesUntilTheLastPageAndThenAsksNothing) {
    start();
    rooms(R"({"Tag":"RoomsList","sortID":101,"page":1,"num":10})", roomPage(1, 10, 1, 3));
    rooms(R"({"Tag":"RoomsList","sortID":101,"page":2,"num":10})", roomPage(11, 20, 2, 3));
    // Page 3 repeats rooms already shown and one without a number.
    rooms(R"({"Tag":"RoomsList","sortID":101,"page":3,"num":10})",
          R"({"Data":{"room_list":[{"id":5},{"id":0},{"id":"abc"}],"curPage":3,"lastPage":3}})");
    select(101, false);
    EXPECT_TRUE(grid->isStatusShown());
    EXPECT_EQ(grid->statusText(), HallRightGroup::kLoadingText);
    EXPECT_FALSE(grid->isScrollEnabled());
    ASSERT_TRUE(server.waitFor([&] { return grid->rooms().length() == 10; }));
    ASSERT_TRUE(waitIdle());
    pull();
    ASSERT_TRUE(server.waitFor([&] { return grid->rooms().length() == 20; }));
    ASSERT_TRUE(waitIdle());
    pull();
    // This waits for the page number, not the length: id 5 is a duplicate, and 0 and "abc" give no
    // usable number, so the list stays at 20 while the page moves to 3.
    ASSERT_TRUE(server.waitFor([&] { return grid->curPage() == 3; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(grid->rooms().length(), 20);
    EXPECT_EQ(ktv_Chat::getInstance().hallInfoObject()._curPage, 3u);
    EXPECT_EQ(ktv_Chat::getInstance().hallInfoObject().roomArray<RoomObject>()->length(), 20);
    pull();
    // Page 3 equals lastPage, so this pull must send nothing and the log stays at three requests.
    settle();
    EXPECT_EQ(records(kRooms).size(), 3u);

    // Another category starts again at page 1 and empties the grid at once.
    rooms(R"({"Tag":"RoomsList","sortID":7,"page":1,"num":10})", roomPage(30, 31, 1, 1));
    select(7, false);
    // Checked before any wait: the old rooms go during the dispatch itself, not when the answer
    // comes.
    EXPECT_EQ(grid->rooms().length(), 0);
    ASSERT_TRUE(server.waitFor([&] { return grid->rooms().length() == 2; }));
}

TEST_F(GridTest, FavouritesShowTheSixNewestRecentRoomsAndNeverPage) {
    // Each added room goes to the front, so the store reads 7, 6, 5 down to 1. The favourites show
    // the first six, and room 1 drops out.
    for (uint32_t id = 1; id <= 7; ++id)
        LocalDataHelper::addRecentRoom(RoomObject(1, {}, {}, {}, id, 9, "r").toRecord());
    start();
    HallObject& hall = ktv_Chat::getInstance().hallInfoObject();
    auto kept = std::make_shared<ObservableList<RoomObject>>();
    kept->addItem(std::make_shared<RoomObject>(0, "", "", "", 55));
    // A one-room list is put in place as the kept category list. Its length is still 1 after the
    // favourites are shown, so they must not overwrite what a return to the hall restores.
    hall.setRoomArray(kept);
    select(0, true);
    EXPECT_EQ(shownIds(), (std::vector<uint32_t>{7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(grid->title(), HallRightGroup::kFavouritesTitle);
    EXPECT_EQ(hall._currentTitle.get(), HallRightGroup::kFavouritesTitle);
    EXPECT_EQ(hall.roomArray<RoomObject>()->length(), 1);
    EXPECT_FALSE(grid->isStatusShown());
    pull();
    settle();
    EXPECT_TRUE(records(kRooms).empty());
}

TEST_F(GridTest, ComingBackRestoresTheKeptListWithoutARequestOrAPictureDownload) {
    start();
    rooms(R"({"Tag":"RoomsList","sortID":101,"page":1,"num":10})", roomPage(1, 3, 1, 2, "新人"));
    select(101, false);
    ASSERT_TRUE(server.waitFor([&] { return grid->rooms().length() == 3; }));
    // The covers must have arrived before the grid is destroyed, otherwise there would be no disk
    // copy for the second grid to use.
    ASSERT_TRUE(server.waitFor([&] {
        const auto t = grid->tiles();
        return std::all_of(t.begin(), t.end(), [](auto* x) { return x->hasCover(); });
    }));
    // The grid goes first, then the shared hall context with its loaders, so the second grid
    // cannot take covers from memory. Clearing the log makes the final check count the second
    // grid's requests alone.
    grid.reset();
    HallContext::dispose();
    server.clearLog();

    grid = std::make_unique<HallRightGroup>();
    grid->resize(780, 590);
    grid->setVisible(true);
    start();
    EXPECT_EQ(shownIds(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(grid->title(), QString("新人"));
    EXPECT_EQ(grid->curPage(), 1u);
    EXPECT_EQ(grid->lastPage(), 2u);
    EXPECT_EQ(grid->sortID(), 101u);
    for (auto* tile : grid->tiles())
        EXPECT_TRUE(tile->hasCover()); // the disk copy, taken at once
    settle();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(GridTest, EveryFailedRequestPublishesTheErrorAndEnablesTheScroller) {
    start();
    struct Case {
        const char* name;
        FakeHttpServer::Reply reply;
        int errors;
    };
    // A transport error, an empty body and broken JSON each publish one IOError. Valid JSON
    // without a room_list publishes none and simply hides the status text.
    const Case cases[] = {
        {"transport", FakeHttpServer::Reply::statusOnly(502), 1},
        {"empty", FakeHttpServer::Reply::json(""), 1},
        {"not json", FakeHttpServer::Reply::json("oops"), 1},
        {"no room list", FakeHttpServer::Reply::json(R"({"Data":{}})"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors = 0;
        server.route(kRooms, c.reply);
        // Selecting the same id again still starts a request, which the disabled scroller on the
        // next line shows.
        select(9, false);
        EXPECT_FALSE(grid->isScrollEnabled());
        ASSERT_TRUE(waitIdle());
        // Leaves time for a second error event, so that the count proves exactly one and not at
        // least one.
        settle(30);
        EXPECT_EQ(errors, c.errors);
        EXPECT_TRUE(grid->isScrollEnabled());
        if (c.errors == 0) {
            EXPECT_FALSE(grid->isStatusShown());
        }
    }
    // The two handlers are called directly: an error shows its text without the busy sign, a
    // reload shows the loading text with it.
    grid->onErrorHandle();
    EXPECT_EQ(grid->statusText(), HallRightGroup::kErrorText);
    EXPECT_FALSE(grid->isBusyShown());
    grid->onReloadHandle();
    EXPECT_EQ(grid->statusText(), HallRightGroup::kLoadingText);
    EXPECT_TRUE(grid->isBusyShown());
}

TEST_F(GridTest, ARoomRequestOfTheAppEndsTheGridsRequestAndItsListening) {
    start();
    FakeHttpServer::Reply slow = FakeHttpServer::Reply::json(roomPage(1, 2, 1, 1));
    slow.hold = true;
    server.route(kRooms, slow);
    select(3, false);
    // The request must really be waiting at the server before the room event is sent; otherwise
    // the test would not cover an answer that arrives after the request was ended.
    ASSERT_TRUE(server.waitFor([&] { return server.heldCount() == 1; }));
    RoomLoginEvent e(RoomLoginEvent::ROOMLOGIN_EVENT, 5);
    RoomLoginEvent::roomLoginDispatcher().dispatchEvent(e);
    server.releaseHeld();
    settle();
    EXPECT_EQ(grid->rooms().length(), 0);
    EXPECT_TRUE(grid->isScrollEnabled());
    select(0, true); // no longer heard
    EXPECT_NE(grid->title(), HallRightGroup::kFavouritesTitle);
}

TEST_F(GridTest, ATileTapAsksForTheRoomAndPutsItFirstInTheRecentRooms) {
    // Adding 8, 9 and 10 leaves the order 10, 9, 8. The tap moves room 8 to the front without a
    // second entry, giving 8, 10, 9 and still three records.
    for (uint32_t id : {8, 9, 10})
        LocalDataHelper::addRecentRoom(RoomObject(1, {}, {}, {}, id).toRecord());
    start();
    rooms(R"({"Tag":"RoomsList","sortID":1,"page":1,"num":10})", roomPage(8, 12, 1, 1));
    select(1, false);
    ASSERT_TRUE(server.waitFor([&] { return grid->tiles().size() == 5; }));
    std::vector<uint32_t> asked;
    QObject ctx;
    RoomLoginEvent::roomLoginDispatcher().listen<RoomLoginEvent>(
        RoomLoginEvent::ROOMLOGIN_EVENT, &ctx, [&](RoomLoginEvent& e) {
            asked.push_back(e._roomID);
            // The room is stored only after the request was handled.
            EXPECT_EQ(toU32((*LocalDataHelper::getRecentRooms())[0], "_id"), 10u);
        });
    HallRightGroupInnerClass0* tile = grid->tiles()[0]; // room 8, third in the list
    EXPECT_EQ(tile->outerDocument.data(), grid.get());
    QTest::mouseClick(tile, Qt::LeftButton);
    // The listener holds references to locals of this test, so it is removed as soon as the click
    // is done.
    RoomLoginEvent::roomLoginDispatcher().removeOwner(&ctx);
    EXPECT_EQ(asked, (std::vector<uint32_t>{8}));
    const auto recent = *LocalDataHelper::getRecentRooms();
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(toU32(recent[0], "_id"), 8u);
    EXPECT_EQ(toText(recent[0], "_name"), QString("房间8"));
    EXPECT_EQ(toU32(recent[1], "_id"), 10u);
    EXPECT_EQ(HallRoomItemRenderer::pictureUrl(123),
              ktv_Chat::urlDomain() + "orvane/pic/roomid/123/120/80.jpg");
}

} // namespace
} // namespace hall_test
