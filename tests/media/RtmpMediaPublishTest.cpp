// Publishing through the manager against the scripted server, with synthetic devices.
#include "media/ManagerRig.h"

#include "media/StreamPublisher.h"
#include "platform/rtmp/ChunkStream.h"
#include "platform/rtmp/RtmpStream.h"

#include <gtest/gtest.h>

namespace {

using Status = RtmpMediaManager::StreamStatus;

// Messages of one type the server received on a non-zero stream.
std::vector<FakeRtmpServer::Received> media(const FakeRtmpServer& server, uint8_t type) {
    std::vector<FakeRtmpServer::Received> out;
    for (const auto& m : server.received())
        if (m.type == type && m.streamId != 0)
            out.push_back(m);
    return out;
}

} // namespace

// Which device is missing decides the infos; with neither, nothing is made and the next
// publish looks again.
TEST(RtmpMediaPublish, DeviceLookUp) {
    const struct Case {
        const char* name;
        int cameras, mics;
        std::optional<QString> chosenCamera;
        QStringList lines; // from the publish call to its status code
        bool camera, mic;  // published
    } cases[] = {
        {"both", 1, 1, std::nullopt, {"info:NetStream.Publish.Start"}, true, true},
        {"no microphone",
         1,
         0,
         std::nullopt,
         {"info:Can't Found Microphone:-1", "info:NetStream.Publish.Start"},
         true,
         false},
        {"no camera, the tile's choice",
         0,
         1,
         "0",
         {"info:Can't Found Camera:0", "info:NetStream.Publish.Start"},
         false,
         true},
        {"no camera, none chosen",
         0,
         1,
         std::nullopt,
         {"info:Can't Found Camera:null", "info:NetStream.Publish.Start"},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticDevices devices(c.cameras, c.mics);
        Rig rig;
        ASSERT_TRUE(rig.connectNow());
        if (c.chosenCamera)
            rig.mgr->SetCamera(*c.chosenCamera);
        rig.log->clear();
        rig.mgr->PublishStream();
        ASSERT_TRUE(rig.waitForLine("info:NetStream.Publish.Start"));
        EXPECT_EQ(rig.lines(), c.lines);
        EXPECT_EQ(rig.mgr->streamStatus(), Status::Publish);
        ASSERT_NE(rig.mgr->publisher(), nullptr);
        EXPECT_EQ(rig.mgr->publisher()->camera() != nullptr, c.camera);
        EXPECT_EQ(rig.mgr->publisher()->microphone() != nullptr, c.mic);
        if (c.cameras) {
            EXPECT_EQ(devices.cameras[0]->isCapturing(), c.camera);
        }
        if (c.mics) {
            EXPECT_EQ(devices.mics[0]->isCapturing(), c.mic);
        }
        // Without a microphone the volume rules have nothing to act on, and nothing fails.
        rig.log->clear();
        rig.mgr->SetVolume(0.5);
        rig.mgr->Mute(true);
        EXPECT_TRUE(rig.log->lines.isEmpty());
    }

    SyntheticDevices none(0, 0);
    Rig rig;
    ASSERT_TRUE(rig.connectNow());
    rig.log->clear();
    rig.mgr->PublishStream();
    EXPECT_EQ(rig.log->lines,
              (QStringList{"info:Can't Found Camera:null", "info:Can't Found Microphone:-1",
                           "error:SetDev.Failed"}));
    EXPECT_EQ(rig.mgr->stream(), nullptr);
    EXPECT_EQ(rig.mgr->streamStatus(), Status::Connect);

    // A device plugged in since is found by the next publish.
    auto mic = makeCaptureDevice<SyntheticMicrophone>();
    CaptureDevices::instance().addMicrophone(mic);
    rig.log->clear();
    rig.mgr->PublishStream();
    ASSERT_TRUE(rig.waitForLine("info:NetStream.Publish.Start"));
    EXPECT_EQ(rig.lines(),
              (QStringList{"info:Can't Found Camera:null", "info:NetStream.Publish.Start"}));
    EXPECT_TRUE(mic->isCapturing());
    EXPECT_EQ(rig.rtmp.commands("createStream").size(), 1u) << "none for the failed publish";
}

// A publish the server refuses after accepting it: the code reaches the caller, and nothing
// more is encoded or sent while the devices keep capturing.
TEST(RtmpMediaPublish, NothingIsSentAfterTheServerRefusesThePublish) {
    SyntheticDevices devices(1, 1);
    Rig rig;
    ASSERT_TRUE(rig.publishNow());
    const auto mediaCount = [&] {
        return media(rig.rtmp, rtmp::kVideo).size() + media(rig.rtmp, rtmp::kAudio).size();
    };
    // Whatever the client sent before a marker call has arrived once the marker has.
    size_t markers = 0;
    const auto sync = [&] {
        rig.mgr->connection()->call(QStringLiteral("marker"), {});
        ++markers;
        return FakeRtmpServer::waitFor(
            [&] { return rig.rtmp.commands("marker").size() == markers; });
    };
    for (int i = 0; i < 5; ++i)
        rig.time.advance(100);
    ASSERT_TRUE(FakeRtmpServer::waitFor([&] { return !media(rig.rtmp, rtmp::kVideo).empty(); }));

    rig.rtmp.sendStatus(rig.mgr->stream()->streamId(), "NetStream.Publish.BadName", "error");
    ASSERT_TRUE(rig.waitForLine("info:NetStream.Publish.BadName"));
    ASSERT_TRUE(sync());
    const StreamPublisher& publisher = *rig.mgr->publisher();
    const quint64 video = publisher.videoTagsSent();
    const quint64 audio = publisher.audioTagsSent();
    const size_t received = mediaCount();
    for (int i = 0; i < 20; ++i)
        rig.time.advance(100);
    ASSERT_TRUE(sync());
    EXPECT_TRUE(devices.cameras[0]->isCapturing());
    EXPECT_TRUE(devices.mics[0]->isCapturing());
    EXPECT_EQ(publisher.videoTagsSent(), video);
    EXPECT_EQ(publisher.audioTagsSent(), audio);
    EXPECT_EQ(mediaCount(), received);
    EXPECT_TRUE(rig.mgr->connection()->isConnected());
}

// The publish step's fixed settings, the remote calls and the media on the wire.
TEST(RtmpMediaPublish, PublishesWithTheFixedSettings) {
    SyntheticDevices devices(1, 1);
    Camera& cam = *devices.cameras[0];
    Microphone& mic = *devices.mics[0];
    Rig rig;
    ASSERT_TRUE(rig.connectNow());
    ASSERT_TRUE(FakeRtmpServer::waitFor([&]() { return rig.rtmp.commandNames().size() >= 3; }));
    rig.mgr->PublishStream("202");
    ASSERT_TRUE(rig.waitForLine("info:NetStream.Publish.Start"));
    EXPECT_EQ(rig.mgr->streamName(), "202");

    EXPECT_EQ(rig.rtmp.commandNames(),
              (QStringList{"connect", "Client.Ping", "Client.NetInfo", "createStream",
                           "Client.Ping", "Client.NetInfo", "publish"}));
    const auto publish = rig.rtmp.commands("publish").at(0);
    ASSERT_EQ(publish.amf.size(), 5u);
    EXPECT_EQ(publish.amf[3].toString(), "202");
    EXPECT_EQ(publish.amf[4].toString(), "live");

    EXPECT_EQ(QSize(cam.width(), cam.height()), QSize(320, 240));
    EXPECT_DOUBLE_EQ(cam.fps(), 10);
    EXPECT_EQ(cam.bandwidth(), 32000);
    EXPECT_EQ(cam.quality(), 80);
    EXPECT_EQ(cam.keyFrameInterval(), 30);
    EXPECT_DOUBLE_EQ(mic.gain(), 100); // the volume rule replaces the set-up's 80
    EXPECT_TRUE(mic.useEchoSuppression());
    EXPECT_DOUBLE_EQ(mic.silenceLevel(), 0);
    EXPECT_EQ(mic.silenceTimeout(), 5);
    // Rate, encode quality and codec stay the device's own.
    EXPECT_EQ(mic.rate(), 44);
    EXPECT_EQ(mic.encodeQuality(), 6);

    // Three seconds of capture: pictures at 10 per second from a key frame, a key frame every
    // 30, Nellymoser 44 kHz mono, metadata first, timestamps from the start of publishing.
    for (int i = 0; i < 30; ++i)
        rig.time.advance(100);
    ASSERT_TRUE(FakeRtmpServer::waitFor(
        [&]() { return media(rig.rtmp, rtmp::kVideo).size() >= 30; }, 10000));
    const auto video = media(rig.rtmp, rtmp::kVideo);
    const auto audio = media(rig.rtmp, rtmp::kAudio);
    const auto data = media(rig.rtmp, rtmp::kDataAmf0);
    EXPECT_EQ(video.size(), 30u);
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data[0].amf.at(1).toString(), "onMetaData");
    EXPECT_EQ(data[0].amf.at(2).get("width")->toNumber(), 320);
    EXPECT_EQ(data[0].amf.at(2).get("videocodecid")->toNumber(), 2);
    EXPECT_EQ(data[0].amf.at(2).get("audiocodecid")->toNumber(), 6);
    for (size_t i = 0; i < video.size(); ++i) {
        ASSERT_FALSE(video[i].payload.isEmpty());
        EXPECT_EQ(uint8_t(video[i].payload[0]), i % 30 == 0 ? 0x12 : 0x22) << i;
        EXPECT_EQ(video[i].timestamp, 100 * (i + 1)) << i;
    }
    ASSERT_GT(audio.size(), 100u);
    uint32_t last = 0;
    for (const auto& a : audio) {
        EXPECT_EQ(uint8_t(a.payload.at(0)), 0x6E);
        EXPECT_GE(a.timestamp, last);
        last = a.timestamp;
    }
    EXPECT_GE(last, 2800u);

    // Silence is sent like sound.
    devices.mics[0]->setSilent(true);
    const size_t before = audio.size();
    for (int i = 0; i < 10; ++i)
        rig.time.advance(100);
    EXPECT_TRUE(FakeRtmpServer::waitFor(
        [&]() { return media(rig.rtmp, rtmp::kAudio).size() >= before + 160; }, 10000));
}

