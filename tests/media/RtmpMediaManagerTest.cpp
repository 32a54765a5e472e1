/*
 * Runs the media manager through its whole life against local fakes: scheduling over HTTP,
 * connecting over RTMP, playing or publishing, statistics, loss and closing. The rig supplies the
 * servers, the manager and a log of its reports, and most checks compare that log with the
 * commands the RTMP server received. Network traffic is real and needs the event loop, while
 * timers move only when a test advances the fake clock. Waits therefore come before checks, and
 * the log is cleared wherever an old line could satisfy a later wait.
 */
#include "media/ManagerRig.h"

#include "media/SchedulingSelect.h"
#include "platform/av/VideoSurface.h"
#include "platform/rtmp/ChunkStream.h"
#include "platform/rtmp/RtmpStream.h"

#include <gtest/gtest.h>

TEST(RtmpMediaManager, ConnectSequenceRemoteCallsAndRewrittenList) {
    Rig rig;
    ASSERT_TRUE(rig.connectNow());
    // Exact list, so that a report too many fails as well; lines() has taken out the version line,
    // which may fall anywhere.
    EXPECT_EQ(rig.lines(), (QStringList{"info:new connect", "info:" + rig.rtmpAddress(),
                                        "info:NetConnection.Connect.Success"}));
    ASSERT_TRUE(rig.waitForLine("info:Svr.Version.Success"));
    EXPECT_EQ(rig.mgr->ServiceVersion(), "test-1");
    EXPECT_EQ(rig.mgr->ClientVersion(), "20120521");
    EXPECT_EQ(rig.mgr->currentLineType(), "local");
    EXPECT_EQ(rig.http.count("/", "cmd", kVersionCmd), 1);

    // Nothing beyond the two calls, and no stream, until a play or publish.
    // What went out before a marker call has arrived once the marker has.
    ASSERT_TRUE(FakeRtmpServer::waitFor([&]() { return rig.rtmp.commandNames().size() >= 3; }));
    rig.mgr->connection()->call(QStringLiteral("marker"), {});
    ASSERT_TRUE(FakeRtmpServer::waitFor([&]() { return !rig.rtmp.commands("marker").empty(); }));
    // The marker is the last entry, so any command sent earlier without being asked for would
    // appear before it.
    EXPECT_EQ(rig.rtmp.commandNames(),
              (QStringList{"connect", "Client.Ping", "Client.NetInfo", "marker"}));
    const auto connect = rig.rtmp.commands("connect").at(0);
    ASSERT_GE(connect.amf.size(), 3u);
    const Amf0Value& obj = connect.amf[2];
    EXPECT_EQ(obj.get("app")->toString(), "live");
    EXPECT_EQ(obj.get("tcUrl")->toString(), "rtmp://" + rig.rtmpAddress() + "/live");
    // 0 asks for AMF0 encoding, the format the fake server's values are read in.
    EXPECT_EQ(obj.get("objectEncoding")->toNumber(), 0);
    for (const QString name : {"Client.Ping", "Client.NetInfo"}) {
        // A call holds the name, a transaction number, a command object and then its arguments.
        // Number 0 means no answer is expected, the object is null, and message stream 0 belongs
        // to the connection itself.
        const auto call = rig.rtmp.commands(name).at(0);
        ASSERT_EQ(call.amf.size(), 4u) << name.toStdString();
        EXPECT_EQ(call.amf[1].toNumber(), 0);
        EXPECT_TRUE(call.amf[2].isNull());
        EXPECT_TRUE(call.amf[3].isBoolean() && call.amf[3].toBool());
        EXPECT_EQ(call.streamId, 0u);
    }
    // The list now holds IP and HttpPort from the scheduling answer, not the text the manager was
    // built with.
    EXPECT_EQ(rig.mgr->scheduleAddresses(),
              QStringList{"127.0.0.1:" + QString::number(rig.http.port())});
    EXPECT_EQ(rig.mgr->scheduleIndex(), 0u);
}

