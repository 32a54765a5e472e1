#include "fixtures/FakeRoomServer.h"
#include "fixtures/NginxRtmp.h"
#include "standin/Standin.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

namespace {

using standin::Json;

// Tries a real TCP connection, so a port counts as open only when something listens on it; the
// wait ends after 500 ms.
bool accepts(quint16 port) {
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    return s.waitForConnected(500);
}

TEST(StandinMedia, SchedulesToNginxAndPublishesEveryMicChannelUntilStopped) {
    if (!NginxRtmp::available())
        GTEST_SKIP() << "nginx with the RTMP module or ffmpeg is missing";
    standin::Standin backend;
    standin::Standin::Options o;
    o.address = QHostAddress(QStringLiteral("127.0.0.4"));
    o.webPort = 0;
    o.dispatchPort = 0;
    ASSERT_TRUE(backend.start(o)) << backend.error().toStdString();
    ASSERT_NE(backend.media(), nullptr);
    const quint16 scheduler = backend.media()->schedulerPort();

    // The scheduler names the RTMP port as the one the probe connects to.
    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(
        QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/?cmd=SchedulingRequest_version2"
                                            "&app=live&stream=7001&i=1")
                                 .arg(scheduler))),
        QByteArray());
    ASSERT_TRUE(fixtures::waitUntil([&] { return reply->isFinished(); }, 5000));
    const Json table = Json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    const Json& server = table["Servers"]["local"][0];
    EXPECT_EQ(server["HttpPort"], scheduler);
    // Port, app and stream must all agree: a TcpPort of 1940 needs a URL ending in
    // ":1940/live/7001".
    const QString rtmp = backend.media()->streamUrl(QStringLiteral("7001"));
    EXPECT_TRUE(rtmp.endsWith(QStringLiteral(":%1/live/7001").arg(server["TcpPort"].get<int>())));

    for (quint32 channel : standin::Standin::kChannels) {
        SCOPED_TRACE(channel);
        // The CSV output holds bare codec names, so the checks don't depend on whether audio or
        // video is listed first.
        const QByteArray codecs =
            NginxRtmp::ffprobe(backend.media()->streamUrl(QString::number(channel)),
                               {"-show_entries", "stream=codec_name", "-of", "csv=p=0"});
        EXPECT_TRUE(codecs.contains("flv1")) << codecs.toStdString();
        EXPECT_TRUE(codecs.contains("nellymoser")) << codecs.toStdString();
    }
    EXPECT_EQ(backend.media()->publishing(), 3);

    const quint16 rtmpPort = quint16(server["TcpPort"].get<int>());
    // Must come before the two port checks, which expect refused connections.
    backend.stop();
    EXPECT_FALSE(accepts(rtmpPort));
    EXPECT_FALSE(accepts(scheduler));
}

} // namespace
