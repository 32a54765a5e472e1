// The road into a room with the client's own parts below its screens (the hall's web calls and
// picture loader, the account calls, the chat session, one media connection per mic), against a
// whole stand-in backend. The dispatch is on its fixed port, so every test case has a stand-in
// on a loopback address of its own.
#include "TestStandin.h"
#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/MyInfo.h"
#include "chat/model/VideoInfo.h"
#include "fixtures/FakeRoomServer.h"
#include "fixtures/NginxRtmp.h"
#include "fixtures/Screenshot.h"
#include "media/RtmpMediaManager.h"
#include "media/StreamPlayer.h"
#include "platform/av/VideoSurface.h"
#include "platform/core/Hosts.h"
#include "standin/Standin.h"
#include "standin/driver/Road.h"
#include "utils/FileHelper.h"
#include "utils/HallContext.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QWidget>

namespace {

class RoadIntoRoom : public ::testing::Test {
protected:
    bool start(const char* address, bool media) {
        FileHelper::setUserDirectory(home.path());
        return startTestStandin(backend, address, media);
    }
    ~RoadIntoRoom() override {
        road.leave();
        HallContext::dispose();
        hosts::resetForTesting();
        FileHelper::setUserDirectory({});
    }

    QTemporaryDir home;
    standin::Standin backend;
    ktv_Chat chat;
    driver::Road road{chat};
};

// A new guest: the hall's first page with every cover, a registered guest nick, the entry, the
// three mics decoding the pictures and sound the stand-in's publishers send, their holders
// changing; leaving says
// goodbye to the room server, and the hall loads again.
TEST_F(RoadIntoRoom, AGuestGoesFromTheHallIntoARoomWithThreePlayingMicsAndBack) {
    if (!NginxRtmp::available())
        GTEST_SKIP() << "nginx with the RTMP module or ffmpeg is missing";
    ASSERT_TRUE(start("127.0.0.11", true)) << backend.error().toStdString();

    ASSERT_TRUE(road.loadHall());
    EXPECT_EQ(road.regionId(), 42u);
    ASSERT_EQ(road.rooms().size(), 10);
    EXPECT_EQ(road.rooms()[0].id, 100001u);

    ASSERT_TRUE(road.registerGuest(false));
    EXPECT_TRUE(chat.myInfo()._Nick.get().startsWith(QStringLiteral("游客女")));
    EXPECT_EQ(chat.myInfo()._Uin.get(), standin::Accounts::kFirstGuestUin);

    const driver::Road::Entry entry = road.enter(road.rooms()[2].id);
    ASSERT_TRUE(entry.admitted()) << entry.event.toStdString() << " " << entry.param.dump();
    EXPECT_TRUE(chat.myInfo()._bTourists.get());

    QWidget tiles;
    auto* row = new QHBoxLayout(&tiles);
    std::array<VideoSurface*, 3> surfaces{};
    for (auto*& s : surfaces) {
        s = new VideoSurface(&tiles);
        s->setMinimumSize(320, 240);
        row->addWidget(s);
    }
    tiles.show();
    ASSERT_TRUE(road.play(surfaces, 20000));
    // With sound: every mic's tone is decoded and written to the sound output.
    ASSERT_TRUE(fixtures::waitUntil(
        [&] {
            for (int mic = 0; mic < 3; ++mic)
                if (road.media(mic)->player()->sound().framesWritten() == 0)
                    return false;
            return true;
        },
        5000));
    for (int mic = 0; mic < 3; ++mic) {
        SCOPED_TRACE(mic);
        StreamPlayer* player = road.media(mic)->player();
        EXPECT_EQ(player->video().frameSize(), QSize(320, 240));
        EXPECT_EQ(road.media(mic)->videoCodec(), QStringLiteral("sorenson"));
        EXPECT_EQ(road.media(mic)->audioCodec(), QStringLiteral("Nellymoser"));
        EXPECT_EQ(player->audio().streamRate(), 44100);
        EXPECT_EQ(player->undecodable(), 0u);
    }
    ASSERT_TRUE(fixtures::waitUntil(
        [&] {
            return std::all_of(surfaces.begin(), surfaces.end(),
                               [](VideoSurface* s) { return s->paintedSerial() > 0; });
        },
        5000));
    testing_support::saveScreenshot(&tiles, QStringLiteral("room_mics_playing"));

    const uint32_t holder = chat.videoInfo()._mainVideoInfo._uin;
    EXPECT_NE(holder, 0u);
    EXPECT_TRUE(
        fixtures::waitUntil([&] { return chat.videoInfo()._mainVideoInfo._uin != holder; }, 5000));

    road.leave();
    EXPECT_TRUE(fixtures::waitUntil([&] { return backend.rooms().closeCommands() == 1; }));
    EXPECT_EQ(backend.rooms().visits(), 0);
    HallContext::dispose();
    ASSERT_TRUE(road.loadHall());
}

// Entering with each account and room the stand-in scripts: a member signed on, a stale key
// renewed, a password room, a guest the server doesn't know, and a room whose chat server never
// answers.
TEST_F(RoadIntoRoom, MembersRenewalsPasswordsAndRoomsThatCantBeEntered) {
    ASSERT_TRUE(start("127.0.0.12", false)) << backend.error().toStdString();
    const auto refused = road.signOn(QStringLiteral("tester"), QStringLiteral("wrong"));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, QStringLiteral("密码错误"));
    ASSERT_FALSE(road.signOn(QStringLiteral("tester"), QStringLiteral("secret")).has_value());
    EXPECT_EQ(chat.myInfo()._Nick.get(), QStringLiteral("测试会员"));

    auto enter = [&](quint32 room, const QString& pwd = {}) {
        const driver::Road::Entry e = road.enter(room, pwd, 3000);
        road.leave();
        return e;
    };
    driver::Road::Entry e = enter(100004);
    ASSERT_TRUE(e.admitted()) << e.event.toStdString();
    EXPECT_FALSE(chat.myInfo()._bTourists.get());

    chat.myInfo()._SessionKey = QStringLiteral("sk-of-an-earlier-run");
    e = enter(100004);
    EXPECT_EQ(e.event, ktv_ChatEvent::LOGINFAIL);
    EXPECT_EQ(e.param["flag"], "102");
    ASSERT_TRUE(road.renew());
    EXPECT_EQ(chat.myInfo()._SessionKey.get(), QStringLiteral("sk-2"));
    EXPECT_TRUE(enter(100004).admitted());

    e = enter(standin::Directory::kPasswordRoom);
    EXPECT_EQ(e.event, ktv_ChatEvent::LOGINFAIL);
    EXPECT_EQ(e.param["flag"], "105");
    EXPECT_TRUE(
        enter(standin::Directory::kPasswordRoom, standin::Directory::kRoomPassword).admitted());

    e = enter(standin::Directory::kNoChatServerRoom);
    EXPECT_EQ(e.event, ktv_ChatEvent::HANDLE_CLOSE);
    EXPECT_EQ(e.param["status"], true);

    chat.myInfo()._Uin = 900777;
    chat.myInfo()._SessionKey = QStringLiteral("gk-1");
    e = enter(100004);
    EXPECT_EQ(e.event, ktv_ChatEvent::LOGINFAIL);
    EXPECT_EQ(e.param["flag"], "108");
    EXPECT_EQ(backend.rooms().visits(), 0);
}

} // namespace
