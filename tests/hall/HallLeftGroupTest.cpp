/*
 * Exercises the hall's left menu and its city picker through real mouse clicks, with the web
 * answers and the clock faked. The menu tests show the menu, advance the clock by the 100 ms it
 * waits, and let the directory's answers build its sections. The current choice lives in the
 * session's hall record, which is why a new menu can restore it without announcing anything. The
 * picker test needs no server: it fills the session's site list and watches the rows and their
 * marks.
 */
#include "ui/HallLeftGroup.h"
#include "HallFixture.h"
#include "component/TitledListSection.h"
#include "event/HallItemSelectEvent.h"
#include "event/SiteEvent.h"
#include "item/SiteItemRender.h"
#include "ui/SiteListPanel.h"

#include <QTest>

namespace hall_test {
namespace {

// Two categories, one with two rows and one with none. The menu puts its own favourites section in
// front, so this answer gives three sections with 1, 2 and 0 rows.
const char* kCases =
    R"({"rooms_case":[{"name":"K歌","id":1,"curuser":9,"child_menu":[{"curuser":3,"id":101,"name":"新人","region_id":42},)"
    R"({"curuser":1,"id":102,"name":"老歌","region_id":42}]},{"name":"空","id":2,"curuser":0,"child_menu":[]}]})";

class MenuTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        menu = std::make_unique<HallLeftGroup>();
        menu->resize(200, 590);
        menu->setVisible(true);
        HallItemSelectEvent::hallItemSelectDispatcher().listen<HallItemSelectEvent>(
            HallItemSelectEvent::HALLITEMSELECT_EVENT, &owner,
            [this](HallItemSelectEvent& e) { heard.push_back(e); });
    }
    void TearDown() override {
        // The menu goes first, while the session, the clock and the server it was using are still
        // in place.
        menu.reset();
        HallItemSelectEvent::hallItemSelectDispatcher().removeOwner(&owner);
        HallTest::TearDown();
    }
    // The located site and its categories, as the first start gets them.
    void locate() {
        // Both answers are programmed before the menu is shown, because the first leads straight
        // on to the second request.
        regions(R"({"Tag":"PositionSite","Ip":""})",
                R"({"city_name":"深圳","domain":"sz","region_id":42})");
        regions(R"({"Tag":"GetRoomsCase","RegionId":"42"})", kCases);
        menu->show();
        time.advance(100);
        ASSERT_TRUE(server.waitFor([&] { return menu->sections().size() == 3; }));
        // Locating the site makes the directory announce its region once. Dropping that lets a
        // test count only the events it causes itself.
        heard.clear();
    }
    std::vector<QString> titles() const {
        std::vector<QString> out;
        // Each text holds title, number of rows and selected row, so "K歌/2/-1" means two rows with
        // none chosen.
        for (auto* s : menu->sections())
            out.push_back(s->title() + "/" + QString::number(s->rowCount()) + "/" +
                          QString::number(s->selectedIndex()));
        return out;
    }
    // Section 0 is the favourites, so the first category of the answer is section 1. Rows count
    // from 0.
    void tap(int section, int row) {
        QTest::mouseClick(menu->sections()[section]->rowAt(row), Qt::LeftButton);
    }

    std::unique_ptr<HallLeftGroup> menu;
    QObject owner;
    std::vector<HallItemSelectEvent> heard;
};

TEST_F(MenuTest, FirstStartLocatesTheSiteAfter100MsAndBuildsTheSectionsWithoutAnnouncing) {
    regions(R"({"Tag":"PositionSite","Ip":""})", R"({"city_name":"深圳","region_id":42})");
    regions(R"({"Tag":"GetRoomsCase","RegionId":"42"})", kCases);
    menu->show();
    EXPECT_TRUE(menu->isLogoShown());
    // One millisecond short of the delay. The wait after it gives a request sent too early time to
    // reach the server.
    time.advance(99);
    settle(50);
    EXPECT_TRUE(server.requests().isEmpty());
    time.advance(1);
    ASSERT_TRUE(server.waitFor([&] { return menu->sections().size() == 3; }));
    EXPECT_FALSE(menu->isLogoShown());
    EXPECT_EQ(titles(), (std::vector<QString>{"我的收藏/1/-1", "K歌/2/-1", "空/0/-1"}));
    ASSERT_EQ(heard.size(), 1u); // the directory's region announcement only
    EXPECT_TRUE(heard[0]._isHallInit);
}