TEST(RtmpMediaManager, ResultRewritesTheListInTableOrderAndKeepsTheTail) {
    // This rig only lends its servers; its manager is replaced below by one with five addresses.
    Rig rig(QStringList{});
    FakeProbeConnector probes;
    rig.mgr = std::make_unique<RtmpMediaManager>(
        QStringList{rig.http.address(), "old1:1", "old2:2", "old3:3", "old4:4"}, "live", "101", "",
        1500);
    // The first log was subscribed to the manager just replaced, so a new one has to be attached
    // before anything is reported.
    rig.log = std::make_unique<MediaEventLog>(*rig.mgr);
    rig.mgr->setProbeConnector(&probes);
    rig.http.route(
        "/", "cmd", kSchedCmd,
        FakeHttpServer::Reply::json(
            QStringLiteral(
                R"({"success":true,"Servers":{"A":[{"IP":"10.9.9.1","RtmpPort":1,)"
                R"("HttpPort":81,"TcpPort":1},{"IP":"10.9.9.2","RtmpPort":1,"HttpPort":82,)"
                R"("TcpPort":1}],"B":[{"IP":"127.0.0.1","RtmpPort":%1,"HttpPort":%2,)"
                R"("TcpPort":1}]}})")
                .arg(rig.rtmp.port())
                .arg(rig.http.port())
                .toUtf8()));
    rig.mgr->iniRtmpMediaManager();
    // The answer names three servers in two line types, and each gets a probe. The probes have to
    // exist before find() can return them.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return probes.opened() == 3; }, 5000));
    // Answered out of table order: first, third, second. The rewritten list still follows the
    // table.
    probes.find("10.9.9.1")->failNow("refused");
    probes.find("127.0.0.1")->connectNow();
    probes.find("10.9.9.2")->failNow("unreachable");
    ASSERT_TRUE(rig.waitForLine("info:NetConnection.Connect.Success"));
    // Three servers take the first three of five places, pushing out the starting address, old1
    // and old2; old3 and old4 keep their places. The two servers that failed their probes are
    // listed too.
    EXPECT_EQ(rig.mgr->scheduleAddresses(),
              (QStringList{"10.9.9.1:81", "10.9.9.2:82",
                           "127.0.0.1:" + QString::number(rig.http.port()), "old3:3", "old4:4"}));
    // The second failure comes after the successful probe, yet it is reported before "new
    // connect": connecting does not start ahead of the last probe's answer.
    EXPECT_EQ(rig.lines().mid(0, 3),
              (QStringList{"info:10.9.9.1:1#refused", "info:10.9.9.2:1#unreachable",
                           "info:new connect"}));
    EXPECT_EQ(rig.mgr->currentLineType(), "B");
    ASSERT_TRUE(rig.waitForLine("info:Svr.Version.Success")); // asked at the chosen IP:HttpPort
}

TEST(RtmpMediaManager, SchedulingFailuresWalkTheListThenFail) {
    {
        Rig rig(QStringList{});
        rig.mgr->iniRtmpMediaManager();
        // With no address to ask, the failure is reported inside the call, without any event
        // processing.
        EXPECT_EQ(rig.log->lines, QStringList{"error:RtmpMedia.Schedule.Failed"});
    }
    Rig rig;
    FakeHttpServer second;
    second.route("/", "cmd", kSchedCmd,
                 FakeHttpServer::Reply::json(R"({"success":false,"reason":"no such stream"})"));
    // Replaces the rig's good answer. The first address fails by HTTP status, the second by a
    // refusal in its JSON, and both have to move the manager on.
    rig.http.route("/", "cmd", kSchedCmd, FakeHttpServer::Reply::statusOnly(500));
    rig.mgr = std::make_unique<RtmpMediaManager>(QStringList{rig.http.address(), second.address()},
                                                 "live", "101", "", 1500);
    rig.log = std::make_unique<MediaEventLog>(*rig.mgr);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        rig.log->clear();
        rig.mgr->iniRtmpMediaManager();
        ASSERT_TRUE(rig.waitForLine("error:RtmpMedia.Schedule.Failed"));
        // Each start walks the whole list again, from its first address.
        EXPECT_EQ(rig.http.count("/", "cmd", kSchedCmd), attempt);
        EXPECT_EQ(second.count("/", "cmd", kSchedCmd), attempt);
        // One error for the whole walk: neither the failure of the first address nor the second
        // server's reason is reported by itself.
        EXPECT_EQ(rig.log->lines, QStringList{"error:RtmpMedia.Schedule.Failed"});
    }
}

