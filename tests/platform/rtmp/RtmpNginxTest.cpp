// Our client against a real server: nginx with the RTMP module. Playing and publishing through
// nginx are shown at the media manager's level (tests/media).
#include "fixtures/FakeRtmpServer.h"
#include "fixtures/NginxRtmp.h"
#include "fixtures/RealPeers.h"

#include "platform/rtmp/RtmpConnection.h"

#include <gtest/gtest.h>

namespace {

using Wait = FakeRtmpServer;

class RtmpNginx : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PEER(NginxRtmp::available(), "nginx with the RTMP module or ffmpeg");
        ASSERT_TRUE(nginx.start()) << nginx.log().toStdString();
    }
    NginxRtmp nginx;
};

// nginx is set to drop a client that leaves its pings unanswered within a few seconds.
TEST_F(RtmpNginx, StaysConnectedThroughServerPings) {
    RtmpConnection conn;
    QObject owner;
    QStringList codes;
    conn.events().listen<NetStatusEvent>(NetStatusEvent::kType, &owner,
                                         [&](NetStatusEvent& e) { codes << e.code(); });
    ASSERT_TRUE(conn.connect(nginx.url()));
    ASSERT_TRUE(Wait::waitFor([&] { return !codes.isEmpty(); }, 10000));
    Wait::waitFor([] { return false; }, 7000);
    EXPECT_EQ(codes, QStringList{netstatus::kConnectSuccess});
    EXPECT_TRUE(conn.isConnected());
    nginx.stop();
    ASSERT_TRUE(Wait::waitFor([&] { return codes.size() == 2; }, 5000));
    EXPECT_EQ(codes.back(), netstatus::kConnectClosed);
}

} // namespace