TEST_F(MenuTest, AChoiceSelectsOneRowInTheWholeMenuAndAnnouncesIt) {
    locate();
    HallObject& hall = ktv_Chat::getInstance().hallInfoObject();
    // The second row of the first category, which is id 102 in the answer.
    tap(1, 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0]._id, 102u);
    EXPECT_EQ(heard[0]._label, QString("老歌"));
    EXPECT_FALSE(heard[0]._isLocal);
    // The choice is also written to the session as section and row, the same pair that a new menu
    // reads to restore it.
    EXPECT_EQ(hall._currentKind, 1);
    EXPECT_EQ(hall._currentItem, 1);

    tap(0, 0);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1]._id, 0u);
    EXPECT_EQ(heard[1]._label, QString("我的收藏"));
    EXPECT_TRUE(heard[1]._isLocal);
    EXPECT_EQ(hall._currentKind, 0);
    EXPECT_EQ(hall._currentItem, 0);
    // The mark in the other section has gone, so one row at most is selected across the whole
    // menu.
    EXPECT_EQ(titles(), (std::vector<QString>{"我的收藏/1/0", "K歌/2/-1", "空/0/-1"}));

    tap(0, 0); // the row already chosen
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(MenuTest, RestoringFromTheSessionRebuildsAtOnceAndAnnouncesNothing) {
    locate();
    // Only the menu is replaced; the session keeps the site and its categories, so the new one can
    // build itself without asking the server.
    menu = std::make_unique<HallLeftGroup>();
    menu->resize(200, 590);
    server.clearLog();
    struct Case {
        int kind, item;
        std::vector<QString> expected;
    };
    // Minus one twice means no choice, 1 and 0 the first row of the first category, 0 and 0 the
    // favourites row.
    const Case cases[] = {
        {-1, -1, {"我的收藏/1/-1", "K歌/2/-1", "空/0/-1"}},
        {1, 0, {"我的收藏/1/-1", "K歌/2/0", "空/0/-1"}},
        {0, 0, {"我的收藏/1/0", "K歌/2/-1", "空/0/-1"}},
    };
    for (const Case& c : cases) {
        HallObject& hall = ktv_Chat::getInstance().hallInfoObject();
        hall._currentKind = c.kind;
        hall._currentItem = c.item;
        // The same menu is shown again for every case, so a mark left over from the case before
        // would turn up in the titles.
        menu->show();
        time.advance(100);
        EXPECT_EQ(titles(), c.expected);
    }
    settle();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(heard.empty());
}

TEST_F(MenuTest, AKnownCityWithoutCategoriesAsksForThemAgainAndReappliesTheChoice) {
    ktv_Chat& chat = ktv_Chat::getInstance();
    // The city and region are known but the category list is empty. The menu then skips locating
    // the site and asks for the categories alone.
    chat.siteInfo()._city_name = "深圳";
    chat.siteInfo()._region_id = 42;
    chat.hallInfoObject()._currentKind = 1;
    chat.hallInfoObject()._currentItem = 1;
    regions(R"({"Tag":"GetRoomsCase","RegionId":"42"})", kCases);
    menu->show();
    time.advance(100);
    // Until the answer comes only the favourites exist. The stored choice points at section 1, so
    // it can take effect only once the categories have arrived.
    EXPECT_EQ(titles(), (std::vector<QString>{"我的收藏/1/-1"}));
    ASSERT_TRUE(server.waitFor([&] { return menu->sections().size() == 3; }));
    EXPECT_EQ(titles(), (std::vector<QString>{"我的收藏/1/-1", "K歌/2/1", "空/0/-1"}));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(countTag(kRegions, "PositionSite"), 0);
}