TEST(RtmpMediaPublish, GainFollowsVolumeAndMute) {
    SyntheticDevices devices(0, 1);
    Microphone& mic = *devices.mics[0];
    Rig rig;
    rig.mgr->Mute(true);
    ASSERT_TRUE(rig.publishNow());
    EXPECT_DOUBLE_EQ(mic.gain(), 0); // muted before publishing
    rig.mgr->SetVolume(0.5);
    EXPECT_DOUBLE_EQ(mic.gain(), 0);
    rig.mgr->Mute(false);
    EXPECT_DOUBLE_EQ(mic.gain(), 50);
    rig.mgr->SetVolume(0.25);
    EXPECT_DOUBLE_EQ(mic.gain(), 25);

    // The next publication starts at volume 1 again.
    rig.mgr->CloseStream();
    rig.log->clear();
    rig.mgr->PublishStream();
    ASSERT_TRUE(rig.waitForLine("info:NetStream.Publish.Start"));
    EXPECT_DOUBLE_EQ(mic.gain(), 100);

    // Volume and mute on a played stream leave the microphone alone.
    rig.mgr->CloseStream();
    rig.mgr->PlayStream();
    rig.mgr->SetVolume(0.1);
    rig.mgr->Mute(true);
    EXPECT_DOUBLE_EQ(mic.gain(), 100);
}