TEST(RtmpMediaManager, PlayAndPublishRefusalsInOrder) {
    VideoSurface surface;
    {
        // An empty stream name is refused before the missing connection is looked at, and as an
        // error, where the refusals below are only infos.
        Rig rig(std::nullopt, "");
        rig.mgr->PlayStream(&surface);
        rig.mgr->PublishStream();
        EXPECT_EQ(rig.log->lines,
                  (QStringList{"error:RtmpMedia.Stream.Null", "error:RtmpMedia.Stream.Null"}));
    }
    Rig rig;
    rig.mgr->PlayStream(&surface, "202");
    rig.mgr->PublishStream("202");
    EXPECT_EQ(rig.log->lines,
              (QStringList{"info:RtmpMedia.NetConnect.Null", "info:RtmpMedia.NetConnect.Null"}));

    // The server leaves the connect command unanswered, so a connection exists but is not open.
    // That is a state of its own between no connection and a usable one.
    rig.rtmp.connectAnswer = FakeRtmpServer::ConnectAnswer::Silent;
    rig.mgr->iniRtmpMediaManager();
    ASSERT_TRUE(rig.waitForLine("info:new connect"));
    rig.log->clear();
    rig.mgr->PlayStream(&surface, "202");
    rig.mgr->PublishStream("202");
    EXPECT_EQ(rig.log->lines, (QStringList{"info:RtmpMedia.NetConnect.Didconneced",
                                           "info:RtmpMedia.NetConnect.Didconneced"}));
    // A refused call may change nothing: neither the surface nor the name "202" has been taken
    // over.
    EXPECT_EQ(rig.mgr->surface(), nullptr);
    EXPECT_EQ(rig.mgr->streamName(), "101");

    Rig open;
    // With a stream already open, a further play or publish is refused until the stream is closed.
    ASSERT_TRUE(open.playNow());
    open.log->clear();
    open.mgr->PlayStream(&surface, "202");
    open.mgr->PublishStream("202");
    EXPECT_EQ(open.log->lines, (QStringList{"info:RtmpMedia.NetStream.Initialized",
                                            "info:RtmpMedia.NetStream.Initialized"}));
    EXPECT_EQ(open.mgr->surface(), nullptr);
    EXPECT_EQ(open.mgr->streamName(), "101");
}

TEST(RtmpMediaManager, PlayPassesStreamCodesOnAndCloseStreamEndsIt) {
    Rig rig;
    VideoSurface surface;
    ASSERT_TRUE(rig.connectNow());
    rig.log->clear();
    rig.mgr->PlayStream(&surface);
    ASSERT_TRUE(rig.waitForLine("info:NetStream.Play.Start"));
    // The first line appears because no speed-up timer was started in this test;
    // SpeedUpRemoteCalls covers the opposite case.
    EXPECT_EQ(rig.lines(), (QStringList{"info:m_SpeedUpControl Timer not ini",
                                        "info:NetStream.Play.Reset", "info:NetStream.Play.Start"}));
    EXPECT_EQ(rig.mgr->streamStatus(), RtmpMediaManager::StreamStatus::Play);
    EXPECT_EQ(rig.mgr->surface(), &surface);
    EXPECT_TRUE(surface.smoothing());
    ASSERT_FALSE(rig.rtmp.commands("play").empty());
    EXPECT_EQ(rig.rtmp.commands("play")[0].amf.at(3).toString(), "101");
    EXPECT_EQ(rig.rtmp.commands("Client.Ping").size(), 2u); // again at the start of the play

    // Any other status code is passed on unchanged.
    rig.rtmp.sendStatus(rig.mgr->stream()->streamId(), "NetStream.Odd.Code");
    // Sent second on the same connection, so once this code has arrived, the stream code before it
    // has arrived as well.
    rig.rtmp.sendStatus(0, "NetConnection.Odd.Code");
    ASSERT_TRUE(rig.waitForLine("info:NetConnection.Odd.Code"));
    EXPECT_TRUE(rig.log->lines.contains("info:NetStream.Odd.Code"));

    rig.mgr->SetVolume(0.3);
    EXPECT_DOUBLE_EQ(rig.mgr->stream()->soundVolume(), 0.3);
    rig.log->clear();
    rig.mgr->CloseStream();
    EXPECT_EQ(rig.log->lines, QStringList{"info:RtmpMedia.NetStream.Closed"});
    // Only the stream ends: the status falls back to Connect and the connection stays usable.
    EXPECT_EQ(rig.mgr->streamStatus(), RtmpMediaManager::StreamStatus::Connect);
    // The 0.3 set above does not carry over to the next stream.
    EXPECT_DOUBLE_EQ(rig.mgr->volume(), 1);
    EXPECT_FALSE(rig.mgr->watchdogRunning());
    EXPECT_TRUE(
        FakeRtmpServer::waitFor([&]() { return !rig.rtmp.commands("deleteStream").empty(); }));
    // With no stream left a second close does nothing, so the log still holds a single line.
    rig.mgr->CloseStream();
    EXPECT_EQ(rig.log->lines, QStringList{"info:RtmpMedia.NetStream.Closed"});
    EXPECT_EQ(rig.mgr->streamStatus(), RtmpMediaManager::StreamStatus::Connect);
}

