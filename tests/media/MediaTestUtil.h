#pragma once

#include "media/ConnectProbe.h"
#include "media/RtmpMediaEvent.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

// Collects the reports of one event source as short texts, in order:
// "info:<text>", "error:<reason>", "result:<ip>:<port>/<lineType>/<ping>", ...
class MediaEventLog : public QObject {
public:
    explicit MediaEventLog(RtmpMediaEventSource& source);

    QStringList lines;
    std::vector<RtmpMediaEvent> events;
    void clear() {
        lines.clear();
        events.clear();
    }
};

// Probes the test answers by hand.
class FakeProbe final : public ConnectProbe {
public:
    FakeProbe(QString host, quint16 port)
        : host(std::move(host))
        , port(port) {}
    void abort() override { aborted = true; }
    void connectNow() { Q_EMIT connected(); }
    void failNow(const QString& text) { Q_EMIT failed(text); }

    QString host;
    quint16 port;
    bool aborted = false;
};

class FakeProbeConnector final : public ProbeConnector {
public:
    std::unique_ptr<ConnectProbe> open(const QString& host, quint16 port) override;
    // The newest probe opened to host, or null.
    [[nodiscard]] FakeProbe* find(const QString& host) const;
    [[nodiscard]] int opened() const { return static_cast<int>(probes.size()); }

    std::vector<QPointer<FakeProbe>> probes;
};