TEST(RtmpMediaPublish, ChoosingTheCamera) {
    SyntheticDevices devices(2, 1);
    SyntheticCamera& cam0 = *devices.cameras[0];
    SyntheticCamera& cam1 = *devices.cameras[1];
    Rig rig;
    ASSERT_TRUE(rig.connectNow());

    // Before the first publish: no stream to move, but the index is kept and used.
    rig.log->clear();
    rig.mgr->SetCamera("1");
    rig.mgr->SetCamera("1");
    EXPECT_EQ(rig.log->lines, (QStringList{"info:Set Camera Failed", "info:Current.Camera"}));
    rig.mgr->SetCamera("0");
    rig.mgr->PublishStream();
    ASSERT_TRUE(rig.waitForLine("info:NetStream.Publish.Start"));
    EXPECT_EQ(rig.mgr->publisher()->camera(), &cam0);
    EXPECT_EQ(rig.mgr->camera(), &cam0);
    EXPECT_EQ(cam0.keyFrameInterval(), 30);

    // While publishing: moved silently, and camera 1 keeps its own settings.
    const int width1 = cam1.width();
    const int quality1 = cam1.quality();
    const int interval1 = cam1.keyFrameInterval();
    rig.log->clear();
    rig.mgr->SetCamera("0");
    rig.mgr->SetCamera("1");
    EXPECT_EQ(rig.log->lines, QStringList{"info:Current.Camera"});
    EXPECT_EQ(rig.mgr->publisher()->camera(), &cam1);
    EXPECT_TRUE(cam1.isCapturing());
    EXPECT_FALSE(cam0.isCapturing());
    EXPECT_EQ(cam1.width(), width1);
    EXPECT_EQ(cam1.quality(), quality1);
    EXPECT_EQ(cam1.keyFrameInterval(), interval1);
    EXPECT_EQ(rig.mgr->publisher()->videoSettings().width, width1);

    // An index without a camera fails; the stream keeps the camera it had.
    rig.log->clear();
    rig.mgr->SetCamera("7");
    EXPECT_EQ(rig.log->lines, QStringList{"info:Set Camera Failed"});
    EXPECT_EQ(rig.mgr->publisher()->camera(), &cam1);
    EXPECT_EQ(rig.mgr->camera(), nullptr);

    // A played stream is left alone: nothing sent, nothing captured, the index kept for the
    // next publish.
    rig.mgr->CloseStream();
    rig.mgr->PlayStream();
    ASSERT_TRUE(rig.waitForLine("info:NetStream.Play.Start"));
    rig.log->clear();
    rig.mgr->SetCamera("0");
    rig.mgr->SetMic(0);
    EXPECT_TRUE(rig.log->lines.isEmpty());
    EXPECT_FALSE(cam0.isCapturing());
    EXPECT_FALSE(devices.mics[0]->isCapturing());
    rig.mgr->SetCamera("0");
    EXPECT_EQ(rig.log->lines, QStringList{"info:Current.Camera"});
}

