// The mic video tiles' behaviour on a session of their own and a recording media connection:
// which stream each tile opens and ends for every mic update, the overlay and its commands,
// the camera switch, reconnection, the offline and video-window signals, and release.
#include "tiles/TileRig.h"

#include "chat/event/VideoUpdateEvent.h"
#include "chat/model/RoomInfo.h"
#include "chat/model/ServerAddrInfo.h"
#include "event/UserSelectEvent.h"
#include "platform/av/VideoSurface.h"

#include <gtest/gtest.h>

using Kind = VideoTileController::Kind;

namespace {
const QStringList kPlay{"buffer:0", "play"};
const QString kOwnNick = QStringLiteral("星辰(自己)");
} // namespace

TEST(VideoWindowsEventTest, CarriesItsOperationIntoACopy) {
    VideoWindowsEvent e(VideoWindowsEvent::VIDEOWINDOWS_EVENT, VideoWindowsEvent::WINDOWS_OPEN);
    const auto copy = e.clone();
    EXPECT_EQ(copy->type(), QStringLiteral("videowindows_event"));
    EXPECT_EQ(copy->_windowsOP, 2u);
    EXPECT_EQ(VideoWindowsEvent::WINDOWS_CLOSE, 1u);
    EXPECT_EQ(&VideoWindowsEvent::videoWindowsDispatcher(),
              &VideoWindowsEvent::videoWindowsDispatcher());
}

// Each kind connects to the scheduler of the "roomServer" entry for its own channel; a tile
// without a valid kind builds nothing and never retries.
TEST_F(TileTest, ConnectsToItsOwnChannel) {
    const struct {
        Kind kind;
        const char* stream;
    } cases[] = {{Kind::Main, "11"}, {Kind::Up, "12"}, {Kind::Down, "13"}};
    for (const auto& c : cases) {
        TileRig& r = rig(c.kind);
        r.tile->start();
        ASSERT_EQ(r.args.size(), 1u) << c.stream;
        const TileMediaArgs& a = r.args[0];
        EXPECT_EQ(a.scheduleAddresses, QStringList{"10.0.0.1:8080"});
        EXPECT_EQ(a.app, "live");
        EXPECT_EQ(a.stream, c.stream);
        EXPECT_EQ(a.area, "");
        EXPECT_EQ(a.schedulingLimitMs, 1500u);
        EXPECT_EQ(a.unused1, 300u);
        EXPECT_EQ(a.unused2, 1000u);
        EXPECT_EQ(r.take(), QStringList{"ini"});
        EXPECT_TRUE(r.tile->statusShown());
        r.media().connected();
        EXPECT_FALSE(r.tile->statusShown());
    }
    TileRig& none = rig(VideoTileController::kindOf("sidevideo"));
    none.tile->start();
    time.advance(VideoTileController::RECONNECT_TIMER_SPAN * 3);
    EXPECT_TRUE(none.args.empty());
    EXPECT_FALSE(none.tile->reconnectTimerRunning());
    EXPECT_EQ(VideoTileController::kindOf("upvideo"), Kind::Up);
    EXPECT_EQ(VideoTileController::kindOf("downvideo"), Kind::Down);
}

