// The tiles against a real media server: nginx with the RTMP module, fed by ffmpeg's test
// patterns, reached through the scheduler address of the room's address message. Real time.
#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "component/Main_VideoDisplay.h"
#include "component/Small_VideoDisplay.h"
#include "fixtures/FakeRoomTransport.h"
#include "fixtures/NginxRtmp.h"
#include "fixtures/RealPeers.h"
#include "fixtures/Screenshot.h"
#include "fixtures/SyntheticDevices.h"
#include "media/RtmpMediaManager.h"
#include "media/StreamPlayer.h"
#include "media/StreamPublisher.h"
#include "platform/av/VideoSurface.h"
#include "platform/rtmp/NetStatusEvent.h"
#include "ui/LeftVideoFrame.h"
#include "ui/MainVideoFrame.h"

#include <gtest/gtest.h>

#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Ceiling in milliseconds for each wait. qWaitFor returns as soon as its condition holds, so only
// a failing run spends the full 20 s.
constexpr int kWaitMs = 20000;

// Null while the tile has no connection, or one of another type, since dynamic_cast passes null
// through. The pointer is borrowed, and a tile that reconnects builds a new connection, so ask
// again instead of keeping the result.
RtmpMediaManager* managerOf(VideoTileView* tile) {
    auto* media = dynamic_cast<RtmpTileMedia*>(tile->controller().media());
    return media ? &media->manager() : nullptr;
}

// Counts as 0 until both the manager and its player exist, which lets a wait poll it from before
// the connection is up.
quint64 framesOf(VideoTileView* tile) {
    RtmpMediaManager* m = managerOf(tile);
    return m && m->player() ? m->player()->video().framesDecoded() : 0;
}

// The two frames side by side on a dark ground, as the room screen places them.
struct Frames {
    std::unique_ptr<QWidget> host;
    LeftVideoFrame* left = nullptr;
    MainVideoFrame* main = nullptr;

    Frames(ktv_Chat& chat, double scale) {
        host = std::make_unique<QWidget>();
        QPalette dark = host->palette();
        dark.setColor(QPalette::Window, QColor(0x0b, 0x0c, 0x16));
        host->setPalette(dark);
        host->setAutoFillBackground(true);
        left = new LeftVideoFrame(host.get(), &chat, scale);
        main = new MainVideoFrame(host.get(), &chat, scale);
        // Truncated to whole pixels: 6 at scale 1, and 4 (from 4.5) at 0.75. The width below needs
        // three gaps, left, middle and right; the height needs two.
        const int gap = static_cast<int>(6 * scale);
        left->move(gap, gap);
        main->move(left->width() + 2 * gap, gap);
        host->resize(left->width() + main->width() + 3 * gap,
                     std::max(left->height(), main->height()) + 2 * gap);
        host->show();
    }
    // The frames are children of the host, which is destroyed after this body, so they are
    // released while still alive. A test may already have released one of them, so release() has
    // to bear a second call.
    ~Frames() {
        left->release();
        main->release();
    }
    [[nodiscard]] std::vector<VideoTileView*> tiles() const {
        return {main->mainVideo, left->VideoDisplayUp, left->VideoDisplayDown};
    }
};