TEST(RtmpMediaManager, WatchdogResetsAfterFifteenSilentTicks) {
    Rig rig;
    ASSERT_TRUE(rig.playNow());
    auto resets = [&]() { return rig.log->lines.count("reset"); };
    // One tick short of the limit of 15.
    rig.tick(14);
    EXPECT_EQ(rig.mgr->onlineIndex(), 14);
    // A server delay makes the next tick not silent.
    rig.netInfo({num("delay", 40)});
    // The notice has to be processed before the tick, or the tick would still count as silent.
    ASSERT_TRUE(rig.waitForLine("stats"));
    rig.tick(1);
    EXPECT_EQ(rig.mgr->onlineIndex(), 0);
    // A delay of 0 lets silence count again. The index starts from 0, so 14 ticks give no reset
    // and the 15th gives one.
    rig.netInfo({num("delay", 0)});
    ASSERT_TRUE(QTest::qWaitFor([&]() { return rig.log->lines.count("stats") == 2; }, 5000));
    rig.tick(14);
    EXPECT_EQ(resets(), 0);
    rig.tick(1);
    EXPECT_EQ(resets(), 1);
    EXPECT_FALSE(rig.mgr->watchdogRunning());
    // The watchdog reports and stops but leaves the stream open; closing it is left to the owner.
    EXPECT_NE(rig.mgr->stream(), nullptr);
    // Nothing more is reported once it has stopped. These ticks bring the time since the last
    // notice to 25 seconds (14 + 1 + 10), still under the connection's 30 second idle limit.
    rig.tick(10);
    EXPECT_EQ(resets(), 1);

    // A new play arms it again, and sound alone is silence to the watchdog (a notice first, so
    // the connection has heard from the server within its idle limit).
    rig.netInfo({num("delay", 0)});
    ASSERT_TRUE(QTest::qWaitFor([&]() { return rig.log->lines.count("stats") == 3; }, 5000));
    rig.mgr->CloseStream();
    rig.mgr->PlayStream();
    // Waits for the second start, because the line from the first play is still in the log.
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() { return rig.log->lines.count("info:NetStream.Play.Start") == 2; }, 5000));
    const uint32_t id = rig.mgr->stream()->streamId();
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(resets(), 1);
        rig.rtmp.sendMessage(4, rtmp::kAudio, id, uint32_t(100 * i), QByteArray("\x6E\0\0\0", 4));
        // Each sound message has to be received before its tick, otherwise the test would show
        // plain silence and not sound being ignored.
        ASSERT_TRUE(QTest::qWaitFor(
            [&]() { return rig.mgr->stream()->info().value("audioMessages").toInt() == i + 1; },
            5000));
        rig.tick(1);
    }
    // Fifteen ticks, each with a sound message before it, end in a reset just as fifteen without
    // any do.
    EXPECT_EQ(resets(), 2);
}