// The main tile runs its routine on every update; a stream for an earlier holder, or in the
// other direction, is ended before the next one starts, and the own camera only captures while
// the user holds the mic.
TEST_F(TileTest, MainTileEndsTheOpenStreamWhenTheMicChangesHands) {
    SyntheticDevices devices(1, 1);
    TileRig& r = rig(Kind::Main);
    r.connect();
    const struct {
        std::optional<uint32_t> holder;
        QStringList calls;
        QString nick;
        uint32_t videouin;
        bool publishing;
    } steps[] = {
        {7, kPlay, nickOf(7), 7, false},
        {7, kPlay, nickOf(7), 7, false}, // the same holder: no stop, the manager keeps its stream
        {8, {"close", "buffer:0", "play"}, nickOf(8), 8, false},
        {kOwn, {"close", "camera:0", "publish"}, kOwnNick, kOwn, true},
        {kOwn, {"camera:0", "publish"}, kOwnNick, kOwn, true},
        {7, {"close", "buffer:0", "play"}, nickOf(7), 7, false},
        {std::nullopt, {"close"}, "", 0, false},
        {std::nullopt, {"close"}, "", 0, false}, // an idle tile closes nothing, harmlessly
    };
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        mainMic(s.holder);
        EXPECT_EQ(r.take(), s.calls);
        EXPECT_EQ(r.tile->nickString(), s.nick);
        EXPECT_EQ(r.tile->videouin(), s.videouin);
        EXPECT_EQ(r.tile->publishing(), s.publishing);
        EXPECT_EQ(r.tile->backgroundShown(), s.holder.has_value());
        EXPECT_EQ(devices.cameras[0]->isCapturing(), s.publishing);
        if (s.publishing) {
            ASSERT_TRUE(r.tile->surface());
            EXPECT_EQ(r.tile->surface()->source(), devices.cameras[0].get());
            EXPECT_TRUE(r.tile->videoAreaShown());
        } else if (s.holder) {
            EXPECT_EQ(r.media().playedInto, r.tile->surface());
        } else {
            EXPECT_FALSE(r.tile->surface());
        }
    }
}

// A small tile acts only when its holder differs from the user it shows; the other tile of the
// same update is left alone, and a free slot is acted on only while the tile shows someone.
TEST_F(TileTest, SmallTilesActOnlyWhenTheirHolderChanges) {
    SyntheticDevices devices(1, 1);
    TileRig& up = rig(Kind::Up);
    TileRig& down = rig(Kind::Down);
    up.connect();
    down.connect();
    const struct {
        std::optional<uint32_t> mic1, mic2;
        QStringList up, down;
    } steps[] = {
        {6, std::nullopt, kPlay, {}},
        {6, std::nullopt, {}, {}},
        {9, std::nullopt, {"close", "buffer:0", "play"}, {}},
        {9, kOwn, {}, {"camera:0", "publish"}},
        {kOwn, 9, {"close", "camera:0", "publish"}, {"close", "buffer:0", "play"}},
        {std::nullopt, std::nullopt, {"close"}, {"close"}},
        {std::nullopt, std::nullopt, {}, {}},
    };
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        up.tile->videoClick();
        down.tile->videoClick();
        smallMics(s.mic1, s.mic2);
        EXPECT_EQ(up.take(), s.up);
        EXPECT_EQ(down.take(), s.down);
        EXPECT_EQ(up.tile->videouin(), s.mic1.value_or(0));
        EXPECT_EQ(down.tile->videouin(), s.mic2.value_or(0));
        // Held slots close their overlay; a free one leaves it as it is.
        EXPECT_EQ(up.tile->overlayShown(), !s.mic1);
        EXPECT_EQ(down.tile->overlayShown(), !s.mic2);
        if (up.tile->overlayShown())
            up.tile->videoClick();
        if (down.tile->overlayShown())
            down.tile->videoClick();
    }
    smallMics(std::nullopt, kOwn);
    EXPECT_EQ(down.tile->nickString(), kOwnNick);
    EXPECT_TRUE(down.tile->publishing());
    EXPECT_TRUE(devices.cameras[0]->isCapturing());
}

