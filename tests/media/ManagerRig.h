#pragma once

#include "media/RtmpMediaManager.h"

#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeRtmpServer.h"
#include "fixtures/FakeTime.h"
#include "fixtures/SyntheticDevices.h"
#include "media/MediaTestUtil.h"
#include "platform/av/CaptureDevices.h"
#include "platform/av/SyntheticCamera.h"
#include "platform/av/SyntheticMicrophone.h"
#include "platform/av/VideoSurface.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

inline const QString kSchedCmd = QStringLiteral("SchedulingRequest_version2");
inline const QString kVersionCmd = QStringLiteral("GetRtmpServerVersion");

// A scheduling answer with one line type "local" holding one server on the loopback address.
inline QByteArray oneServerAnswer(quint16 rtmpPort, quint16 httpPort, quint16 tcpPort) {
    return QStringLiteral(R"({"success":true,"Servers":{"local":[{"IP":"127.0.0.1",)"
                          R"("RtmpPort":%1,"HttpPort":%2,"TcpPort":%3}]}})")
        .arg(rtmpPort)
        .arg(httpPort)
        .arg(tcpPort)
        .toUtf8();
}

// Waits (bounded, processing events) until the log holds line.
inline bool waitForLine(const MediaEventLog& log, const QString& line, int ms = 5000) {
    return QTest::qWaitFor([&]() { return log.lines.contains(line); }, ms);
}

// A media server of our own: the scheduler and version endpoint on a local HTTP server, the
// RTMP service on the scripted fake, and a plain listening port for the connect probes. Time is
// fake: timers run when the test moves it.
struct Rig {
    FakeTime time;
    FakeHttpServer http;
    FakeRtmpServer rtmp;
    QTcpServer probeTarget;
    std::unique_ptr<RtmpMediaManager> mgr;
    std::unique_ptr<MediaEventLog> log;

    explicit Rig(std::optional<QStringList> addresses = std::nullopt, QString stream = "101") {
        probeTarget.listen(QHostAddress::LocalHost, 0);
        http.route("/", "cmd", kSchedCmd, FakeHttpServer::Reply::json(schedulingAnswer()));
        http.route("/", "cmd", kVersionCmd,
                   FakeHttpServer::Reply::json(R"({"success":true,"RtmpServerVersion":"test-1"})"));
        mgr = std::make_unique<RtmpMediaManager>(addresses.value_or(QStringList{http.address()}),
                                                 "live", stream, "", 1500, 300, 1000);
        log = std::make_unique<MediaEventLog>(*mgr);
    }

    [[nodiscard]] QByteArray schedulingAnswer() const {
        return oneServerAnswer(rtmp.port(), http.port(), probeTarget.serverPort());
    }
    [[nodiscard]] QString rtmpAddress() const {
        return QStringLiteral("127.0.0.1:") + QString::number(rtmp.port());
    }
    bool waitForLine(const QString& line, int ms = 5000) { return ::waitForLine(*log, line, ms); }
    bool connectNow() {
        mgr->iniRtmpMediaManager();
        return waitForLine("info:NetConnection.Connect.Success");
    }
    bool playNow(VideoSurface* surface = nullptr) {
        if (!connectNow())
            return false;
        mgr->PlayStream(surface);
        return waitForLine("info:NetStream.Play.Start");
    }
    bool publishNow() {
        if (!connectNow())
            return false;
        mgr->PublishStream();
        return waitForLine("info:NetStream.Publish.Start");
    }
    // The manager's lines without the version answer, whose place in the order is free.
    [[nodiscard]] QStringList lines() const {
        QStringList out;
        for (const QString& l : log->lines)
            if (!l.startsWith("info:Svr.Version."))
                out << l;
        return out;
    }
    void netInfo(std::vector<Amf0Value::Property> fields) {
        rtmp.sendStatus(0, "NetConnection.NetInfo", "status", std::move(fields));
    }
    void tick(int n) {
        for (int i = 0; i < n; ++i)
            time.advance(RtmpMediaManager::kOnlineIntervalMs);
    }
};

inline Amf0Value::Property num(const char* key, double v) {
    return {QString::fromLatin1(key), Amf0Value::number(v)};
}
