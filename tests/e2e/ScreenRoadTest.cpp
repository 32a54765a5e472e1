// The road through the screens against a whole stand-in: the hall with its rooms and their
// pictures, a tap on a room tile, the room entry as a new guest, the room screen with its three
// mic tiles playing, and back out through the exit question to the hall. The driver taps by
// object or class name.
#include "StandinRoad.h"
#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "chat/model/SiteInfo.h"
#include "fixtures/FakeNativeService.h"
#include "fixtures/FakeRoomServer.h"
#include "fixtures/NginxRtmp.h"
#include "fixtures/Screenshot.h"
#include "fixtures/TestStage.h"
#include "item/HallRoomItemRenderer.h"
#include "item/SiteItemRender.h"
#include "model/RoomObject.h"
#include "native/ServiceExtension.h"
#include "platform/core/Hosts.h"
#include "platform/store/LocalStore.h"
#include "platform/store/MemorySecretStore.h"
#include "platform/store/SecretStore.h"
#include "platform/store/StoredUser.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Stage.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"
#include "standin/Standin.h"
#include "standin/driver/Driver.h"
#include "ui/HallDirectory.h"
#include "utils/FileHelper.h"
#include "utils/HallContext.h"
#include "views/RoomEntryController.h"
#include "views/Screens.h"
#include "views/lmHallView.h"
#include "views/lmLoginConnectView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>

namespace {

class ScreenRoad : public StandinRoad {
protected:
    ScreenRoad()
        : StandinRoad([] { return std::make_unique<FakeNativeContext>(); }) {}

