// What the user sees of the hall, at both stage sizes: rooms with their pictures, the city
// drop-down, the favourites, and the loading, empty, failure and exit states.
#include "HallViewFixture.h"
#include "component/ActionControlGroup.h"
#include "component/CustomCalloutButton.h"
#include "component/TitledListSection.h"
#include "fixtures/Screenshot.h"
#include "item/HallRightGroupInnerClass0.h"
#include "panel/ExitPanel.h"
#include "ui/HallLeftGroup.h"
#include "ui/HallRightGroup.h"
#include "ui/SiteListPanel.h"
#include "utils/LocalDataHelper.h"

#include <QPainter>
#include <QTest>

namespace hall_test {
namespace {

// Indexed modulo 12 together with kNicks, so both arrays must keep twelve entries or an index
// would run past the end.
const char* const kRoomNames[] = {"周末K歌派对", "深夜情歌电台", "粤语经典", "青春校园",
                                  "摇滚现场",    "民谣小馆",     "说唱擂台", "星光大道",
                                  "甜蜜合唱团",  "老友记",       "嗨歌不停", "午后咖啡"};
const char* const kNicks[] = {"小雨", "阿杰", "Mia",  "大鹏", "晴天", "Leo",
                              "糖糖", "老王", "七七", "阿珍", "Kiki", "木木"};

// Builds a room list answer for the ids from..to, both included. The user count stays between 12
// and 191, below maxuser: id 1 gives 12 + 37 = 49, id 5 gives 12 + 185 % 180 = 17.
QByteArray prettyPage(int from, int to, int curPage, int lastPage, const char* title) {
    Json list = Json::array();
    for (int id = from; id <= to; ++id) {
        // Names count from the start of the page, not from the id, so a page that begins at room 3
        // still begins with the first name.
        const int i = (id - from) % 12;
        list.push_back({{"id", id},
                        {"curuser", 12 + (id * 37) % 180},
                        {"maxuser", 200},
                        {"name", kRoomNames[i]},
                        {"nick", kNicks[i]},
                        {"host", "127.0.0.1"},
                        {"port", 80}});
    }
    Json data = {{"room_list", list}, {"curPage", curPage}, {"lastPage", lastPage}};
    // A null title leaves the key out of the answer altogether.
    if (title)
        data["title"] = title;
    return QByteArray::fromStdString(json::write(Json{{"Flag", 100}, {"Data", data}}));
}

// Four cities in the first group and two in the second make the six entries the drop-down tests
// expect.
const char* const kSites =
    R"({"热门":[{"city_name":"深圳","domain":"sz","ishot":1},{"city_name":"北京","domain":"bj","ishot":1},)"
    R"({"city_name":"上海","domain":"sh","ishot":1},{"city_name":"广州","domain":"gz","ishot":1}],)"
    R"("其他":[{"city_name":"成都","domain":"cd","ishot":0},{"city_name":"杭州","domain":"hz","ishot":0}]})";
// Three groups here plus the favourites in front make the four menu sections the tests wait for.
// Section 1, row 0 is therefore id 101, and section 2, row 1 is id 202.
const char* const kCategories =
    R"({"rooms_case":[{"name":"K歌专区","id":1,"curuser":320,"child_menu":[)"
    R"({"id":101,"name":"新人歌手","curuser":120,"region_id":42},)"
    R"({"id":102,"name":"经典老歌","curuser":90,"region_id":42},)"
    R"({"id":103,"name":"流行金曲","curuser":110,"region_id":42}]},)"
    R"({"name":"聊天交友","id":2,"curuser":150,"child_menu":[)"
    R"({"id":201,"name":"同城夜话","curuser":80,"region_id":42},)"
    R"({"id":202,"name":"情感电台","curuser":70,"region_id":42}]},)"
    R"({"name":"才艺表演","id":3,"curuser":60,"child_menu":[)"
    R"({"id":301,"name":"舞蹈","curuser":30,"region_id":42},)"
    R"({"id":302,"name":"乐器","curuser":30,"region_id":42}]}]})";

class HallScreens : public HallViewTest, public ::testing::WithParamInterface<QSize> {
protected:
    // The 980 x 640 stage gives the plain name, such as hall_grid_loaded; the other size adds
    // itself, as in hall_grid_loaded_800x480, so the two runs do not overwrite each other's
    // pictures.
    [[nodiscard]] QString shotName(const char* what) const {
        QString name = QStringLiteral("hall_") + QString::fromLatin1(what);
        if (GetParam() != QSize(980, 640))
            name += QStringLiteral("_%1x%2").arg(GetParam().width()).arg(GetParam().height());
        return name;
    }

