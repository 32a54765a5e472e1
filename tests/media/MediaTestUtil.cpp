/*
 * Turns the events of a media source into short text lines that tests can compare as a list, and
 * supplies connect probes whose outcome the test decides. The log subscribes in its constructor,
 * so it misses whatever was reported earlier. The connector hands each probe to its caller but
 * remembers it, so that a test can find it by host and answer it.
 */
#include "media/MediaTestUtil.h"

#include "media/MediaServerTable.h"

MediaEventLog::MediaEventLog(RtmpMediaEventSource& source) {
    // The RTMPMEDIA.PLAY and RTMPMEDIA.PUBLISH types are not subscribed, so events of those types
    // leave no line.
    const QStringList types{
        RtmpMediaEvent::ScheduleResult,   RtmpMediaEvent::ScheduleError,
        RtmpMediaEvent::ScheduleInfo,     RtmpMediaEvent::GetSvrVersionInfo,
        RtmpMediaEvent::GetSvrVersionErr, RtmpMediaEvent::RtmpMediaInfo,
        RtmpMediaEvent::RtmpMediaError,   RtmpMediaEvent::RtmpMediaNetStreamInfo,
        RtmpMediaEvent::RtmpMediaReset};
    for (const QString& t : types) {
        source.addEventListener(t, this, [this](RtmpMediaEvent& e) {
            // Event and line are added once per report, so the same index in events and lines
            // means the same report.
            events.push_back(e);
            const QVariantMap& p = e.param;
            const QString& t = e.type();
            QString line;
            if (t == RtmpMediaEvent::ScheduleResult)
                line = QStringLiteral("result:%1:%2/%3/%4")
                           .arg(p.value("ip").toString(), p.value("port").toString(),
                                p.value("lineType").toString(), p.value("ping").toString());
            else if (t == RtmpMediaEvent::ScheduleError || t == RtmpMediaEvent::RtmpMediaError ||
                     t == RtmpMediaEvent::GetSvrVersionErr)
                line = QStringLiteral("error:") + p.value("reason").toString();
            else if (t == RtmpMediaEvent::ScheduleInfo)
                line = QStringLiteral("info:%1@%2:%3")
                           .arg(p.value("text").toString(), p.value("ip").toString(),
                                p.value("port").toString());
            else if (t == RtmpMediaEvent::GetSvrVersionInfo)
                line = QStringLiteral("version:") + p.value("version").toString();
            else if (t == RtmpMediaEvent::RtmpMediaInfo)
                line = QStringLiteral("info:") + p.value("info").toString();
            else if (t == RtmpMediaEvent::RtmpMediaNetStreamInfo)
                line = QStringLiteral("stats");
            else
                line = QStringLiteral("reset");
            lines.push_back(line);
        });
    }
}

std::unique_ptr<ConnectProbe> FakeProbeConnector::open(const QString& host, quint16 port) {
    auto p = std::make_unique<FakeProbe>(host, port);
    // The caller owns the probe. The QPointer kept here turns null when the probe is deleted, but
    // its entry stays, so opened() still counts it.
    probes.emplace_back(p.get());
    return p;
}

FakeProbe* FakeProbeConnector::find(const QString& host) const {
    // Searched from the back so that the newest probe to a host wins; entries whose probe is gone
    // are skipped.
    for (auto it = probes.rbegin(); it != probes.rend(); ++it)
        if (*it && (*it)->host == host)
            return it->data();
    return nullptr;
}
