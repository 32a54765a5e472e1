#pragma once

#include "media/ConnectProbe.h"
#include "media/MediaHttp.h"
#include "media/MediaServerTable.h"
#include "media/RtmpMediaEvent.h"

#include <QObject>
#include <QVector>

#include <memory>
#include <vector>

class Timer;

// Chooses the media server for one stream: asks the scheduler over HTTP for the candidates
// per line type, times a TCP connect to every candidate at once, and decides within the time
// limit, counted from the arrival of the answer.
//
// Reports, always on a later event-loop turn than the call that started the run, exactly one
// ScheduleResult or one ScheduleError, with any number of ScheduleInfo (failed probes) before
// it. The first outcome is final. After Clear() nothing more is reported.
//
// Line types are probed and handed out in the answer's own order.
class SchedulingSelect : public QObject, public RtmpMediaEventSource {
    Q_OBJECT
public:
    static constexpr int kMinLimitMs = 1000;
    static constexpr int kMaxLimitMs = 5000;
    static constexpr int kRequestTimeoutMs = 10000;

    // connector: where probes come from; null for TCP.
    explicit SchedulingSelect(int limitMs, ProbeConnector* connector = nullptr,
                              QObject* parent = nullptr);
    ~SchedulingSelect() override;

    [[nodiscard]] int limit() const { return m_limitMs; }

    // addr: scheduler host and port joined by ":". The area is sent only when not empty.
    void SchedulingRequest(const QString& addr, const QString& app, const QString& stream,
                           const QString& area, bool immediate);
    // Stops the timer, aborts the request and every probe, forgets the table.
    void Clear();

    // The request address of a run, for tests and logs; invalid before SchedulingRequest.
    [[nodiscard]] QUrl requestUrl() const { return m_url; }
    static QUrl buildRequestUrl(const QString& host, int port, const QString& app,
                                const QString& stream, const QString& area, qint64 nowMs);

private:
    struct Probe {
        int line = 0;
        int server = 0;
        qint64 startedMs = 0;
        std::unique_ptr<ConnectProbe> probe;
    };
    struct Connected {
        int server;
        quint32 ping;
    };

    void onAnswer(const MediaHttpRequest::Answer& answer);
    void startProbes();
    void probeConnected(int index);
    void probeFailed(int index, const QString& text);
    void answered(const QString& failureText);
    void ChoiceSvr();
    void endWithError(const QString& reason);
    void endWithResult(const QVariantMap& param);
    void dropProbes();
    // Runs fn on a later turn unless the run ended or was cleared meanwhile.
    void later(std::function<void()> fn);

    int m_limitMs;
    ProbeConnector* m_connector;
    bool m_immediate = false;
    bool m_ended = false;
    bool m_decided = false;
    quint64 m_run = 0; // bumped by Clear, so queued work of an old run is dropped
    QUrl m_url;
    MediaHttpRequest m_http;
    std::unique_ptr<Timer> m_decisionTimer;
    MediaServerTable m_table;
    std::vector<Probe> m_probes;
    QVector<QVector<Connected>> m_connected; // per line type, in order of connection
    int m_firstLine = -1;
    int m_answered = 0;
    int m_total = 0;
};