    // The stage as one picture, with the city drop-down (a window of its own) drawn where it
    // stands.
    void shoot(lmHallView* hall, const char* what) {
        // Pending layout and paint events have to run first, or the grab could show the state
        // before the last change.
        QCoreApplication::processEvents();
        QImage image = stageWidget->grab().toImage();
        CustomCalloutButton* city = hall->siteListCallout();
        if (city->isDropDownOpen()) {
            QWidget* drop = city->dropDown();
            QPainter p(&image);
            // The drop-down's corner is taken to screen coordinates and back into those of the
            // stage, which is where it belongs in the grabbed image.
            p.drawPixmap(stageWidget->mapFromGlobal(drop->mapToGlobal(QPoint(0, 0))), drop->grab());
        }
        const QString path = testing_support::screensDir() + u'/' + shotName(what) + ".png";
        // A failed assertion leaves shoot() but not the calling test, which goes on with the
        // failure recorded.
        ASSERT_TRUE(image.save(path, "PNG"));
    }

    // The first start against a directory that knows the city and its rooms.
    void serveDirectory(bool withSites = true) {
        // Without sites the city list request has no route here, so the caller can give it a reply
        // of its own, such as a held one.
        if (withSites)
            regions(R"({"Tag":"GetSiteList"})", kSites);
        // The located region 42 is what the next two requests are built from: first the
        // categories, then the first room list.
        regions(R"({"Tag":"PositionSite","Ip":""})",
                R"({"city_name":"深圳","domain":"sz","region_id":42})");
        regions(R"({"Tag":"GetRoomsCase","RegionId":"42"})", kCategories);
        rooms(R"({"Tag":"RoomsList","region_id":42,"num":10})",
              prettyPage(1, 10, 1, 3, "热门房间"));
        servePictures(1, 12);
    }

    lmHallView* startHall() {
        lmHallView* hall = pushHall(true, GetParam());
        // The hall asks for its location at 100 ms and the grid makes its first fill at 200 ms, so
        // the two steps pass these points in order.
        time.advance(100);
        time.advance(100);
        return hall;
    }