    // The hall's first page: ten room tiles, each with its picture.
    [[nodiscard]] bool hallShown() {
        return d.waitUntil([&] { return active() == ScreenId::Hall; }) &&
               d.waitForRoomTiles(standin::Directory::kPageSize);
    }
    // A tap on the room's tile in the hall; the room entry it opens.
    [[nodiscard]] lmLoginConnectView* entry(quint32 room) {
        if (!hallShown() || !d.tapRoom(room) ||
            !d.waitUntil([&] { return active() == ScreenId::RoomEntry; }))
            return nullptr;
        return qobject_cast<lmLoginConnectView*>(nav->activeView());
    }
    [[nodiscard]] bool inState(lmLoginConnectView* view, RoomEntryController::State state) {
        return d.waitUntil([&] { return view && view->controller()->state() == state; });
    }
    // Back from the room asks first; confirming leaves for the hall, which shows its rooms.
    bool leaveRoom() {
        return d.waitUntil([&] { return active() == ScreenId::Room; }) &&
               KeyRouter::instance().dispatchBack() && d.tap(QStringLiteral("confirmButton")) &&
               hallShown();
    }
};

TEST_F(ScreenRoad, AGuestEntersTheRoomSeesThreeMicsPlayingAndLeaves) {
    if (!NginxRtmp::available())
        GTEST_SKIP() << "nginx with the RTMP module or ffmpeg is missing";
    ASSERT_TRUE(start("127.0.0.13")) << backend.error().toStdString();
    ASSERT_TRUE(hallShown()) << d.visibleNames().join(QLatin1Char(' ')).toStdString();
    shot(QStringLiteral("hall_road_01_rooms"));
    ASSERT_TRUE(entry(d.roomTiles().front()->room()->_id));

    // The guest form with the proposed nick.
    auto* nick = qobject_cast<QLineEdit*>(d.waitFor(QStringLiteral("userName")));
    ASSERT_TRUE(nick);
    ASSERT_TRUE(d.waitUntil([&] { return !nick->text().isEmpty(); }));
    EXPECT_TRUE(nick->text().startsWith(QStringLiteral("游客男")));
    shot(QStringLiteral("entry_road_01_guest"));

    ASSERT_TRUE(d.tap(QStringLiteral("enterButton")));
    ASSERT_TRUE(d.waitUntil([&] { return active() == ScreenId::Room; }))
        << d.visibleNames().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(chat().myInfo()._bTourists.get());

    // Three tiles, each showing decoded frames.
    ASSERT_TRUE(d.waitForPaintedVideo(3, 20000))
        << d.visibleNames().join(QLatin1Char(' ')).toStdString();
    shot(QStringLiteral("room_road_02_tiles_playing"));

    ASSERT_TRUE(leaveRoom());
    shot(QStringLiteral("hall_road_02_back_from_the_room"));
    EXPECT_TRUE(d.waitUntil([&] { return backend.rooms().closeCommands() == 1; }));
    EXPECT_EQ(backend.rooms().visits(), 0);
    EXPECT_EQ(qobject_cast<lmHallView*>(nav->activeView())->userName(),
              chat().myInfo()._Nick.get());

    // The guest is stored now and goes straight in; the hall and the room at the small size.
    openStage({800, 480});
    ASSERT_TRUE(hallShown());
    shot(QStringLiteral("hall_road_03_rooms_800x480"));
    ASSERT_TRUE(entry(100002));
    ASSERT_TRUE(d.waitUntil([&] { return active() == ScreenId::Room; }));
    ASSERT_TRUE(d.waitForPaintedVideo(3, 20000));
    shot(QStringLiteral("room_road_03_tiles_playing_800x480"));
    ASSERT_TRUE(leaveRoom());
}

// A member stored by an earlier run: the stale key is renewed on the way in. Then a room with a
// password, and a room whose chat server never answers, left with Back.
TEST_F(ScreenRoad, AStoredMemberARoomPasswordAndBackFromARoomNobodyServes) {
    ASSERT_TRUE(start("127.0.0.14", false)) << backend.error().toStdString();
    StoredUser member;
    member.uin = standin::Accounts::kMemberUin;
    member.nick = standin::Accounts::kMemberNick;
    member.MD5pass = standin::Accounts::digestOf(standin::Accounts::kMemberPassword);
    member.PassPort = standin::Accounts::kMemberPassport;
    member.SessionKey = QStringLiteral("sk-of-an-earlier-run");
    member.isGuest = false;
    ASSERT_TRUE(StoredUser::write(member));
    // As the hall takes them from the stored record.
    chat().myInfo()._PassPort = member.PassPort;
    chat().myInfo()._bVisitor = false;

    ASSERT_TRUE(entry(100002));
    ASSERT_TRUE(leaveRoom());
    EXPECT_FALSE(chat().myInfo()._bTourists.get());
    EXPECT_EQ(chat().myInfo()._SessionKey.get(), QStringLiteral("sk-1"));

    QPointer<lmLoginConnectView> view = entry(standin::Directory::kPasswordRoom);
    ASSERT_TRUE(inState(view, RoomEntryController::State::loginPass));
    shot(QStringLiteral("entry_road_03_password"));
    ASSERT_TRUE(d.type(QStringLiteral("passText"), standin::Directory::kRoomPassword));
    ASSERT_TRUE(d.tap(QStringLiteral("passEnterButton")));
    ASSERT_TRUE(leaveRoom());

    view = entry(standin::Directory::kNoChatServerRoom);
    ASSERT_TRUE(inState(view, RoomEntryController::State::userLogin));
    fixtures::spin(1500); // past the dispatch giving up: still waiting, nothing opened
    EXPECT_EQ(active(), ScreenId::RoomEntry);
    shot(QStringLiteral("entry_road_04_connecting"));
    ASSERT_TRUE(d.tap(QStringLiteral("backButton")));
    ASSERT_TRUE(hallShown());
    EXPECT_EQ(backend.rooms().visits(), 0);

    // The city button lists every city of the stand-in; another city brings its own rooms.
    const QList<standin::Directory::Site>& sites = backend.directory().sites();
    ASSERT_TRUE(d.tap(QStringLiteral("CustomCalloutButton")));
    ASSERT_TRUE(d.waitUntil(
        [&] { return d.findAll(QStringLiteral("SiteItemRender")).size() == sites.size(); }));
    // The drop-down is a window of its own: drawn over the stage where it shows.
    QWidget* dropDown = d.find(QStringLiteral("SiteItemRender"))->window();
    QPixmap withDropDown = stageWidget->grab();
    QPainter(&withDropDown)
        .drawPixmap(stageWidget->mapFromGlobal(dropDown->mapToGlobal(QPoint())), dropDown->grab());
    ASSERT_TRUE(withDropDown.save(testing_support::screensDir() +
                                  QStringLiteral("/hall_road_04_cities.png")));

    const QList<QWidget*> rows = d.findAll(QStringLiteral("SiteItemRender"));
    const auto second = std::find_if(rows.begin(), rows.end(), [&](QWidget* w) {
        return static_cast<SiteItemRender*>(w)->data()->domain.get() == sites[1].domain;
    });
    ASSERT_NE(second, rows.end());
    ASSERT_TRUE(d.tap(QStringLiteral("SiteItemRender"), int(second - rows.begin())));
    ASSERT_TRUE(d.waitUntil([&] {
        const QList<HallRoomItemRenderer*> tiles = d.roomTiles();
        return !tiles.isEmpty() && tiles.front()->room()->_id.get() == 101001;
    })) << d.visibleNames().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(hallShown());
    EXPECT_EQ(chat().siteInfo()._city_name.get(), sites[1].city);
    // The drop-down stays open after a choice; the city button closes it and its veil fades.
    ASSERT_TRUE(d.tap(QStringLiteral("CustomCalloutButton")));
    EXPECT_TRUE(d.waitUntil([&] {
        return d.findAll(QStringLiteral("SiteItemRender")).isEmpty() &&
               qobject_cast<lmHallView*>(nav->activeView())->doorAlpha() == 0;
    }));
    shot(QStringLiteral("hall_road_05_another_city"));
}

} // namespace