TEST_F(MenuTest, ReleaseShowsTheLogoAndThePickedSiteRebuildsTheMenu) {
    locate();
    regions(R"({"Tag":"GetSite","Domain":"bj"})", R"({"city_name":"北京","region_id":7})");
    regions(R"({"Tag":"GetRoomsCase","RegionId":"7"})",
            R"({"rooms_case":[{"name":"聊天","child_menu":[{"id":5,"name":"夜谈"}]}]})");
    // Clears the sections and brings the logo back at once, before any new site is requested.
    menu->release();
    EXPECT_TRUE(menu->isLogoShown());
    EXPECT_TRUE(menu->sections().empty());
    menu->redirectSiteInfo("bj");
    ASSERT_TRUE(server.waitFor([&] { return menu->sections().size() == 2; }));
    EXPECT_EQ(titles(), (std::vector<QString>{"我的收藏/1/-1", "聊天/1/-1"}));
    menu->onReloadHandle();
    // The first request of this kind came from locate(), so a count of 2 proves that the reload
    // sent another.
    ASSERT_TRUE(waitForTag(kRegions, "PositionSite", 2));
}

using PickerTest = HallTest;

TEST_F(PickerTest, BusyRowsAndMarksFollowTheHallsCalls) {
    ObservableList<SiteListInfo>& sites = ktv_Chat::getInstance().siteList();
    SiteListPanel picker;
    // The picker starts out busy and without rows; the rows are built from the session's list when
    // busy is switched off.
    EXPECT_TRUE(picker.isBusy());
    EXPECT_EQ(picker.cityList().length(), 0);
    picker.setBusy(false);
    EXPECT_FALSE(picker.isBusy());
    EXPECT_EQ(picker.cityList().length(), 0);

    // The city X appears twice, so choosing by name and choosing by index give different results.
    for (const char* city : {"A", "X", "B", "X"}) {
        auto s = std::make_shared<SiteListInfo>();
        s->_city_name = city;
        s->_domain = QString(city).toLower();
        sites.addItem(s);
    }
    picker.setBusy(true);
    EXPECT_EQ(picker.cityList().length(), 0); // busy leaves the rows
    picker.setBusy(false);
    ASSERT_EQ(picker.cityList().length(), 4);
    // Writes one digit per row, 1 for a selected one, so "0101" means that the second and the
    // fourth are marked.
    auto marks = [&] {
        QString m;
        for (const auto& i : picker.cityList().items())
            m += i->isSelected ? '1' : '0';
        return m;
    };
    EXPECT_EQ(marks(), "0000");
    picker.selectByCityName("X");
    EXPECT_EQ(marks(), "0101");
    picker.selectByCityName("nowhere");
    EXPECT_EQ(marks(), "0000");
    picker.selected(2);
    EXPECT_EQ(marks(), "0010");
    // Four rows have the indexes 0 to 3, so 9 matches none. It still removes the mark set before.
    picker.selected(9);
    EXPECT_EQ(marks(), "0000");
    // Marks the first row so that the rebuild after it has a mark to lose.
    picker.selected(0);
    picker.setBusy(false);
    EXPECT_EQ(marks(), "0000"); // rebuilt unmarked

    std::vector<SiteEvent> clicks;
    QObject ctx;
    SiteEvent::dispatcher().listen<SiteEvent>(SiteEvent::SITE_LIST_CLICK, &ctx,
                                              [&](SiteEvent& e) { clicks.push_back(e); });
    picker.resize(150, 200);
    picker.setVisible(true);
    QTest::mouseClick(picker.rows()[1], Qt::LeftButton);
    SiteEvent::dispatcher().removeOwner(&ctx);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0]._domain, QString("x"));
    EXPECT_EQ(clicks[0]._city_name, QString("X"));
    // Rows 1 and 3 have the same name and domain, so only the index tells which of them was
    // clicked.
    EXPECT_EQ(clicks[0]._index, 1);
}

} // namespace
} // namespace hall_test