    // The tile count is compared first, because a grid that is still empty would otherwise count
    // as having all its covers.
    bool waitForCovers(lmHallView* hall, size_t n) {
        return server.waitFor([&] {
            const auto tiles = hall->rightView()->tiles();
            if (tiles.size() != n)
                return false;
            for (auto* t : tiles)
                if (!t->hasCover())
                    return false;
            return true;
        });
    }
};

TEST_P(HallScreens, RoomsWithTheirPicturesAndTheCityDropDown) {
    serveDirectory();
    rooms(R"({"Tag":"RoomsList","sortID":101,"page":1,"num":10})",
          prettyPage(3, 8, 1, 1, "新人歌手"));
    lmHallView* hall = startHall();
    ASSERT_TRUE(waitForCovers(hall, 10));
    ASSERT_TRUE(server.waitFor([&] { return hall->leftView()->sections().size() == 4u; }));
    // The city list comes by a request of its own, so it is awaited too before the drop-down is
    // opened and counted.
    ASSERT_TRUE(server.waitFor([&] { return !HallDirectory::instance().isSiteListLoading(); }));
    EXPECT_EQ(hall->rightView()->title(), QString("热门房间"));
    shoot(hall, "grid_loaded");

    // A category of the menu.
    hall->leftView()->sections()[1]->tapRow(0);
    ASSERT_TRUE(server.waitFor([&] { return hall->rightView()->rooms().length() == 6; }));
    ASSERT_TRUE(waitForCovers(hall, 6));
    EXPECT_EQ(hall->rightView()->title(), QString("新人歌手"));
    shoot(hall, "menu_category");

    QTest::mouseClick(hall->siteListCallout(), Qt::LeftButton);
    ASSERT_TRUE(hall->siteListCallout()->isDropDownOpen());
    EXPECT_EQ(hall->siteListPanel()->cityList().length(), 6);
    // qWait() runs the event loop in real time; the fade would otherwise be caught halfway in the
    // picture.
    QTest::qWait(250); // the veil's fade
    shoot(hall, "sites_open");
    hall->siteListCallout()->closeDropDown();
}

TEST_P(HallScreens, FavouritesFromTheRecentRooms) {
    serveDirectory();
    // Stored from 12 down to 7, so room 7 is the newest and comes first. Six rooms is also the
    // most the favourites show.
    for (int id = 12; id >= 7; --id) {
        const int i = id % 12;
        RoomObject room(30 + id, "", "", "", static_cast<uint32_t>(id), 200, kRoomNames[i],
                        kNicks[i]);
        LocalDataHelper::addRecentRoom(room.toRecord());
    }
    lmHallView* hall = startHall();
    ASSERT_TRUE(server.waitFor([&] { return hall->leftView()->sections().size() == 4u; }));
    hall->leftView()->sections()[0]->tapRow(0);
    // No wait is needed for the title: the favourites come from local data during the tap.
    EXPECT_EQ(hall->rightView()->title(), HallRightGroup::kFavouritesTitle);
    ASSERT_TRUE(waitForCovers(hall, 6));
    shoot(hall, "menu_favourites");
}

TEST_P(HallScreens, LoadingEmptyAndFailedStates) {
    // Nothing answers yet.
    FakeHttpServer::Reply held = FakeHttpServer::Reply::statusOnly(500);
    // A held reply keeps each request open, so the grid stays in its loading state for as long as
    // the picture needs.
    held.hold = true;
    server.setFallback(held);
    {
        lmHallView* hall = startHall();
        settle(100);
        EXPECT_EQ(hall->rightView()->statusText(), HallRightGroup::kLoadingText);
        EXPECT_TRUE(hall->rightView()->isBusyShown());
        shoot(hall, "grid_loading");

        // Every request fails.
        server.setFallback(FakeHttpServer::Reply::statusOnly(500));
        // The fallback was changed before this release, so a request that follows from a failed
        // one gets its 500 at once and is not held again.
        server.releaseHeld();
        ASSERT_TRUE(server.waitFor([&] { return hall->isRetryArmed(); }));
        EXPECT_EQ(hall->rightView()->statusText(), HallRightGroup::kErrorText);
        shoot(hall, "grid_retry");
        // The failed hall is removed and deleted before the session is reset, so the second half
        // starts with a new view and without the old one listening.
        nav->popAll();
        flush();
    }
    // A category without rooms.
    resetSession();
    serveDirectory();
    rooms(R"({"Tag":"RoomsList","sortID":202,"page":1,"num":10})",
          R"({"Flag":100,"Data":{"room_list":[],"curPage":1,"lastPage":1}})");
    lmHallView* hall = startHall();
    ASSERT_TRUE(server.waitFor([&] { return hall->leftView()->sections().size() == 4u; }));
    hall->leftView()->sections()[2]->tapRow(1);
    ASSERT_TRUE(server.waitFor([&] { return !hall->rightView()->isRequestRunning(); }));
    // An empty list is neither loading nor an error: the status text goes, the empty sign comes,
    // and an answer without a title brings the default one.
    EXPECT_FALSE(hall->rightView()->isStatusShown());
    EXPECT_TRUE(hall->rightView()->isEmptyShown());
    EXPECT_EQ(hall->rightView()->title(), HallRightGroup::kDefaultTitle);
    shoot(hall, "grid_empty");
}

TEST_P(HallScreens, TheCityDropDownWhileTheSitesLoad) {
    serveDirectory(false);
    FakeHttpServer::Reply sites = FakeHttpServer::Reply::json(kSites);
    // Only the city list is held back; the rooms still load, since the region is known from the
    // session.
    sites.hold = true;
    server.route(kRegions, QStringLiteral("parameter"), QStringLiteral(R"({"Tag":"GetSiteList"})"),
                 sites);
    ktv_Chat::getInstance().siteInfo()._city_name = QStringLiteral("深圳");
    ktv_Chat::getInstance().siteInfo()._region_id = 42;
    lmHallView* hall = startHall();
    ASSERT_TRUE(waitForCovers(hall, 10));
    QTest::mouseClick(hall->siteListCallout(), Qt::LeftButton);
    ASSERT_TRUE(hall->siteListCallout()->isDropDownOpen());
    EXPECT_TRUE(hall->siteListPanel()->isBusy());
    QTest::qWait(250);
    shoot(hall, "sites_loading");

    // The answer fills the open drop-down.
    server.releaseHeld();
    ASSERT_TRUE(server.waitFor([&] { return !hall->siteListPanel()->isBusy(); }));
    EXPECT_EQ(hall->siteListPanel()->rows().size(), 6u);
    // The panel was laid out while it had no rows, so it has to grow when the answer comes. One
    // pixel is allowed for rounding.
    EXPECT_GE(hall->siteListPanel()->height(), hall->siteListPanel()->sizeHint().height() - 1);
    QTest::qWait(50);
    shoot(hall, "sites_loaded");
    hall->siteListCallout()->closeDropDown();
}

TEST_P(HallScreens, TheExitQuestion) {
    serveDirectory();
    lmHallView* hall = startHall();
    ASSERT_TRUE(waitForCovers(hall, 10));
    hall->btBack_clickHandler();
    ASSERT_NE(hall->exitPanel(), nullptr);
    QTest::qWait(250);
    shoot(hall, "exit_question");
    // Answering no takes the question away, so the test does not end with a modal panel open.
    hall->onExitConfirmHandler(false);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HallScreens, ::testing::Values(QSize(980, 640), QSize(800, 480)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // size becomes w980 or w800. The widths differ, which keeps the names
                             // unique.
                             return QStringLiteral("w%1").arg(info.param.width()).toStdString();
                         });

} // namespace
} // namespace hall_test