TEST(RtmpMediaManager, NetInfoStatistics) {
    Rig rig;
    ASSERT_TRUE(rig.connectNow());
    // Has sound frames but no video frames, so both sums are reported as 0, not as 120 and 0.
    rig.netInfo({num("ping", 12), num("delay", 40), num("discardByteSum", 5),
                 num("recvAudioFrame", 120), num("recvVideoFrame", 0)});
    // Leaves out discardByteSum, which then reads 0 and not the 5 of the notice before: a report
    // does not inherit values. Negative and huge numbers are reduced modulo 2^32, so -3 becomes
    // 4294967296 - 3.
    rig.netInfo(
        {num("ping", -3), num("delay", 1e20), num("recvAudioFrame", 7), num("recvVideoFrame", 9)});
    ASSERT_TRUE(QTest::qWaitFor([&]() { return rig.log->lines.count("stats") == 2; }, 5000));
    // Unlike other status codes, this one becomes a statistics event and is not passed on as text.
    EXPECT_FALSE(rig.log->lines.contains("info:NetConnection.NetInfo"));
    std::vector<QVariantMap> stats;
    for (const auto& e : rig.log->events)
        if (e.type() == RtmpMediaEvent::RtmpMediaNetStreamInfo)
            stats.push_back(e.param);
    EXPECT_EQ(stats[0].value("ping").toUInt(), 12u);
    EXPECT_EQ(stats[0].value("delay").toUInt(), 40u);
    EXPECT_EQ(stats[0].value("discardByteSum").toUInt(), 5u);
    EXPECT_EQ(stats[0].value("audioFrameSum").toUInt(), 0u); // only taken when both are non-zero
    EXPECT_EQ(stats[0].value("videoFrameSum").toUInt(), 0u);
    EXPECT_FALSE(stats[0].contains("info"));                  // no stream
    EXPECT_EQ(stats[1].value("ping").toUInt(), 4294967293u);  // -3 wraps
    EXPECT_EQ(stats[1].value("delay").toUInt(), 1661992960u); // 1e20 wraps
    EXPECT_EQ(stats[1].value("discardByteSum").toUInt(), 0u);
    EXPECT_EQ(stats[1].value("audioFrameSum").toUInt(), 7u);
    EXPECT_EQ(stats[1].value("videoFrameSum").toUInt(), 9u);

    rig.mgr->PlayStream();
    ASSERT_TRUE(rig.waitForLine("info:NetStream.Play.Start"));
    rig.netInfo({num("delay", 40)});
    ASSERT_TRUE(QTest::qWaitFor([&]() { return rig.log->lines.count("stats") == 3; }, 5000));
    // A reference into the log's vector, good only until the next event is added, so no events are
    // processed while it is in use.
    const QVariantMap& playing = rig.log->events.back().param;
    for (const char* key :
         {"info", "bufferLength", "currentFPS", "bufferTime", "droppedFrames", "time"})
        EXPECT_TRUE(playing.contains(key)) << key;
    EXPECT_TRUE(playing.value("info").toMap().contains("droppedFrames"));
}

TEST(RtmpMediaManager, RejectionAndLossAreCleanedUpThenReported) {
    {
        Rig rig;
        rig.rtmp.connectAnswer = FakeRtmpServer::ConnectAnswer::Reject;
        rig.mgr->iniRtmpMediaManager();
        ASSERT_TRUE(rig.waitForLine("info:NetConnection.Connect.Closed"));
        // The server's rejection is passed on first, and the closing report follows it.
        EXPECT_EQ(rig.lines(),
                  (QStringList{"info:new connect", "info:NetConnection.Connect.Rejected",
                               "info:NetConnection.Connect.Closed"}));
        EXPECT_EQ(rig.mgr->connection(), nullptr);
    }
    Rig rig;
    VideoSurface surface;
    ASSERT_TRUE(rig.playNow(&surface));
    // A QPointer, so that the end of the old connection can be seen later even though the manager
    // holds a new one by then.
    const QPointer<RtmpConnection> first = rig.mgr->connection();
    // Also needed for the restart below, whose waits would otherwise be met by lines of the first
    // connection.
    rig.log->clear();
    rig.rtmp.closeClient();
    ASSERT_TRUE(rig.waitForLine("info:NetConnection.Connect.Closed"));
    EXPECT_EQ(rig.lines(), QStringList{"info:NetConnection.Connect.Closed"});
    EXPECT_EQ(rig.mgr->stream(), nullptr);
    EXPECT_EQ(rig.mgr->connection(), nullptr);
    EXPECT_FALSE(rig.mgr->watchdogRunning());
    // The status outlives the lost stream. It still says Play, in line with the next start
    // resuming the play without being told.
    EXPECT_EQ(rig.mgr->streamStatus(), RtmpMediaManager::StreamStatus::Play);

    // Started again, the same manager plays the same stream into the same surface by itself.
    ASSERT_TRUE(rig.connectNow());
    ASSERT_TRUE(rig.waitForLine("info:NetStream.Play.Start"));
    EXPECT_EQ(rig.rtmp.clientsSeen(), 2);
    EXPECT_EQ(rig.mgr->surface(), &surface);
    ASSERT_NE(rig.mgr->stream(), nullptr);
    EXPECT_EQ(rig.mgr->stream()->name(), "101");
    // Waited for, since the old connection may be deleted later than the moment the manager lets
    // go of it.
    EXPECT_TRUE(FakeRtmpServer::waitFor([&]() { return !first; })); // the old one is gone
}