// WINDOWS_CLOSE gives up the user's own mic before stopping; while windows are closed other
// users are named but not played, the user still publishes, and WINDOWS_OPEN plays again.
TEST_F(TileTest, ClosedWindowsGiveUpTheOwnMicAndStopPlaying) {
    SyntheticDevices devices(1, 1);
    TileRig& main = rig(Kind::Main);
    TileRig& up = rig(Kind::Up);
    TileRig& down = rig(Kind::Down);
    main.connect();
    up.connect();
    down.connect();
    mainMic(kOwn);
    smallMics(kOwn, 9);
    main.take();
    up.take();
    down.take();
    order.clear();
    micCommands();

    windows(VideoWindowsEvent::WINDOWS_CLOSE);
    EXPECT_EQ(micCommands(),
              (QStringList{R"({"cmd":"MAINVIDEO","op":"DOWN","desuin":42})",
                           R"({"cmd":"SMALLVIDEO","op":"DOWN","index":1,"desuin":42})"}));
    EXPECT_EQ(order,
              (QStringList{"sent:{\"cmd\":\"MAINVIDEO\",\"op\":\"DOWN\",\"desuin\":42}", "close",
                           "sent:{\"cmd\":\"SMALLVIDEO\",\"op\":\"DOWN\",\"index\":1,"
                           "\"desuin\":42}",
                           "close", "close"}));
    EXPECT_FALSE(devices.cameras[0]->isCapturing());
    for (TileRig* r : {&main, &up, &down}) {
        EXPECT_FALSE(r->tile->canPlay());
        EXPECT_EQ(r->tile->videouin(), 0u);
    }
    main.take();
    up.take();
    down.take();

    for (int repeat = 0; repeat < 2; ++repeat) {
        mainMic(7);
        smallMics(std::nullopt, 9);
        EXPECT_EQ(main.tile->nickString(), nickOf(7));
        EXPECT_TRUE(main.tile->backgroundShown());
        EXPECT_EQ(down.tile->nickString(), nickOf(9));
        EXPECT_TRUE(down.tile->backgroundShown());
        EXPECT_EQ(down.tile->videouin(), 0u) << "so the same update runs again";
        EXPECT_TRUE(main.take().isEmpty());
        EXPECT_TRUE(down.take().isEmpty());
    }
    mainMic(kOwn);
    EXPECT_EQ(main.take(), (QStringList{"camera:0", "publish"}));
    mainMic(7);
    main.take();

    windows(VideoWindowsEvent::WINDOWS_OPEN);
    EXPECT_EQ(main.take(), kPlay);
    EXPECT_EQ(down.take(), kPlay);
    EXPECT_TRUE(up.take().isEmpty());
    EXPECT_EQ(down.tile->videouin(), 9u);
    EXPECT_TRUE(micCommands().isEmpty());
}

// What the overlay offers for each holder, the selected-user notice it sends, and when it
// closes.
TEST_F(TileTest, OverlayOffersTheControlsForTheHolder) {
    std::vector<quint32> selected;
    UserSelectEvent::userSelectDispatcher().listen<UserSelectEvent>(
        UserSelectEvent::USERSELECT_EVENT, &owner,
        [&](UserSelectEvent& e) { selected.push_back(e._selectUser); });
    const struct {
        Kind kind;
        std::optional<uint32_t> holder;
        int cameras;
        bool downMic, camGroup, upMic;
    } cases[] = {
        {Kind::Main, std::nullopt, 2, false, false, true},
        {Kind::Main, 7, 2, true, false, true},
        {Kind::Main, kOwn, 2, true, true, true},
        {Kind::Main, kOwn, 1, true, false, true},
        {Kind::Up, std::nullopt, 2, false, false, true},
        {Kind::Up, 7, 2, true, false, false},
        {Kind::Up, kOwn, 2, true, true, false},
        {Kind::Up, kOwn, 1, true, false, false},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i++);
        SyntheticDevices devices(c.cameras, 1);
        TileRig& r = rig(c.kind);
        r.connect();
        if (c.kind == Kind::Main)
            mainMic(c.holder);
        else
            smallMics(c.holder, std::nullopt);
        selected.clear();
        r.tile->videoClick();
        EXPECT_TRUE(r.tile->overlayShown());
        EXPECT_EQ(r.tile->downMicShown(), c.downMic);
        EXPECT_EQ(r.tile->camGroupShown(), c.camGroup);
        EXPECT_EQ(r.tile->upMicShown(), c.upMic);
        EXPECT_EQ(selected, c.holder ? std::vector<quint32>{*c.holder} : std::vector<quint32>{});
        r.tile->release();
    }

    TileRig& r = rig(Kind::Main);
    r.connect();
    mainMic(7);
    r.tile->videoClick();
    time.advance(VideoTileController::FUNCTION_TIMER_SPAN - 1);
    EXPECT_TRUE(r.tile->overlayShown());
    time.advance(1);
    EXPECT_FALSE(r.tile->overlayShown());
    EXPECT_FALSE(r.tile->overlayTimerRunning());
    r.tile->videoClick();
    r.tile->videoClick();
    EXPECT_FALSE(r.tile->overlayShown()) << "a second tap closes it";
    EXPECT_FALSE(r.tile->overlayTimerRunning());
    r.tile->videoClick();
    mainMic(7);
    EXPECT_FALSE(r.tile->overlayShown()) << "any main-mic update closes it";
    r.tile->videoClick();
    windows(VideoWindowsEvent::WINDOWS_CLOSE);
    EXPECT_FALSE(r.tile->overlayShown());
}