class TileNginx : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PEER(NginxRtmp::available(), "nginx with the RTMP module or ffmpeg");
        ASSERT_TRUE(nginx.start()) << nginx.log().toStdString();
        // Set before login(), which has to run the factory: the first deliver() below already uses
        // the transport it stores. The caller owns the object; the fixture only keeps a guarded
        // pointer to it.
        chat.commandLayer().setTransportFactory([this](const ktv_ws_ex::StartArgs& a) {
            auto t = std::make_unique<FakeRoomTransport>(a);
            transport = t.get();
            return t;
        });
        chat.login(QStringLiteral("ws://127.0.0.1:8165/client"), QStringLiteral("42"),
                   QStringLiteral("key"), 1001, true, QString(), QStringLiteral("星辰"));
        chat.myInfo()._Uin = 42;
        // Must arrive before a test builds its frames. A tile that finds no scheduler address
        // looks again only after 30 s, longer than kWaitMs allows. The port is nginx's HTTP one,
        // because the tiles ask the scheduler first.
        deliver(QStringLiteral(R"({"cmd":"SEND_SVRADDRINFO","main":%1,"mng1":102,"mng2":103,)"
                               R"("svrInfo":[{"name":"roomServer","addr":"127.0.0.1","port":%2}]})")
                    .arg(mainChannel())
                    .arg(nginx.httpPort()));
    }
    void TearDown() override {
        for (auto& p : ffmpeg)
            if (p) {
                p->kill();
                p->waitForFinished(3000);
            }
        // No event loop runs at this point, so pending deleteLater() calls are carried out by hand
        // while chat and nginx still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Called from SetUp(), not from a constructor, so a derived fixture's override takes effect.
    virtual int mainChannel() const { return 101; }
    void deliver(const QString& text) { transport->deliver(text.toUtf8().constData()); }
    void feed(const QStringList& streams) {
        for (const QString& s : streams)
            ffmpeg.push_back(nginx.publish(s, 30));
    }

    // Declared first and so destroyed last: the server outlives the chat and the ffmpeg processes
    // that use it.
    NginxRtmp nginx;
    ktv_Chat chat;
    QPointer<FakeRoomTransport> transport;
    std::vector<std::unique_ptr<QProcess>> ffmpeg;
};

} // namespace

// Three tiles, three test patterns: each tile schedules, connects and plays its mic's holder,
// at both screen sizes at once.
TEST_F(TileNginx, PlaysTheThreeMicsTestPatterns) {
    feed({"101", "102", "103"});
    // Both sets hang on the one chat, so each message below drives six tiles, and every stream has
    // two viewers.
    Frames big(chat, 1);
    Frames small(chat, 0.75);
    deliver(R"({"cmd":"MAINVIDEO","op":"STATUS","mainVideo":{"uin":7,"nick":"小雨"}})");
    deliver(R"({"cmd":"SMALLVIDEO","mic1":{"uin":6,"nick":"阿杰"},"mic2":{"uin":9,"nick":"Mia"}})");
    for (Frames* f : {&big, &small}) {
        for (VideoTileView* tile : f->tiles()) {
            // Ten decoded frames show a running stream, not just a first picture.
            ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(tile) >= 10; }, kWaitMs))
                << nginx.log().toStdString();
            EXPECT_FALSE(tile->mediaStatusGroup()->isVisible());
            ASSERT_TRUE(tile->controller().surface());
            EXPECT_EQ(managerOf(tile)->player()->video().frameSize(), QSize(320, 240));
        }
    }
    EXPECT_EQ(big.main->mainVideo->nameText(), "小雨");
    EXPECT_EQ(big.left->VideoDisplayUp->nameText(), "阿杰");
    EXPECT_EQ(big.left->VideoDisplayDown->nameText(), "Mia");
    QTest::qWait(300);
    testing_support::saveScreenshot(big.host.get(), "tile_frames_playing");
    testing_support::saveScreenshot(small.host.get(), "tile_frames_playing_800x480");
}

namespace {
class TileNginxOwn : public TileNginx {
protected:
    // A channel no ffmpeg process feeds, leaving the name free for the user's own publication.
    int mainChannel() const override { return 201; }
};
} // namespace