TEST(RtmpMediaManager, CloseReportsNothingAndEndsWorkUnderWay) {
    {
        Rig rig;
        ASSERT_TRUE(rig.playNow());
        rig.log->clear();
        rig.mgr->closeRtmpMediaServer();
        // The connection is gone for the server too, and every timer past its deadline.
        ASSERT_TRUE(FakeRtmpServer::waitFor([&]() { return !rig.rtmp.hasClient(); }));
        QCoreApplication::processEvents();
        // One minute exceeds the connect, idle and backlog times listed in TimingConstants, the
        // longest of which is 30 seconds.
        rig.time.advance(60000);
        EXPECT_TRUE(rig.log->lines.isEmpty());
        EXPECT_EQ(rig.mgr->connection(), nullptr);
    }
    {
        // A scheduling answer arriving after the close opens nothing.
        Rig rig;
        FakeHttpServer::Reply held = FakeHttpServer::Reply::json(rig.schedulingAnswer());
        held.hold = true;
        rig.http.route("/", "cmd", kSchedCmd, held);
        rig.mgr->iniRtmpMediaManager();
        // The close has to hit a request already at the server; a close before that would not test
        // an answer under way.
        ASSERT_TRUE(rig.http.waitFor([&]() { return rig.http.heldCount() == 1; }));
        rig.mgr->closeRtmpMediaServer();
        // The request went with the close: the server sees its connection end.
        ASSERT_TRUE(rig.http.waitFor([&]() { return rig.http.openConnections() == 0; }));
        rig.http.releaseHeld();
        // A further request is answered after the release, so the server has dealt with the late
        // answer before the log is checked.
        ASSERT_TRUE(rig.http.sync());
        EXPECT_TRUE(rig.log->lines.isEmpty());
        EXPECT_EQ(rig.mgr->connection(), nullptr);
        EXPECT_EQ(rig.rtmp.clientsSeen(), 0);
    }
}

TEST(RtmpMediaManager, InitializeRefusedWhileConnected) {
    Rig rig;
    ASSERT_TRUE(rig.connectNow());
    rig.log->clear();
    const QPointer<RtmpConnection> conn = rig.mgr->connection();
    rig.mgr->iniRtmpMediaManager();
    EXPECT_EQ(rig.log->lines, QStringList{"error:RtmpMedia.Initialize.Failed"});
    // The refusal leaves the open connection alone: it is the same object as before, and the
    // scheduler was asked only once.
    EXPECT_EQ(rig.mgr->connection(), conn.data());
    EXPECT_EQ(rig.http.count("/", "cmd", kSchedCmd), 1);
}