// The overlay's mic controls send their commands through the session and close the overlay.
TEST_F(TileTest, OverlayControlsSendMicCommands) {
    TileRig& main = rig(Kind::Main);
    TileRig& up = rig(Kind::Up);
    main.connect();
    up.connect();
    micCommands();
    const auto press = [](TileRig& r, void (VideoTileController::*control)()) {
        r.tile->videoClick();
        (r.tile.get()->*control)();
        EXPECT_FALSE(r.tile->overlayShown());
        EXPECT_FALSE(r.tile->overlayTimerRunning());
    };

    press(main, &VideoTileController::upMicHandle);
    press(main, &VideoTileController::downMicHandle);
    press(up, &VideoTileController::upMicHandle);
    press(up, &VideoTileController::downMicHandle);
    EXPECT_EQ(micCommands(),
              (QStringList{R"({"cmd":"MAINVIDEO","op":"UP","desuin":42})",
                           R"({"cmd":"SMALLVIDEO","op":"UP","index":1,"desuin":42})"}));

    mainMic(7);
    smallMics(6, std::nullopt);
    press(main, &VideoTileController::upMicHandle);
    press(main, &VideoTileController::downMicHandle);
    press(up, &VideoTileController::upMicHandle);
    press(up, &VideoTileController::downMicHandle);
    EXPECT_EQ(micCommands(),
              (QStringList{R"({"cmd":"MAINVIDEO","op":"UP","desuin":42})",
                           R"({"cmd":"MAINVIDEO","op":"DOWN","desuin":7})",
                           R"({"cmd":"SMALLVIDEO","op":"DOWN","index":1,"desuin":6})"}));
}

// The camera switch moves the publication and the preview together, 2 to 0, 0 to 1 and 1 to
// 0; without a publication it only closes the overlay. A camera chosen elsewhere reaches the
// running publication at the next update naming the user, and the preview follows it.
TEST_F(TileTest, CameraSwitchMovesPublicationAndPreview) {
    SyntheticDevices devices(3, 1);
    TileRig& r = rig(Kind::Main);
    r.connect();
    chat.deviceInfo()._camID = 2;
    r.tile->videoClick();
    r.tile->camClick();
    EXPECT_EQ(chat.deviceInfo()._camID.get(), 2u) << "nothing is published";
    EXPECT_TRUE(r.take().isEmpty());

    mainMic(kOwn);
    EXPECT_EQ(r.take(), (QStringList{"camera:2", "publish"}));
    for (uint32_t next : {0u, 1u, 0u}) {
        SCOPED_TRACE(next);
        r.tile->videoClick();
        r.tile->camClick();
        EXPECT_FALSE(r.tile->overlayShown());
        EXPECT_EQ(chat.deviceInfo()._camID.get(), next);
        EXPECT_EQ(r.take(), QStringList{"camera:" + QString::number(next)});
        EXPECT_EQ(r.tile->surface()->source(), devices.cameras[next].get());
        for (uint32_t c = 0; c < 3; ++c)
            EXPECT_EQ(devices.cameras[c]->isCapturing(), c == next) << c;
    }

    chat.deviceInfo()._camID = 1;
    mainMic(kOwn);
    EXPECT_EQ(r.take(), (QStringList{"camera:1", "publish"}));
    EXPECT_EQ(r.tile->surface()->source(), devices.cameras[1].get());
    EXPECT_FALSE(devices.cameras[0]->isCapturing());

    // An index the device lacks moves nothing, as the publication keeps its camera; a
    // publication that starts with it shows no camera at all.
    chat.deviceInfo()._camID = 7;
    mainMic(kOwn);
    EXPECT_EQ(r.take(), (QStringList{"camera:7", "publish"}));
    EXPECT_EQ(r.tile->surface()->source(), devices.cameras[1].get());
    mainMic(std::nullopt);
    mainMic(kOwn);
    EXPECT_EQ(r.take(), (QStringList{"close", "camera:7", "publish"}));
    ASSERT_TRUE(r.tile->surface());
    EXPECT_EQ(r.tile->surface()->source(), nullptr);
    for (const auto& camera : devices.cameras)
        EXPECT_FALSE(camera->isCapturing());
}

