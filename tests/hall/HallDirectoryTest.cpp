/*
 * Checks which requests the hall directory sends to the regions API and how it turns the answers
 * into session records and announcements. A test programs the fake server with request texts and
 * answers, starts a load, waits for a signal, an event or a tagged request, and then compares the
 * session. One listener object logs several kinds of announcement in a single list, so their order
 * can be checked as well. The directory and the session are process-wide, so tests that loop over
 * cases reset them between turns.
 */
#include "HallFixture.h"
#include "event/HallIOErrorEvent.h"
#include "event/HallItemSelectEvent.h"
#include "event/SiteEvent.h"

#include <QSet>

namespace hall_test {
namespace {

// Everything the directory announces, in order.
struct Heard : QObject {
    // One log serves all three dispatchers, which is what makes the order between different kinds
    // of event visible. An entry reads like "select:42:深圳".
    std::vector<QString> log;
    std::vector<HallItemSelectEvent> selects;
    int errors = 0;
    Heard() {
        HallItemSelectEvent::hallItemSelectDispatcher().listen<HallItemSelectEvent>(
            HallItemSelectEvent::HALLITEMSELECT_EVENT, this, [this](HallItemSelectEvent& e) {
                selects.push_back(e);
                // The city is read from the session at the moment of the event, not from the event
                // itself, so the entry also proves that the site was stored before it was
                // announced.
                log.push_back(QStringLiteral("select:%1:%2")
                                  .arg(e._id)
                                  .arg(ktv_Chat::getInstance().siteInfo()._city_name.get()));
            });
        SiteEvent::dispatcher().addEventListener(SiteEvent::SITE_INFO_LOADED, this, [this](Event&) {
            // Records whether the categories request was already running when the event was sent:
            // 1 for yes, 0 for no.
            log.push_back(QStringLiteral("loaded:categories=%1")
                              .arg(HallDirectory::instance().isCategoriesRunning()));
        });
        HallIOErrorEvent::dispatcher().addEventListener(HallIOErrorEvent::IOError, this,
                                                        [this](Event&) {
                                                            ++errors;
                                                            log.push_back("error");
                                                        });
    }
    ~Heard() override {
        // The listeners capture this object and the dispatchers live on after it, so each
        // registration is taken back here.
        HallItemSelectEvent::hallItemSelectDispatcher().removeOwner(this);
        SiteEvent::dispatcher().removeOwner(this);
        HallIOErrorEvent::dispatcher().removeOwner(this);
    }
};

using DirectoryTest = HallTest;

TEST_F(DirectoryTest, SiteListFlattensEveryGroupKeepingTheOrderWithinEach) {
    // The number 7 is not a record and the last group is text instead of a list. Both are passed
    // over, which leaves A, C and B.
    regions(
        R"({"Tag":"GetSiteList"})",
        R"({"热门":[{"city_name":"A","domain":"a","ishot":1},{"city_name":"C","domain":"c","ishot":1}],)"
        R"("其他":[{"city_name":"B","domain":"b","ishot":0}, 7],"坏":"x"})");
    HallDirectory& d = HallDirectory::instance();
    int handled = 0;
    QObject ctx;
    QObject::connect(&d, &HallDirectory::siteListHandled, &ctx, [&] { ++handled; });
    d.loadSiteList();
    EXPECT_TRUE(d.isSiteListLoading());
    ASSERT_TRUE(server.waitFor([&] { return handled == 1; }));
    EXPECT_FALSE(d.isSiteListLoading());
    const auto sites = ktv_Chat::getInstance().siteList().items();
    ASSERT_EQ(sites.size(), 3u);
    // A set, because the order of the groups among themselves is not part of the check. The
    // separate list for one group keeps its order and must read A, then C.
    QSet<QString> seen;
    QStringList hot;
    for (const auto& s : sites) {
        seen.insert(s->_mainKey + "/" + s->_city_name + "/" + s->_domain + "/" +
                    QString::number(s->_ishot));
        if (s->_mainKey == QStringLiteral("热门"))
            hot << s->_city_name;
    }
    EXPECT_EQ(seen, QSet<QString>({"热门/A/a/1", "热门/C/c/1", "其他/B/b/0"}));
    EXPECT_EQ(hot, QStringList({"A", "C"}));
}

TEST_F(DirectoryTest, SiteListFailuresPublishTheErrorAndClearTheBusyFlagExceptOnTransport) {
    struct Case {
        const char* name;
        FakeHttpServer::Reply reply;
        bool stillLoading;
    };
    // Status 500 stands for a failed transfer and is the one row that leaves the busy flag up. The
    // other three are delivered and fail on their content, which clears it.
    const Case cases[] = {
        {"transport", FakeHttpServer::Reply::statusOnly(500), true},
        {"empty", FakeHttpServer::Reply::json(""), false},
        {"not json", FakeHttpServer::Reply::json("<html>"), false},
        {"not an object", FakeHttpServer::Reply::json("[1,2]"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new listener for each row starts the error count at 0 again.
        Heard heard;
        server.route(kRegions, c.reply);
        HallDirectory::instance().loadSiteList();
        ASSERT_TRUE(server.waitFor([&] { return heard.errors == 1; }));
        // Gives a second, unwanted error time to appear before the count is checked again.
        settle(50);
        EXPECT_EQ(heard.errors, 1);
        EXPECT_EQ(HallDirectory::instance().isSiteListLoading(), c.stillLoading);
        // The first row leaves the busy flag set, so the directory is reset before the next row
        // reads it.
        HallDirectory::instance().resetForTesting();
    }
}

TEST_F(DirectoryTest, LocatedSiteIsStoredThenAnnouncedThenCategoriesAskedThenLoadedSent) {
    SiteInfo& site = ktv_Chat::getInstance().siteInfo();
    site._weather_id = 77; // not in the answer: kept
    regions(R"({"Tag":"PositionSite","Ip":""})",
            R"({"city_name":"深圳","domain":"sz","region_id":42.0,"area":"3"})");
    Heard heard;
    HallDirectory::instance().locateSite();
    // The categories request ends the chain, so once it has reached the server the earlier
    // announcements are already in the log.
    ASSERT_TRUE(waitForTag(kRegions, "GetRoomsCase"));
    // The region came as 42.0 and is announced as 42. The loaded event follows the selection and
    // already sees the categories request running.
    EXPECT_EQ(heard.log, (std::vector<QString>{"select:42:深圳", "loaded:categories=1"}));
    ASSERT_EQ(heard.selects.size(), 1u);
    EXPECT_EQ(heard.selects[0]._label, QString());
    EXPECT_FALSE(heard.selects[0]._isLocal);
    EXPECT_TRUE(heard.selects[0]._isHallInit);
    EXPECT_EQ(site._weather_id, 77u);
    // The answer gives the area as the text "3", and the record holds it as a number.
    EXPECT_EQ(site._area, 3u);
    const auto sent = records(kRegions);
    EXPECT_EQ(sent.front(), value(R"({"Tag":"PositionSite","Ip":""})"));
    EXPECT_EQ(sent.back(), value(R"({"Tag":"GetRoomsCase","RegionId":"42"})"));
}

TEST_F(DirectoryTest, PickedSiteResetsTheRecordEmptiesTheCategoriesAndSendsNoLoadedSignal) {
    ktv_Chat& chat = ktv_Chat::getInstance();
    chat.siteInfo()._weather_id = 77;
    chat.siteInfo()._city_name = "A";
    // One entry is put in so that the emptying of the list can be seen.
    chat.castList().addItem(std::make_shared<RoomCase>());
    regions(R"({"Tag":"GetSite","Domain":"b"})", R"({"city_name":"B","domain":"b","region_id":7})");
    // The categories answer is held back, so the empty list checked below is the work of the pick
    // itself and not of this answer.
    server.route(kRegions, QStringLiteral("parameter"),
                 QStringLiteral(R"({"Tag":"GetRoomsCase","RegionId":"7"})"), [] {
                     FakeHttpServer::Reply r = FakeHttpServer::Reply::json(R"({"rooms_case":[]})");
                     r.hold = true;
                     return r;
                 }());
    Heard heard;
    int castAtSelect = -1;
    QObject ctx;
    // A second listener samples the list during the announcement. It captures local variables, so
    // it is registered under its own owner and removed before the test ends.
    HallItemSelectEvent::hallItemSelectDispatcher().addEventListener(
        HallItemSelectEvent::HALLITEMSELECT_EVENT, &ctx,
        [&](Event&) { castAtSelect = chat.castList().length(); });
    HallDirectory::instance().loadSite("b");
    ASSERT_TRUE(waitForTag(kRegions, "GetRoomsCase"));
    EXPECT_EQ(heard.log, (std::vector<QString>{"select:7:B"}));
    EXPECT_EQ(castAtSelect, 1); // emptied after the announce
    EXPECT_EQ(chat.castList().length(), 0);
    // A picked site starts from a cleared record, so the 77 is gone. A located site keeps the
    // fields that its answer does not mention.
    EXPECT_EQ(chat.siteInfo()._weather_id, 0u);
    HallItemSelectEvent::hallItemSelectDispatcher().removeOwner(&ctx);
}

TEST_F(DirectoryTest, SiteWithoutARegionAnnouncesNothingAndAsksNoCategories) {
    // Three ways to have no usable region: the field is missing, negative, or text that is not a
    // number.
    for (const char* answer : {R"({"city_name":"X"})", R"({"city_name":"X","region_id":-1})",
                               R"({"city_name":"X","region_id":"abc"})"}) {
        SCOPED_TRACE(answer);
        // Clears the city and the request log of the turn before. Otherwise the city "X" could be
        // left over, and the request count would cover more than this answer.
        resetSession();
        server.clearLog();
        regions(R"({"Tag":"PositionSite","Ip":""})", answer);
        Heard heard;
        HallDirectory::instance().locateSite();
        ASSERT_TRUE(server.waitFor([&] { return !heard.log.empty(); }));
        settle(50);
        EXPECT_EQ(heard.log, (std::vector<QString>{"loaded:categories=0"}));
        EXPECT_EQ(countTag(kRegions, "GetRoomsCase"), 0);
        // The site is still stored; only the announcement and the categories request depend on the
        // region.
        EXPECT_EQ(ktv_Chat::getInstance().siteInfo()._city_name.get(), QString("X"));
    }
}

TEST_F(DirectoryTest, ANewSiteRequestEndsTheOneUnderWaySoItsLateAnswerIsNeverHeard) {
    FakeHttpServer::Reply slow = FakeHttpServer::Reply::json(R"({"city_name":"A","region_id":1})");
    slow.hold = true;
    server.route(kRegions, QStringLiteral("parameter"),
                 QStringLiteral(R"({"Tag":"GetSite","Domain":"a"})"), slow);
    regions(R"({"Tag":"GetSite","Domain":"b"})", R"({"city_name":"B","region_id":2})");
    regions(R"({"Tag":"GetRoomsCase","RegionId":"2"})",
            R"({"rooms_case":[{"name":"B类","id":1}]})");
    Heard heard;
    HallDirectory::instance().loadSite("a");
    // The first request has to be waiting at the server before the second starts, or there would
    // be no late answer to ignore.
    ASSERT_TRUE(server.waitFor([&] { return server.heldCount() == 1; }));
    HallDirectory::instance().loadSite("b");
    // The list gets its one entry at the very end of the second site's chain, so this wait covers
    // all of that chain.
    ASSERT_TRUE(server.waitFor([&] { return ktv_Chat::getInstance().castList().length() == 1; }));
    server.releaseHeld();
    settle();
    EXPECT_EQ(ktv_Chat::getInstance().siteInfo()._city_name.get(), QString("B"));
    EXPECT_EQ(heard.log, (std::vector<QString>{"select:2:B"}));
    // Had the late answer been heard, it would have asked for the categories of region 1 as well,
    // making this 2.
    EXPECT_EQ(countTag(kRegions, "GetRoomsCase"), 1);
}

TEST_F(DirectoryTest, CategoriesBuildTheCaseListAndSkipWhatIsNotARecord) {
    ktv_Chat& chat = ktv_Chat::getInstance();
    // The categories request takes its region from the session's site record, so 42 here becomes
    // the RegionId in the request below.
    chat.siteInfo()._region_id = 42;
    // Broken parts at both levels: the 5 among the rows and "junk" among the categories are
    // skipped, while a child_menu that is text gives an empty menu. Two categories remain, with
    // one row and none.
    regions(
        R"({"Tag":"GetRoomsCase","RegionId":"42"})",
        R"({"rooms_case":[{"name":"K歌","id":1,"curuser":9,"child_menu":[{"curuser":3,"id":101,"name":"新人","region_id":42},5]},)"
        R"("junk",{"name":"空","id":2,"curuser":0,"child_menu":"no"}]})");
    Heard heard;
    int loaded = 0;
    QObject ctx;
    QObject::connect(&HallDirectory::instance(), &HallDirectory::categoriesLoaded, &ctx,
                     [&] { ++loaded; });
    HallDirectory::instance().loadCategories();
    ASSERT_TRUE(server.waitFor([&] { return loaded == 1; }));
    const auto cases = chat.castList().items();
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[0]->name, QString("K歌"));
    EXPECT_EQ(cases[0]->kind, 1);
    EXPECT_EQ(cases[0]->id, Json(1));
    ASSERT_EQ(cases[0]->child_menu->length(), 1);
    const auto row = cases[0]->child_menu->getItemAt(0);
    EXPECT_EQ(row->_id, 101u);
    EXPECT_EQ(row->label.get(), QString("新人"));
    EXPECT_EQ(row->_curuser, 3u);
    EXPECT_EQ(row->_region_id, 42u);
    // A row carries its own place in the menu: the kind of its category and its index there,
    // counted from 0.
    EXPECT_EQ(row->_kind, 1);
    EXPECT_EQ(row->_item, 0);
    EXPECT_EQ(cases[1]->kind, 2);
    EXPECT_EQ(cases[1]->child_menu->length(), 0);
    EXPECT_TRUE(heard.log.empty());

    // An answer without the list is a failure and keeps what was there.
    regions(R"({"Tag":"GetRoomsCase","RegionId":"42"})", R"({"x":1})");
    // The second load gets the new answer for the same request text. It must add one error and no
    // categoriesLoaded signal, so loaded stays at 1.
    HallDirectory::instance().loadCategories();
    ASSERT_TRUE(server.waitFor([&] { return heard.errors == 1; }));
    EXPECT_EQ(chat.castList().length(), 2);
    EXPECT_EQ(loaded, 1);
}

} // namespace
} // namespace hall_test