TEST(RtmpMediaManager, CodecNames) {
    // An id without a name comes out as its number, negative ones included. The two tables differ:
    // 4 is named for video only, while 10 and 11 are named for audio only.
    const struct {
        int id;
        const char* video;
        const char* audio;
    } cases[] = {
        {0, "0", "Uncompressed"},
        {1, "JPEG", "ADPCM"},
        {2, "sorenson", "MP3"},
        {3, "screenshare", "3"},
        {4, "vp6", "4"},
        {5, "vp6 alpha", "Nellymoser 8 kHz Mono"},
        {6, "screenshare v2", "Nellymoser"},
        {7, "h264", "7"},
        {10, "10", "HE-AAC"},
        {11, "11", "Speex"},
        {-1, "-1", "-1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RtmpMediaManager::videoCodecName(c.id), c.video) << c.id;
        EXPECT_EQ(RtmpMediaManager::audioCodecName(c.id), c.audio) << c.id;
    }
    // This manager was never started, so there is no stream to take a codec from and both values
    // are null, not a name for id 0.
    RtmpMediaManager idle({}, "live", "1", "", 1500);
    EXPECT_TRUE(idle.videoCodec().isNull());
    EXPECT_TRUE(idle.audioCodec().isNull());
}

TEST(RtmpMediaManager, FailureTexts) {
    {
        // The version query's failure is told and gates nothing.
        Rig rig;
        rig.http.route("/", "cmd", kVersionCmd,
                       FakeHttpServer::Reply::json(R"({"success":false,"reason":"busy"})"));
        ASSERT_TRUE(rig.connectNow());
        ASSERT_TRUE(rig.waitForLine("info:Svr.Version.Falied"));
        // The server's own reason is not repeated; the owner hears only the general failure line.
        EXPECT_FALSE(rig.log->lines.contains("info:busy"));
        EXPECT_TRUE(rig.mgr->ServiceVersion().isEmpty());
        EXPECT_TRUE(rig.mgr->connection()->isConnected());
    }
    {
        // Nothing listens on the chosen server's RTMP port.
        Rig rig;
        // Listening and closing again yields a port that was free a moment ago, so a connect to it
        // should be refused.
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
        const quint16 port = gone.serverPort();
        gone.close();
        // The probe port still listens, so scheduling succeeds and only the RTMP connect fails.
        rig.http.route("/", "cmd", kSchedCmd,
                       FakeHttpServer::Reply::json(
                           oneServerAnswer(port, rig.http.port(), rig.probeTarget.serverPort())));
        rig.mgr->iniRtmpMediaManager();
        ASSERT_TRUE(rig.waitForLine("info:NetConnection.Connect.Failed"));
        EXPECT_EQ(rig.lines(),
                  (QStringList{"info:new connect", "info:NetConnection.Connect.Failed"}));
        EXPECT_EQ(rig.mgr->connection(), nullptr);
    }
    Rig rig;
    rig.mgr->StartmpeedUpControlTimer(2000);
    // The first start is silent; a second one while the timer exists is turned down with the line
    // below.
    rig.mgr->StartmpeedUpControlTimer(2000);
    EXPECT_EQ(rig.log->lines, QStringList{"info:m_SpeedUpControl already start"});
}

// The server's delay plus what the play-out buffer holds while playing; the delay alone while
// publishing.
TEST(RtmpMediaManager, StatisticsDelayCountsTheBufferWhilePlaying) {
    // Declared before the rig and therefore destroyed after it, so the devices outlast the manager
    // that publishes.
    SyntheticDevices devices(0, 1);
    Rig rig;
    // Set before the play starts. The half second of sound sent below stays under these 2 seconds.
    rig.mgr->SetBufferTime(2);
    ASSERT_TRUE(rig.playNow());
    const uint32_t id = rig.mgr->stream()->streamId();
    const QByteArray nelly("\x6E\x00\x00\x00", 4);
    // Six messages with timestamps 0 to 500 span 500 ms, the 0.5 seconds waited for next.
    for (uint32_t ts = 0; ts <= 500; ts += 100)
        rig.rtmp.sendMessage(4, rtmp::kAudio, id, ts, nelly);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return rig.mgr->stream()->bufferLength() >= 0.5; }, 5000));
    auto lastDelay = [&]() { return rig.log->events.back().param.value("delay").toUInt(); };
    rig.netInfo({num("delay", 40)});
    ASSERT_TRUE(rig.waitForLine("stats"));
    // 40 ms from the server plus 500 ms in the buffer.
    EXPECT_EQ(lastDelay(), 540u);

    rig.mgr->CloseStream();
    rig.mgr->PublishStream();
    ASSERT_TRUE(rig.waitForLine("info:NetStream.Publish.Start"));
    // Drops the earlier "stats" line, which would end the wait below before the new notice
    // arrives.
    rig.log->clear();
    rig.netInfo({num("delay", 40)});
    ASSERT_TRUE(rig.waitForLine("stats"));
    EXPECT_EQ(lastDelay(), 40u);
}

// The production constants the tests above run on fake time.
TEST(RtmpMediaManager, TimingConstants) {
    // With the count on the next line, the watchdog fires after 15 seconds of silence, before the
    // 30 second idle limit of the connection is reached.
    EXPECT_EQ(RtmpMediaManager::kOnlineIntervalMs, 1000);
    EXPECT_EQ(RtmpMediaManager::kOnlineCount, 15);
    EXPECT_EQ(SchedulingSelect::kRequestTimeoutMs, 10000);
    EXPECT_EQ(RtmpConnection::kConnectTimeoutMs, 10000);
    EXPECT_EQ(RtmpConnection::kIdleLimitMs, 30000);
    EXPECT_EQ(RtmpConnection::kBacklogLimit, 256 * 1024);
    EXPECT_EQ(RtmpConnection::kBacklogPersistMs, 30000);
}