TEST(RtmpMediaPublish, ChoosingTheMicrophone) {
    SyntheticDevices devices(0, 2);
    Microphone& mic0 = *devices.mics[0];
    Microphone& mic1 = *devices.mics[1];
    Rig rig;
    ASSERT_TRUE(rig.connectNow());
    rig.log->clear();
    rig.mgr->SetMic(-1);
    rig.mgr->SetMic(1);
    EXPECT_EQ(rig.log->lines, (QStringList{"info:Current.Mic", "info:Set Mic Failed"}));
    rig.mgr->PublishStream();
    ASSERT_TRUE(rig.waitForLine("info:NetStream.Publish.Start"));
    EXPECT_EQ(rig.mgr->publisher()->microphone(), &mic1);
    rig.mgr->SetVolume(0.5);

    rig.log->clear();
    rig.mgr->SetMic(0);
    EXPECT_TRUE(rig.log->lines.isEmpty());
    EXPECT_EQ(rig.mgr->publisher()->microphone(), &mic0);
    EXPECT_TRUE(mic0.isCapturing());
    EXPECT_FALSE(mic1.isCapturing());
    EXPECT_DOUBLE_EQ(mic0.gain(), 50); // the volume rule, applied to the new one
    rig.mgr->SetMic(5);
    EXPECT_EQ(rig.log->lines, QStringList{"info:Set Mic Failed"});
    EXPECT_EQ(rig.mgr->publisher()->microphone(), &mic0);
}