// "Closed" after a short connection waits for the 30 s timer; one after a lasting connection
// reconnects at once. Each new connection reads the entry and the channel anew, a connection
// that never succeeds is replaced every 30 s, and the holder is played (or the user published)
// again once it connects.
TEST_F(TileTest, ReconnectsNoFasterThanTheTimer) {
    SyntheticDevices devices(1, 1);
    TileRig& r = rig(Kind::Main);
    r.connect();
    mainMic(7);
    r.take();

    time.advance(1000);
    r.media().closed();
    EXPECT_EQ(r.take(), (QStringList{"close", "server-close"}));
    EXPECT_TRUE(r.tile->statusShown());
    EXPECT_FALSE(r.tile->media());
    EXPECT_FALSE(r.tile->backgroundShown());
    addressMessage(21);
    time.advance(VideoTileController::RECONNECT_TIMER_SPAN - 1);
    EXPECT_EQ(r.made.size(), 1u);
    time.advance(1);
    ASSERT_EQ(r.made.size(), 2u);
    EXPECT_EQ(r.args.back().stream, "21");
    EXPECT_EQ(r.take(), QStringList{"ini"});
    time.advance(VideoTileController::RECONNECT_TIMER_SPAN);
    ASSERT_EQ(r.made.size(), 3u) << "an attempt that never connects is replaced";
    EXPECT_EQ(r.take(), (QStringList{"close", "server-close", "ini"}));

    r.media().connected();
    EXPECT_FALSE(r.tile->statusShown());
    EXPECT_FALSE(r.tile->reconnectTimerRunning());
    EXPECT_EQ(r.take(), kPlay);
    EXPECT_EQ(r.tile->videouin(), 7u);

    time.advance(VideoTileController::RECONNECT_TIMER_SPAN);
    r.media().closed();
    EXPECT_EQ(r.made.size(), 4u) << "a connection that lasted is replaced at once";
    EXPECT_EQ(r.take(), (QStringList{"close", "server-close", "ini"}));
    EXPECT_TRUE(r.tile->reconnectTimerRunning());

    mainMic(kOwn);
    r.take();
    r.media().connected();
    EXPECT_EQ(r.take(), (QStringList{"camera:0", "publish"}));
    EXPECT_TRUE(devices.cameras[0]->isCapturing());

    // The first connection failing has no retry.
    TileRig& failed = rig(Kind::Up);
    failed.tile->start();
    failed.media().info(netstatus::kConnectFailed);
    time.advance(VideoTileController::RECONNECT_TIMER_SPAN * 3);
    EXPECT_EQ(failed.made.size(), 1u);
    EXPECT_TRUE(failed.tile->statusShown());
}

// Without the scheduler's address a tile builds nothing and looks again every 30 s.
TEST_F(TileTest, WaitsForTheAddressMessage) {
    login(1002);
    TileRig& r = rig(Kind::Down);
    r.tile->start();
    EXPECT_TRUE(r.made.empty());
    EXPECT_TRUE(r.tile->reconnectTimerRunning());
    time.advance(VideoTileController::RECONNECT_TIMER_SPAN);
    EXPECT_TRUE(r.made.empty());
    addressMessage(31, 32, 33);
    time.advance(VideoTileController::RECONNECT_TIMER_SPAN);
    ASSERT_EQ(r.made.size(), 1u);
    EXPECT_EQ(r.args[0].stream, "33");
}