// Owners subscribe by these texts, misspellings included.
TEST(RtmpMediaManager, EventTypeTexts) {
    // The pairs hold references, so the constants themselves are compared, not copies.
    const std::pair<const QString&, const char*> cases[] = {
        {RtmpMediaEvent::ScheduleResult, "SchedulRequest.Result"},
        {RtmpMediaEvent::ScheduleError, "SchedulRequest.Error"},
        {RtmpMediaEvent::ScheduleInfo, "SchedulRequest.Info"},
        {RtmpMediaEvent::GetSvrVersionInfo, "GetSvrVersion.Info"},
        {RtmpMediaEvent::GetSvrVersionErr, "GetSvrVersion.Error"},
        {RtmpMediaEvent::RtmpMediaInfo, "RtmpMedia.Info"},
        {RtmpMediaEvent::RtmpMediaError, "RtmpMedia.Error"},
        {RtmpMediaEvent::RtmpMediaNetStreamInfo, "RtmpMedia.NetStreamInfo"},
        {RtmpMediaEvent::RtmpMediaReset, "RtmpMedia.Reset"},
        {RtmpMediaEvent::PlayError, "RTMPMEDIA.PLAY.ERROR"},
        {RtmpMediaEvent::PlayInfo, "RTMPMEDIA.PLAY.INFO"},
        {RtmpMediaEvent::PlayNetStreamInfo, "RTMPMEDIA.PLAY.NETSTREAM.INFO"},
        {RtmpMediaEvent::PublishError, "RTMPMEDIA.PUBLISH.ERROR"},
        {RtmpMediaEvent::PublishInfo, "RTMPMEDIA.PUBLISH.INFO"},
        {RtmpMediaEvent::PublishNetStreamInfo, "RTMPMEDIA.PUBLISH.NETSTREAM.INFO"},
    };
    for (const auto& [constant, text] : cases)
        EXPECT_EQ(constant, QString::fromLatin1(text));
}

// The speed-up modes nobody chooses still speak the server's remote calls as named.
TEST(RtmpMediaManager, SpeedUpRemoteCalls) {
    Rig rig;
    ASSERT_TRUE(rig.connectNow());
    rig.log->clear();
    rig.mgr->SetQualityMode();
    // The factor travels in thousandths with the rest cut off: 1.2345 gives 1234.5 and goes out as
    // 1234.
    rig.mgr->SpeedUp(1.2345, 10);
    rig.mgr->SpeedUp(1, 0); // no speed, no call
    rig.mgr->SetInteractiveMode();
    // The four calls together leave one line: the speed-up control is started once, and a later
    // start finds it running.
    EXPECT_EQ(rig.log->lines, QStringList{"info:m_SpeedUpControl already start"});
    // The second Package.Discard comes from the last of the four calls, so everything sent before
    // it has arrived, and a single Buffer.SpeedUp shows that the call with 0 sent nothing.
    ASSERT_TRUE(FakeRtmpServer::waitFor(
        [&]() { return rig.rtmp.commands("Package.Discard").size() == 2; }));
    const auto discard = rig.rtmp.commands("Package.Discard");
    // Quality mode came first and sends false, interactive mode came last and sends true.
    EXPECT_FALSE(discard[0].amf.at(3).toBool());
    EXPECT_TRUE(discard[1].amf.at(3).toBool());
    const auto speedUp = rig.rtmp.commands("Buffer.SpeedUp");
    ASSERT_EQ(speedUp.size(), 1u);
    ASSERT_EQ(speedUp[0].amf.size(), 5u);
    EXPECT_EQ(speedUp[0].amf[1].toNumber(), 0);
    EXPECT_TRUE(speedUp[0].amf[2].isNull());
    EXPECT_EQ(speedUp[0].amf[3].toNumber(), 1234);
    EXPECT_EQ(speedUp[0].amf[4].toNumber(), 10);

    // With a speed-up timer, a play no longer says it has none.
    rig.mgr->PlayStream();
    ASSERT_TRUE(rig.waitForLine("info:NetStream.Play.Start"));
    EXPECT_FALSE(rig.log->lines.contains("info:m_SpeedUpControl Timer not ini"));
}