// Every way a publication ends stops the capture; a preview of the same camera keeps it.
TEST(RtmpMediaPublish, CaptureStopsWhenTheStreamEnds) {
    const struct {
        const char* name;
        bool preview;
        void (*end)(Rig&);
    } cases[] = {
        {"CloseStream", false, [](Rig& r) { r.mgr->CloseStream(); }},
        {"closeRtmpMediaServer", false, [](Rig& r) { r.mgr->closeRtmpMediaServer(); }},
        {"connection lost", false,
         [](Rig& r) {
             r.rtmp.closeClient();
             ASSERT_TRUE(r.waitForLine("info:NetConnection.Connect.Closed"));
         }},
        {"CloseStream with a preview", true, [](Rig& r) { r.mgr->CloseStream(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticDevices devices(1, 1);
        SyntheticCamera& cam = *devices.cameras[0];
        Rig rig;
        const auto preview = c.preview ? cam.acquire() : nullptr;
        ASSERT_TRUE(rig.publishNow());
        EXPECT_EQ(cam.users(), c.preview ? 2 : 1);
        EXPECT_TRUE(devices.mics[0]->isCapturing());
        c.end(rig);
        EXPECT_EQ(rig.mgr->publisher(), nullptr);
        EXPECT_EQ(cam.isCapturing(), c.preview);
        EXPECT_FALSE(devices.mics[0]->isCapturing());
    }

    // The references stay as they were: the camera goes with CloseStream, the microphone
    // stays until the next look-up.
    SyntheticDevices devices(1, 1);
    Rig rig;
    ASSERT_TRUE(rig.publishNow());
    rig.mgr->CloseStream();
    EXPECT_EQ(rig.mgr->camera(), nullptr);
    EXPECT_EQ(rig.mgr->microphone(), devices.mics[0].get());
    EXPECT_FALSE(devices.mics[0]->isCapturing());
}

// A device unplugged mid-publish is let go; the stream goes on with the other one.
TEST(RtmpMediaPublish, AnUnpluggedCameraIsLetGo) {
    SyntheticDevices devices(1, 1);
    Rig rig;
    ASSERT_TRUE(rig.publishNow());
    devices.cameras[0]->simulateUnplug();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return rig.mgr->publisher()->camera() == nullptr; }, 5000));
    EXPECT_EQ(devices.cameras[0]->users(), 0);
    EXPECT_EQ(rig.mgr->publisher()->microphone(), devices.mics[0].get());
    rig.time.advance(500);
    EXPECT_TRUE(
        FakeRtmpServer::waitFor([&]() { return media(rig.rtmp, rtmp::kAudio).size() > 40; }));
    EXPECT_TRUE(media(rig.rtmp, rtmp::kVideo).empty());
    EXPECT_TRUE(rig.mgr->stream()->isOpen());
    EXPECT_TRUE(rig.lines().endsWith("info:NetStream.Publish.Start"));
}

TEST(RtmpMediaPublish, CaptureSetters) {
    SyntheticDevices devices(1, 1);
    Camera& cam = *devices.cameras[0];
    Microphone& mic = *devices.mics[0];
    Rig rig;
    rig.log->clear();
    rig.mgr->SetAudioCodec("NellyMoser");
    EXPECT_EQ(rig.log->lines, QStringList{"info:Current.AudioCodec  not change"});
    rig.mgr->SetAudioCodec("Speex");
    EXPECT_EQ(rig.mgr->audioCodecSetting(), "Speex");
    EXPECT_EQ(rig.log->lines.size(), 1);

    // Before publishing: video settings wait for the publish step, audio ones are lost.
    rig.mgr->SetCameraMode(160, 120, 5);
    rig.mgr->SetAudioRate(22050);
    rig.mgr->SetAudioQuality(8);
    ASSERT_TRUE(rig.publishNow());
    EXPECT_EQ(QSize(cam.width(), cam.height()), QSize(160, 120));
    EXPECT_DOUBLE_EQ(cam.fps(), 5);
    EXPECT_EQ(mic.rate(), 44);
    EXPECT_EQ(mic.encodeQuality(), 6);
    EXPECT_EQ(mic.codecName(), "NellyMoser");

    // While publishing they apply at once, and the encoder follows the camera.
    rig.mgr->SetAudioRate(44100);
    EXPECT_EQ(mic.rate(), 44);
    rig.mgr->SetAudioRate(16000);
    EXPECT_EQ(mic.rate(), 16);
    rig.mgr->SetAudioQuality(16);
    EXPECT_EQ(mic.encodeQuality(), 5);
    rig.mgr->SetCameraQuality(512, 90);
    EXPECT_EQ(cam.bandwidth(), 64000);
    EXPECT_EQ(cam.quality(), 90);
    rig.mgr->SetKeyFrameInterval(20);
    EXPECT_EQ(cam.keyFrameInterval(), 20);
    rig.mgr->SetCameraMode(320, 240, 10);
    const VideoEncoderSettings& s = rig.mgr->publisher()->videoSettings();
    EXPECT_EQ((VideoEncoderSettings{320, 240, 10, 64000, 90, 20}), s);
}

TEST(RtmpMediaPublish, SpeexQualityTable) {
    const std::pair<int, int> cases[] = {{0, 0},  {4, 0},  {5, 1},  {6, 1},   {8, 2},
                                         {10, 3}, {13, 4}, {16, 5}, {17, 5},  {21, 6},
                                         {24, 7}, {28, 8}, {34, 9}, {35, 10}, {96, 10}};
    for (const auto& [kbps, quality] : cases)
        EXPECT_EQ(RtmpMediaManager::GetAudioQualityofSpeex(kbps), quality) << kbps;
}
