/*
 * Tests the whole hall screen from outside: start-up, return from a room, change of city, log-out,
 * failure and retry, exit and the ways to other screens. Each test prepares routes, stored user
 * and session first, because pushHall() already reads them and can send a request at once. It then
 * moves the clock, clicks or sends Back, and checks the widgets, the server's log, the calls made
 * to the native service and the active view. Listeners that refer to a test's locals are tied to a
 * local QObject and removed before it ends.
 */
#include "HallViewFixture.h"
#include "component/ActionControlGroup.h"
#include "component/CustomCalloutButton.h"
#include "component/CustomImageButton.h"
#include "component/TitledListSection.h"
#include "event/ActionControlEvent.h"
#include "event/HallIOErrorEvent.h"
#include "event/NotifyEvent.h"
#include "event/ReleaseEvent.h"
#include "event/RoomLoginEvent.h"
#include "event/SiteEvent.h"
#include "item/HallRightGroupInnerClass0.h"
#include "item/HallRoomItemRenderer.h"
#include "item/SiteItemRender.h"
#include "panel/ExitPanel.h"
#include "platform/store/StoredUser.h"
#include "platform/ui/KeyRouter.h"
#include "ui/HallLeftGroup.h"
#include "ui/HallRightGroup.h"
#include "ui/SiteListPanel.h"
#include "utils/LocalDataHelper.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace hall_test {
namespace {

using HallView = HallViewTest;

TEST_F(HallView, CreationTakesTheStoredUser) {
    struct Case {
        const char* name;
        std::optional<StoredUser> stored;
        QString button, user;
        bool signedIn;
    };
    StoredUser guest;
    guest.nick = "小客";
    guest.uin = 5;
    guest.isGuest = true;
    // A stored user with number 0 still counts as signed in, but the screen shows the general
    // guest name instead of the stored nick.
    StoredUser noNumber = guest;
    noNumber.uin = 0;
    const Case cases[] = {
        {"guest", guest, lmHallView::kLogOut, "小客", true},
        {"no number", noNumber, lmHallView::kLogOut, lmHallView::kGuestName, true},
        {"nobody", std::nullopt, lmHallView::kLogIn, lmHallView::kGuestName, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Session and stored user are both cleared, or the last case would still find the user of
        // the case before it.
        resetSession();
        StoredUser::remove();
        if (c.stored) {
            ASSERT_TRUE(StoredUser::write(*c.stored));
        }
        lmHallView* hall = pushHall();
        EXPECT_EQ(hall->btLogin()->text(), c.button);
        EXPECT_EQ(hall->userName(), c.user);
        EXPECT_EQ(ktv_Chat::getInstance().userLoginStatus(), c.signedIn);
        EXPECT_EQ(hall->verString(), ktv_Chat::softwareVersion());
        nav->popAll();
        flush();
    }
}

TEST_F(HallView, FirstStartAsksSitesAtOnceLocatesAt100MsAndLoadsTheRegionWhenItIsKnown) {
    regions(R"({"Tag":"GetSiteList"})",
            R"({"热门":[{"city_name":"深圳","domain":"sz","ishot":1}]})");
    FakeHttpServer::Reply located =
        FakeHttpServer::Reply::json(R"({"city_name":"深圳","domain":"sz","region_id":42})");
    // Holding the location answer keeps the region unknown beyond the grid's first fill at 200 ms,
    // which is the order of events this test is about.
    located.hold = true;
    server.route(kRegions, "parameter", R"({"Tag":"PositionSite","Ip":""})", located);
    regions(R"({"Tag":"GetRoomsCase","RegionId":"42"})", R"({"rooms_case":[]})");
    rooms(R"({"Tag":"RoomsList","region_id":42,"num":10})", roomPage(1, 4, 1, 1));
    int shown = 0;
    QObject ctx;
    NotifyEvent::dispatcher().addEventListener(NotifyEvent::SHOW_NOTIFY_EVENT, &ctx,
                                               [&](Event&) { ++shown; });
    lmHallView* hall = pushHall();
    EXPECT_TRUE(hall->isInitialised());
    // The hall sends one show event while it is being created. The receive event at the end of the
    // test makes it send another, hence 2 there.
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(waitForTag(kRegions, "GetSiteList"));
    // The city list is asked for during the push, while the location waits for its 100 ms.
    EXPECT_EQ(countTag(kRegions, "PositionSite"), 0);
    EXPECT_FALSE(hall->siteListCallout()->isVisible());
    time.advance(100);
    ASSERT_TRUE(server.waitFor([&] { return server.heldCount() == 1; }));
    time.advance(100);
    // The first fill is now past. With no region it has asked for nothing, and no area has been
    // reported to the native service.
    settle();
    EXPECT_TRUE(records(kRooms).empty());
    EXPECT_TRUE(areas().empty());

    server.releaseHeld();
    // Nobody starts this load by hand: the arriving region makes the hall ask for the rooms and
    // the categories, and the city button appears with its name.
    ASSERT_TRUE(server.waitFor([&] { return hall->rightView()->rooms().length() == 4; }));
    EXPECT_TRUE(hall->siteListCallout()->isVisible());
    EXPECT_EQ(hall->siteListCallout()->text(), QString("深圳"));
    EXPECT_EQ(areas(), (std::vector<QString>{"深圳"}));

    NotifyEvent receive(NotifyEvent::RECEIVE_NOTIFY_EVENT);
    NotifyEvent::dispatcher().dispatchEvent(receive);
    EXPECT_EQ(shown, 2);
    NotifyEvent::dispatcher().removeOwner(&ctx);
}

TEST_F(HallView, ComingBackRebuildsEverythingFromTheSessionWithoutARequest) {
    fillSession();
    keepRooms(1, 6, "新人歌手");
    servePictures(1, 6);
    // Empty data instead of true is the way in for a user who comes back, and the hall must still
    // initialise itself.
    lmHallView* hall = pushHall(QVariant());
    EXPECT_TRUE(hall->isInitialised()); // at the end of the transition
    EXPECT_EQ(hall->siteListCallout()->text(), QString("深圳"));
    EXPECT_EQ(areas(), (std::vector<QString>{"深圳"}));
    time.advance(200);
    EXPECT_EQ(hall->leftView()->sections().size(), 4u);
    // Kept kind 1 and item 0 select the first row of section 1, since section 0 is the favourites.
    EXPECT_EQ(hall->leftView()->sections()[1]->selectedIndex(), 0);
    EXPECT_EQ(hall->rightView()->rooms().length(), 6);
    EXPECT_EQ(hall->rightView()->title(), QString("新人歌手"));
    settle();
    EXPECT_EQ(apiRequests(), 0);
}

TEST_F(HallView, PickingAnotherCityResetsTheMenuTheGridAndTheHallState) {
    fillSession("深圳");
    keepRooms(1, 6, "新人歌手");
    regions(R"({"Tag":"GetSite","Domain":"bj"})",
            R"({"city_name":"北京","domain":"bj","region_id":7})");
    regions(R"({"Tag":"GetRoomsCase","RegionId":"7"})",
            R"({"rooms_case":[{"name":"北京K歌","child_menu":[{"id":3,"name":"热歌"}]}]})");
    rooms(R"({"Tag":"RoomsList","region_id":7,"num":10})", roomPage(50, 52, 1, 1));
    lmHallView* hall = pushHall();
    time.advance(200);
    // From here areas() reports just what the choice below sets, so a single 北京 proves that the
    // old city is not sent again.
    native->clearCalls();
    std::vector<QString> opened;
    QObject ctx;
    for (const QString& t : {SiteEvent::SITE_LIST_OPEN, SiteEvent::SITE_LIST_CLOSE})
        SiteEvent::dispatcher().addEventListener(t, &ctx, [&, t](Event&) { opened.push_back(t); });

    QTest::mouseClick(hall->siteListCallout(), Qt::LeftButton);
    ASSERT_TRUE(hall->siteListCallout()->isDropDownOpen());
    EXPECT_FALSE(hall->door()->isHidden());
    SiteListPanel* picker = hall->siteListPanel();
    EXPECT_FALSE(picker->isBusy());
    ASSERT_EQ(picker->cityList().length(), 5);
    EXPECT_TRUE(picker->cityList().getItemAt(0)->isSelected);

    // Follow the order of the effects through what each one leaves behind.
    std::vector<QString> order;
    // The subscription records each change of _currentKind, so the one entry checked below also
    // shows that the state is reset once and not several times.
    ktv_Chat::getInstance().hallInfoObject().subscribe(&ctx, [&](const PropertyChange& c) {
        if (QByteArray(c.field) == "_currentKind")
            order.push_back("hall state");
    });
    picker->rows()[1]->tap();
    // All checks up to the next wait run without the event loop, so the reset is complete inside
    // the tap and does not depend on an answer from the server.
    EXPECT_EQ(areas(), (std::vector<QString>{"北京"}));
    EXPECT_EQ(hall->siteListCallout()->text(), QString("北京"));
    EXPECT_TRUE(picker->cityList().getItemAt(1)->isSelected);
    EXPECT_FALSE(picker->cityList().getItemAt(0)->isSelected);
    EXPECT_EQ(hall->rightView()->rooms().length(), 0);
    EXPECT_EQ(hall->rightView()->title(), HallRightGroup::kDefaultTitle);
    EXPECT_EQ(hall->rightView()->statusText(), HallRightGroup::kLoadingText);
    EXPECT_TRUE(hall->leftView()->isLogoShown());
    EXPECT_EQ(order, (std::vector<QString>{"hall state"}));
    // -1 stands for no category chosen, so that the new city does not inherit a menu row of the
    // old one.
    EXPECT_EQ(ktv_Chat::getInstance().hallInfoObject()._currentKind, -1);
    EXPECT_TRUE(ktv_Chat::getInstance().hallInfoObject()._currentTitle->isEmpty());
    EXPECT_TRUE(hall->siteListCallout()->isDropDownOpen()); // stays open after a choice
    // The answer to GetSite brings region 7, and from that follow the categories and the rooms 50
    // to 52.
    ASSERT_TRUE(server.waitFor([&] { return hall->rightView()->rooms().length() == 3; }));
    EXPECT_EQ(records(kRegions).front(), value(R"({"Tag":"GetSite","Domain":"bj"})"));
    // The favourites plus the single category of this region.
    EXPECT_EQ(hall->leftView()->sections().size(), 2u);

    // The current city again: nothing.
    server.clearLog();
    picker->rows()[1]->tap();
    settle();
    // Still the one entry from the first choice: the current city is not reported or requested
    // again.
    EXPECT_EQ(areas().size(), 1u);
    EXPECT_EQ(apiRequests(), 0);

    // Back closes the drop-down without asking to quit.
    EXPECT_TRUE(KeyRouter::instance().dispatchBack());
    EXPECT_FALSE(hall->siteListCallout()->isDropDownOpen());
    EXPECT_EQ(hall->exitPanel(), nullptr);
    // One open and one close, although two rows were tapped in between.
    EXPECT_EQ(opened,
              (std::vector<QString>{SiteEvent::SITE_LIST_OPEN, SiteEvent::SITE_LIST_CLOSE}));
    SiteEvent::dispatcher().removeOwner(&ctx);
    ktv_Chat::getInstance().hallInfoObject().unsubscribeOwner(&ctx);
}

TEST_F(HallView, LogOutIsLocalAndForgetsTheStoredUser) {
    StoredUser member;
    member.nick = "歌手";
    member.uin = 77;
    member.MD5pass = "e10adc3949ba59abbe56e057f20f883e";
    member.SessionKey = "session-key-123";
    member.isGuest = false;
    // The user must be stored before the push, since the hall reads it when it is created.
    ASSERT_TRUE(StoredUser::write(member));
    fillSession();
    keepRooms(1, 2, "t");
    lmHallView* hall = pushHall();
    ASSERT_EQ(hall->btLogin()->text(), lmHallView::kLogOut);
    EXPECT_EQ(hall->userName(), QString("歌手"));
    // The log is emptied just before the click, so the check below covers the log-out alone.
    server.clearLog();
    QTest::mouseClick(hall->btLogin(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(hall->btLogin()->text(), lmHallView::kLogIn);
    EXPECT_EQ(hall->userName(), lmHallView::kGuestName);
    EXPECT_FALSE(ktv_Chat::getInstance().userLoginStatus());
    EXPECT_EQ(ktv_Chat::getInstance().myInfo()._Uin, 0u);
    EXPECT_FALSE(StoredUser::read().has_value());
    // The two secrets are looked up directly in the secret store as well, because a missing user
    // record alone would not show that they were erased.
    EXPECT_TRUE(SecretStore::instance().read(StoredUser::kMD5pass).isEmpty());
    EXPECT_TRUE(SecretStore::instance().read(StoredUser::kSessionKey).isEmpty());
    EXPECT_EQ(nav->activeView(), hall); // stays on screen
}

TEST_F(HallView, EveryFailureArmsOneRetryThatATapAnywhereOnTheGridStarts) {
    server.setFallback(FakeHttpServer::Reply::statusOnly(500));
    int errors = 0;
    QObject ctx;
    HallIOErrorEvent::dispatcher().addEventListener(HallIOErrorEvent::IOError, &ctx,
                                                    [&](Event&) { ++errors; });
    lmHallView* hall = pushHall();
    time.advance(100);
    // Two requests fail, the city list sent at once and the location sent at 100 ms. Each
    // publishes an error, yet a single retry is armed.
    ASSERT_TRUE(server.waitFor([&] { return errors == 2; }));
    EXPECT_TRUE(hall->isRetryArmed());
    EXPECT_EQ(hall->rightView()->statusText(), HallRightGroup::kErrorText);
    EXPECT_FALSE(hall->rightView()->isBusyShown());

    FakeHttpServer::Reply held = FakeHttpServer::Reply::statusOnly(500);
    // With the retry's answers held, the loading state stays in place long enough to be checked.
    held.hold = true;
    server.setFallback(held);
    server.clearLog();
    QTest::mousePress(hall->rightView(), Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseRelease(hall->rightView(), Qt::LeftButton, {}, QPoint(300, 300));
    // A second press right after the first must not start the retry again, because the first one
    // has used it up.
    QTest::mousePress(hall->rightView(), Qt::LeftButton, {}, QPoint(310, 300));
    ASSERT_TRUE(server.waitForRequests(2));
    // Gives surplus requests time to arrive, so that the count of two below is exact.
    settle();
    EXPECT_EQ(countTag(kRegions, "PositionSite"), 1);
    EXPECT_EQ(countTag(kRegions, "GetSiteList"), 1);
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(hall->rightView()->statusText(), HallRightGroup::kLoadingText);
    EXPECT_TRUE(hall->rightView()->isBusyShown());
    EXPECT_FALSE(hall->isRetryArmed());
    HallIOErrorEvent::dispatcher().removeOwner(&ctx);
}

TEST_F(HallView, BackAsksTheExitQuestionAndYesQuitsThroughTheNativeService) {
    lmHallView* hall = pushHall();
    EXPECT_TRUE(KeyRouter::instance().dispatchBack());
    ASSERT_NE(hall->exitPanel(), nullptr);
    EXPECT_EQ(hall->exitPanel()->size(), QSize(400, 250));
    // Centred on the 980 x 640 stage: (980 - 400) / 2 = 290 and (640 - 250) / 2 = 195.
    EXPECT_EQ(hall->exitPanel()->pos(), QPoint(290, 195));
    EXPECT_EQ(hall->exitPanel()->tips(), lmHallView::kExitText);
    EXPECT_FALSE(hall->door()->isHidden());
    EXPECT_TRUE(PopUpManager::isModal(hall->exitPanel()));

    // Back again answers no: the veil fades, nothing else happens.
    EXPECT_TRUE(KeyRouter::instance().dispatchBack());
    EXPECT_EQ(hall->exitPanel(), nullptr);
    // Waits in real time for the veil to fade; it is hidden at the end of the fade, not with the
    // panel.
    QTest::qWait(300);
    EXPECT_TRUE(hall->door()->isHidden());
    EXPECT_TRUE(native->callsOf("setForegroundStatus").empty());

    hall->btBack_clickHandler();
    // The second call finds a question already open and must not stack another on it.
    hall->btBack_clickHandler(); // one question at a time
    EXPECT_EQ(PopUpManager::count(), 1);
    // The answer runs inside the application's loop, which it ends.
    int aboutToQuit = 0;
    QObject ctx;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &ctx, [&] { ++aboutToQuit; });
    // Queued with no delay so that the click happens inside exec() below; a quit before the loop
    // runs would have no effect on it.
    QTimer::singleShot(0, hall->exitPanel()->confirmButton(), &QAbstractButton::click);
    // A guard against hanging: if yes does not quit, the loop ends after five seconds with 7 and
    // the check for 0 fails. Tied to ctx, the timer cannot fire after the test.
    QTimer::singleShot(5000, &ctx, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(aboutToQuit, 1);
    std::vector<QString> calls;
    // Other native calls are left out, so the list shows the order of these two: the status first,
    // then the move to the background. A call without arguments ends in a bare colon.
    for (const auto& c : native->calls())
        if (c.function == "setForegroundStatus" || c.function == "turnBackground")
            calls.push_back(c.function + ":" + (c.args.isEmpty() ? "" : c.args[0].toString()));
    EXPECT_EQ(calls, (std::vector<QString>{"setForegroundStatus:2", "turnBackground:"}));
}

TEST_F(HallView, ATileTapLeavesForTheRoomEntryAndStillStoresTheRoom) {
    fillSession();
    keepRooms(320, 323, "新人歌手");
    servePictures(320, 323);
    lmHallView* hall = pushHall();
    time.advance(200);
    ASSERT_EQ(hall->rightView()->tiles().size(), 4u);
    // All covers must be there first, so that the picture asked for next is already held by the
    // loader and also lies on disk.
    ASSERT_TRUE(server.waitFor([&] {
        for (auto* t : hall->rightView()->tiles())
            if (!t->hasCover())
                return false;
        return true;
    }));
    // A picture the hall's loader holds, kept alive here.
    const QString url = HallRoomItemRenderer::pictureUrl(320);
    // This reference has to last until the final comparison. If the picture were freed, a new one
    // could get the same address and the two would look equal.
    ImageLoadHelper::Picture held;
    HallContext::getInstanceOfLoadHelper()->loadBytes(
        url, nullptr, [&](const ImageLoadHelper::Answer& a) { held = a.picture; }, true, false,
        false);
    // Checked without a wait, as the loader answers a picture it holds before the call returns.
    ASSERT_NE(held, nullptr);
    QPointer<lmHallView> watch(hall);
    HallRightGroupInnerClass0* tile = hall->rightView()->tiles()[1];
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_NE(nav->activeView(), nullptr);
    EXPECT_EQ(nav->activeView()->screenId(), ScreenId::RoomEntry);
    // Tile 1 is room 321, and its number travels to the next screen as the view's data.
    EXPECT_EQ(nav->activeView()->data().value<quint32>(), 321u);
    // The room entry takes the hall's place instead of being put on top of it.
    EXPECT_EQ(nav->length(), 1);
    // The room is stored even though the tap has already led away from the hall.
    EXPECT_EQ(toU32((*LocalDataHelper::getRecentRooms())[0], "_id"), 321u);
    // The hall is deleted later and not during its own click, so the deferred deletion has to run
    // before watch can turn null.
    flush();
    EXPECT_TRUE(watch.isNull());
    // The hall's loader went with it: the same address now comes from the disk copy, as a new
    // picture.
    ImageLoadHelper::Picture again;
    HallContext::getInstanceOfLoadHelper()->loadBytes(
        url, nullptr, [&](const ImageLoadHelper::Answer& a) { again = a.picture; }, true, false,
        false);
    ASSERT_NE(again, nullptr);
    // A different object for the same address shows that the old loader and its pictures did not
    // survive the hall.
    EXPECT_NE(again.get(), held.get());
}

TEST_F(HallView, LeavingForLogInRegistrationOrHelpSendsReleaseFirst) {
    struct Case {
        const char* name;
        // A function and not a button, since each case pushes a new hall with new buttons.
        std::function<QAbstractButton*(lmHallView*)> button;
        ScreenId target;
    };
    const Case cases[] = {
        {"log-in", [](lmHallView* h) { return h->btLogin(); }, ScreenId::Login},
        {"register", [](lmHallView* h) { return h->btReg(); }, ScreenId::Register},
        {"help", [](lmHallView* h) { return h->btHelp(); }, ScreenId::Help},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lmHallView* hall = pushHall();
        std::vector<QString> log;
        QObject ctx;
        // The listener notes which screen is active when the release arrives. Finding the hall
        // there proves that the event goes out before the change of screen.
        ReleaseEvent::releaseDispatcher().addEventListener(
            ReleaseEvent::RELEASE_EVENT, &ctx,
            [&](Event&) { log.push_back(screenName(nav->activeView()->screenId())); });
        QTest::mouseClick(c.button(hall), Qt::LeftButton);
        // Removed before popAll(), so nothing sent while the views are cleaned up can enter the
        // log.
        ReleaseEvent::releaseDispatcher().removeOwner(&ctx);
        EXPECT_EQ(log, (std::vector<QString>{screenName(ScreenId::Hall)}));
        EXPECT_EQ(nav->activeView()->screenId(), c.target);
        EXPECT_EQ(nav->length(), 1);
        // Help alone is checked for what it is given: the hall's screen id as data and true as
        // context.
        if (c.target == ScreenId::Help) {
            EXPECT_EQ(nav->activeView()->data().value<ScreenId>(), ScreenId::Hall);
            EXPECT_EQ(nav->activeView()->context(), QVariant(true));
        }
        nav->popAll();
        flush();
    }
}

TEST_F(HallView, TheActionToggleDoublesAndHalvesTheBarButNotTheVeil) {
    lmHallView* hall = pushHall();
    const int bar = hall->actionBar()->height();
    const QRect veil = hall->door()->geometry();
    // The veil starts right below the bar and takes the rest of the 640 pixels, so the bar stays
    // uncovered.
    EXPECT_EQ(veil, QRect(0, bar, 980, 640 - bar));
    QTest::mouseClick(hall->actionToggle(), Qt::LeftButton);
    EXPECT_EQ(hall->actionBar()->height(), bar * 2);
    QTest::mouseClick(hall->actionToggle(), Qt::LeftButton);
    EXPECT_EQ(hall->actionBar()->height(), bar);
    // Compared after both clicks: once the bar is back at its first height, the veil must stand
    // exactly where it began.
    EXPECT_EQ(hall->door()->geometry(), veil);
}

} // namespace
} // namespace hall_test