// The watchdog's reset restarts the played stream.
TEST_F(TileTest, ResetPlaysAgain) {
    TileRig& r = rig(Kind::Main);
    r.connect();
    mainMic(7);
    r.take();
    r.media().reset();
    EXPECT_EQ(r.take(), (QStringList{"close", "buffer:0", "play"}));
    EXPECT_TRUE(r.tile->backgroundShown());
}

// Once offline, a tile ends its stream and nothing starts one again until it is released.
TEST_F(TileTest, OfflineLeavesTheTileInert) {
    SyntheticDevices devices(1, 1);
    TileRig& main = rig(Kind::Main);
    TileRig& up = rig(Kind::Up);
    main.connect();
    up.connect();
    mainMic(7);
    smallMics(kOwn, std::nullopt);
    up.media().closed();
    main.tile->videoClick();
    main.take();
    up.take();

    offline();
    EXPECT_EQ(main.take(), QStringList{"close"});
    EXPECT_EQ(main.tile->nickString(), "");
    EXPECT_FALSE(main.tile->overlayShown());
    EXPECT_FALSE(up.tile->reconnectTimerRunning());
    EXPECT_FALSE(devices.cameras[0]->isCapturing());
    EXPECT_TRUE(main.tile->media()) << "the connection is kept";

    main.media().connected();
    main.media().reset();
    mainMic(8);
    smallMics(kOwn, 9);
    windows(VideoWindowsEvent::WINDOWS_OPEN);
    main.media().closed();
    time.advance(VideoTileController::RECONNECT_TIMER_SPAN * 2);
    main.tile->videoClick();
    EXPECT_TRUE(main.take().isEmpty());
    EXPECT_TRUE(up.take().isEmpty());
    EXPECT_EQ(main.made.size(), 1u);
    EXPECT_EQ(up.made.size(), 1u);
    EXPECT_FALSE(main.tile->surface());
    EXPECT_FALSE(devices.cameras[0]->isCapturing());
    EXPECT_FALSE(main.tile->overlayShown());

    main.tile->release();
    EXPECT_EQ(main.take(), (QStringList{"close", "server-close"}));
}

// release() ends every timer, the stream, the camera and the connection, leaves the signals,
// and may be called again.
TEST_F(TileTest, ReleaseEndsEverythingAndMayRepeat) {
    SyntheticDevices devices(1, 1);
    TileRig& r = rig(Kind::Main);
    TileRig& waiting = rig(Kind::Down);
    r.connect();
    waiting.connect();
    waiting.media().closed();
    mainMic(kOwn);
    r.tile->videoClick();
    r.take();
    ASSERT_TRUE(devices.cameras[0]->isCapturing());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        r.tile->release();
        waiting.tile->release();
        const QStringList expected =
            round == 0 ? QStringList{"close", "server-close"} : QStringList{};
        EXPECT_EQ(r.take(), expected);
        EXPECT_FALSE(r.tile->media());
        EXPECT_FALSE(r.tile->surface());
        EXPECT_FALSE(r.tile->overlayTimerRunning());
        EXPECT_FALSE(waiting.tile->reconnectTimerRunning());
        EXPECT_FALSE(devices.cameras[0]->isCapturing());
    }
    EXPECT_EQ(VideoUpdateEvent::videoUpdateDispatcher().listenerCount(
                  VideoUpdateEvent::VIDEOUPDATE_EVENT),
              0);
    EXPECT_EQ(OffLineEvent::dispatcher().listenerCount(OffLineEvent::OFFLINE_EVENT), 0);
    EXPECT_EQ(VideoWindowsEvent::videoWindowsDispatcher().listenerCount(
                  VideoWindowsEvent::VIDEOWINDOWS_EVENT),
              0);
    mainMic(7);
    windows(VideoWindowsEvent::WINDOWS_OPEN);
    EXPECT_TRUE(r.take().isEmpty());
    EXPECT_EQ(r.made.size(), 1u);
}