// The user takes the main mic: the tile shows the synthetic camera and nginx carries it, a
// viewer reading the camera's frame numbers from the pictures; when the mic passes on, the
// publication ends and the camera stops.
TEST_F(TileNginxOwn, PublishesTheOwnCamera) {
    // Declared before the frames so that the camera outlives the tiles capturing from it.
    SyntheticDevices devices(1, 1);
    devices.mics[0]->setSilent(true);
    feed({"102", "103"});
    Frames big(chat, 1);
    Frames small(chat, 0.75);
    deliver(R"({"cmd":"SMALLVIDEO","mic1":{"uin":6,"nick":"阿杰"},"mic2":{"uin":9,"nick":"Mia"}})");
    for (Frames* f : {&big, &small})
        for (VideoTileView* tile : f->tiles())
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return !tile->mediaStatusGroup()->isVisible(); }, kWaitMs));
    // One publisher per stream name: only the big frame's main tile publishes.
    small.main->release();
    deliver(R"({"cmd":"MAINVIDEO","op":"STATUS","mainVideo":{"uin":42,"nick":"星辰"}})");
    Main_VideoDisplay* own = big.main->mainVideo;
    EXPECT_EQ(own->nameText(), "星辰(自己)");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return managerOf(own) && managerOf(own)->publisher(); }, kWaitMs));
    EXPECT_TRUE(devices.cameras[0]->isCapturing());

    RtmpMediaManager viewer({"127.0.0.1:" + QString::number(nginx.httpPort())}, "live", "201", "",
                            1500, 300, 1000);
    bool viewerConnected = false;
    // Registered before the connection starts, so the success event cannot be missed; PlayStream()
    // waits for it.
    viewer.addEventListener(RtmpMediaEvent::RtmpMediaInfo, nullptr, [&](RtmpMediaEvent& e) {
        if (e.param.value("info").toString() == netstatus::kConnectSuccess)
            viewerConnected = true;
    });
    viewer.iniRtmpMediaManager();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewerConnected; }, kWaitMs));
    viewer.PlayStream();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return viewer.player() && viewer.player()->video().framesDecoded() >= 5; }, kWaitMs));
    const std::optional<quint32> number =
        blockcode::read(viewer.player()->video().renderFrame({320, 240}, false));
    ASSERT_TRUE(number.has_value());
    EXPECT_LE(*number, devices.cameras[0]->frameSerial());
    // The picture may lag the camera by fewer than 60 frames: at serial 100, number 41 passes (101
    // > 100) and 40 fails. Adding on the left avoids a subtraction that would wrap below zero
    // early in the run.
    EXPECT_GT(*number + 60, devices.cameras[0]->frameSerial());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return framesOf(big.left->VideoDisplayDown) >= 10; }, kWaitMs));
    QTest::qWait(300);
    testing_support::saveScreenshot(big.host.get(), "tile_main_publishing");

    // The same at the small size, the small frame's tile publishing instead.
    big.main->release();
    EXPECT_FALSE(devices.cameras[0]->isCapturing());
    viewer.closeRtmpMediaServer();
    // A new set is needed because the main frame of the earlier small one has been released.
    Frames smallOwn(chat, 0.75);
    // Arrives before the new tile has connected; the tile remembers the holder and publishes once
    // it is connected.
    deliver(R"({"cmd":"MAINVIDEO","op":"STATUS","mainVideo":{"uin":42,"nick":"星辰"}})");
    Main_VideoDisplay* ownSmall = smallOwn.main->mainVideo;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return managerOf(ownSmall) && managerOf(ownSmall)->publisher(); }, kWaitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return framesOf(smallOwn.left->VideoDisplayDown) >= 10; }, kWaitMs));
    QTest::qWait(300);
    testing_support::saveScreenshot(smallOwn.host.get(), "tile_main_publishing_800x480");

    deliver(R"({"cmd":"MAINVIDEO","op":"STATUS","mainVideo":{"uin":7,"nick":"小雨"}})");
    // Checked without waiting, as the update ends the publication and stops the camera within
    // deliver(). The connection itself stays, so the manager is still there to ask.
    EXPECT_FALSE(managerOf(ownSmall)->publisher()) << "the mic passed on: nothing is sent";
    EXPECT_FALSE(devices.cameras[0]->isCapturing());
    EXPECT_EQ(ownSmall->nameText(), "小雨");
}
