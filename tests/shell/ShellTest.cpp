// The application shell: first screen, start-up order, foreground reports, the native ready
// signal, enter-room orders, the stage measure, orientation and the Back key.
#include "ShellFixture.h"

#include "chat/ktv_Chat.h"
#include "chat/model/SiteInfo.h"
#include "event/NotifyPanelEvent.h"
#include "panel/NotifyPanel.h"
#include "platform/store/StoredUser.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/Stage.h"

#include <QTest>

namespace {

TEST_F(ShellTest, TheHelpTourOpensFirstWhenTheNativeSideAsks) {
    // Replaces the constructor's factory before start(), because the answer to isNeedHelp must be
    // ready when the shell picks its first screen.
    ServiceExtension::setContextFactory([this] {
        auto c = std::make_unique<HookedNativeContext>();
        c->fake.setAnswer(QStringLiteral("isNeedHelp"), true);
        native = c.get();
        return c;
    });
    start();
    ASSERT_TRUE(active());
    EXPECT_EQ(active()->screenId(), ScreenId::Help);
    EXPECT_EQ(active()->data().value<ScreenId>(), ScreenId::Hall);
    EXPECT_FALSE(active()->context().isValid());
    EXPECT_EQ(lorimo->navigator().length(), 1);
}

TEST_F(ShellTest, TheHallOpensFirstOtherwiseAndWithoutTheExtension) {
    start();
    ASSERT_TRUE(active());
    EXPECT_EQ(active()->screenId(), ScreenId::Hall);
    EXPECT_EQ(active()->data(), QVariant(true));
    lorimo.reset();
    // The old context has to be dropped before a new factory can take effect. From here on native
    // points to a destroyed object, so fake() must not be used in the rest of this test.
    ServiceExtension::resetForTesting();
    ServiceExtension::setContextFactory([] { return std::unique_ptr<NativeContext>(); });
    lorimo = std::make_unique<Lorimo>();
    // The first screen is already there after construction, without show() or the event loop.
    ASSERT_TRUE(active());
    EXPECT_EQ(active()->screenId(), ScreenId::Hall);
    EXPECT_EQ(active()->data(), QVariant(true));
}

TEST_F(ShellTest, ListenersAreInPlaceBeforeTheServiceStarts) {
    StoredUser guest;
    guest.uin = 5;
    guest.nick = QStringLiteral("g");
    guest.isGuest = true;
    ASSERT_TRUE(StoredUser::write(guest));
    // Built by hand instead of with start(), because the test needs the moments between
    // construction, show() and creation complete.
    lorimo = std::make_unique<Lorimo>();
    // A ready signal before creation complete finds nobody.
    emitService(R"({"cmd":"ANE_READY"})");
    EXPECT_TRUE(fake().callsOf("checkUser").empty());
    // Answers from inside the startService call, the earliest a native side can be ready. If the
    // shell attached its listeners after that call, checkUser would be missing from the list
    // below.
    native->hooks["startService"] = [this] { emitService(R"({"cmd":"ANE_READY"})"); };
    lorimo->show();
    EXPECT_TRUE(fake().callsOf("startService").empty());
    QCoreApplication::processEvents();
    // (The window becoming active may start the service again afterwards.)
    EXPECT_EQ(callNames().mid(callNames().indexOf("startService"), 3),
              (QStringList{"startService", "checkUser", "checkMessageBox"}));
}

TEST_F(ShellTest, ActivationRestartsTheServiceOnlyAfterCreation) {
    lorimo = std::make_unique<Lorimo>();
    lorimo->onActivate();
    lorimo->onDeactivate();
    // Before creation complete, activation must not start the service. The foreground report does
    // go out at this stage, once for this pair of calls.
    EXPECT_TRUE(fake().callsOf("startService").empty());
    ASSERT_EQ(fake().callsOf("setForegroundStatus").size(), 1u);
    EXPECT_EQ(fake().callsOf("setForegroundStatus")[0].args, QVariantList{1});
    lorimo->show();
    QCoreApplication::processEvents();
    // Drops the startService call made at creation, so the counts below belong to the three calls
    // that follow.
    fake().clearCalls();
    lorimo->onActivate();
    lorimo->onDeactivate();
    lorimo->onActivate();
    // Two activations give two restarts. The single report matches the single deactivation in
    // between, and its argument is 1 as before.
    EXPECT_EQ(fake().callsOf("startService").size(), 2u);
    const auto reports = fake().callsOf("setForegroundStatus");
    ASSERT_EQ(reports.size(), 1u);
    for (const auto& r : reports)
        EXPECT_EQ(r.args, QVariantList{1});
}

TEST_F(ShellTest, TheReadySignalReportsTheStoredUserTheCityAndAsksForMessages) {
    struct Case {
        std::optional<StoredUser> user;
        const char* city;
        QStringList calls;
        const char* userArg;
        const char* areaArg;
    };
    StoredUser guest;
    guest.uin = 5;
    guest.nick = QStringLiteral("g");
    guest.isGuest = true;
    StoredUser member;
    member.uin = 7;
    member.nick = QStringLiteral("m");
    member.MD5pass = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
    member.isGuest = false;
    // A guest is sent as "tourist" with an empty pwd, a member as "member" with the stored
    // MD5pass. An empty city means no checkArea call, and without a stored user checkUser is left
    // out, but messages are asked for in every case.
    const Case cases[] = {
        {guest,
         "",
         {"checkUser", "checkMessageBox"},
         R"({"cmd":"USER_CHECK","uin":"5","pwd":"","nick":"g","identity":"tourist","gender":null})",
         ""},
        {member,
         "深圳",
         {"checkUser", "checkArea", "checkMessageBox"},
         R"({"cmd":"USER_CHECK","uin":"7","pwd":"d41d8cd98f00b204e9800998ecf8427e","nick":"m",)"
         R"("identity":"member","gender":null})",
         R"({"cmd":"HALL_AREA","hall_area":"深圳"})"},
        {std::nullopt, "", {"checkMessageBox"}, "", ""},
    };
    start();
    for (const Case& c : cases) {
        if (c.user)
            ASSERT_TRUE(StoredUser::write(*c.user));
        else
            StoredUser::remove();
        ktv_Chat::getInstance().siteInfo()._city_name = QString::fromUtf8(c.city);
        fake().clearCalls();
        emitService(R"({"cmd":"ANE_READY"})");
        EXPECT_EQ(callNames(), c.calls) << c.city;
        // The empty strings in the table work as "not called", since argOf() returns an empty
        // string when there was no call.
        EXPECT_EQ(argOf("checkUser"), QString::fromUtf8(c.userArg));
        EXPECT_EQ(argOf("checkArea"), QString::fromUtf8(c.areaArg));
    }
}

TEST_F(ShellTest, AnEnterRoomOrderOpensTheRoomEntryOnlyFromTheHall) {
    start();
    QCoreApplication::processEvents();
    // The order becomes a RoomLoginEvent, which StubHall answers by replacing itself with the room
    // entry. That removes its listener, so the second order below finds nobody to act on it.
    emitService(R"({"cmd":"ENTER_ROOM","roomid":"321"})");
    ASSERT_EQ(lorimo->navigator().length(), 1);
    EXPECT_EQ(active()->screenId(), ScreenId::RoomEntry);
    EXPECT_EQ(active()->data().toUInt(), 321u);
    // Any other screen: nothing changes.
    View* entry = active();
    emitService(R"({"cmd":"ENTER_ROOM","roomid":"322"})");
    // Comparing the pointer also rules out that an equal screen was pushed in its place.
    EXPECT_EQ(active(), entry);
    EXPECT_EQ(lorimo->navigator().length(), 1);
}

TEST_F(ShellTest, AnEnterRoomOrderWithoutAUsableRoomPublishesNothing) {
    start();
    recordRoomRequests();
    // Zero, text that is no number, a missing field, null and an object all count as no room.
    for (const char* text :
         {R"({"cmd":"ENTER_ROOM","roomid":"0"})", R"({"cmd":"ENTER_ROOM","roomid":"abc"})",
          R"({"cmd":"ENTER_ROOM"})", R"({"cmd":"ENTER_ROOM","roomid":null})",
          R"({"cmd":"ENTER_ROOM","roomid":{"a":1}})"})
        emitService(text);
    EXPECT_TRUE(roomRequests.empty());
    // The largest 32-bit unsigned value, sent as a JSON number instead of a string. It must arrive
    // whole, which a conversion through a signed 32-bit integer would not manage.
    emitService(R"({"cmd":"ENTER_ROOM","roomid":4294967295})");
    EXPECT_EQ(roomRequests, std::vector<uint32_t>{4294967295u});
}

TEST_F(ShellTest, BackClosesTheNoticePanelBeforeAnyScreenSeesIt) {
    start();
    int screenHeard = 0;
    QObject screen;
    // Registered after the shell is up, and returning true claims the press. The panel must still
    // get it first.
    KeyRouter::instance().addBackListener(&screen, [&] {
        ++screenHeard;
        return true;
    });
    QObject owner;
    int answers = 0;
    NotifyPanelEvent::dispatcher().listen<NotifyPanelEvent>(
        NotifyPanelEvent::BROADCAST_EVENT, &owner, [&](NotifyPanelEvent&) { ++answers; });
    emitBroadcast(R"({"cmd":"BROADCAST_MESSAGE","tag":"room_recommend","content":"来",)"
                  R"("roomid":"88"})");
    ASSERT_TRUE(lorimo->notifyPanel());
    fake().clearCalls();
    // Escape plays the Back key on the desktop. Closing the panel leaves no notice waiting, so
    // cleanNotify follows, and the hall stays where it is.
    QTest::keyClick(lorimo->window().windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(lorimo->notifyPanel());
    EXPECT_EQ(screenHeard, 0);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(callNames(), QStringList{"cleanNotify"});
    EXPECT_EQ(active()->screenId(), ScreenId::Hall);
    // With no panel the press goes on to the screen.
    QTest::keyClick(lorimo->window().windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(screenHeard, 1);
}

TEST_F(ShellTest, TheStageIsMeasuredOnceWithTheLongerSideAsWidth) {
    lorimo = std::make_unique<Lorimo>();
    // An upright measure of 800 by 1280 is turned round to 1280 by 800.
    lorimo->addedToStage(QSize(800, 1280));
    EXPECT_EQ(lorimo->stageWidth, 1280);
    EXPECT_EQ(lorimo->stageHeight, 800);
    EXPECT_EQ(stage::size(), QSize(1280, 800));
    // A second measure is ignored; a new size takes a new shell, as below.
    lorimo->addedToStage(QSize(980, 640));
    EXPECT_EQ(lorimo->stageWidth, 1280);
    // The desktop window stands in for the screen.
    lorimo = std::make_unique<Lorimo>(QSize(800, 480));
    lorimo->show();
    EXPECT_EQ(lorimo->stageWidth, 800);
    EXPECT_EQ(lorimo->stageHeight, 480);
    // The scale is the height ratio 480 / 640 = 0.75, the smaller of the two, since 800 / 980 is
    // about 0.82. The 980 by 640 layout therefore fits both ways.
    EXPECT_DOUBLE_EQ(stage::scale(), 0.75);
}

TEST_F(ShellTest, OnlyTheTwoLandscapeOrientationsAreAccepted) {
    // A phone held upright, upside down, laid flat (undetermined), and on either side.
    const std::pair<Qt::ScreenOrientation, bool> cases[] = {
        {Qt::PortraitOrientation, false},         {Qt::InvertedPortraitOrientation, false},
        {Qt::PrimaryOrientation, false},          {Qt::LandscapeOrientation, true},
        {Qt::InvertedLandscapeOrientation, true},
    };
    // PrimaryOrientation has the value 0 and names no direction, so it has to be refused like the
    // upright ones and not taken as landscape by default.
    for (const auto& [o, ok] : cases)
        EXPECT_EQ(Lorimo::acceptOrientation(o), ok) << o;
}

} // namespace
