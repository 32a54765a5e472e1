#include "media/SchedulingSelect.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/UrlPolicy.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace {
const QString kObjTypeError = QStringLiteral("HttpRequestRetrunObjTyepError");
const QString kEmptyList = QStringLiteral("SvrAddrObj length error!");
const QString kBadRecord = QStringLiteral("invalid server record");
const QString kBadSchedulerAddress = QStringLiteral("invalid scheduler address");
} // namespace

SchedulingSelect::SchedulingSelect(int limitMs, ProbeConnector* connector, QObject* parent)
    : QObject(parent)
    , m_limitMs(std::clamp(limitMs, kMinLimitMs, kMaxLimitMs))
    , m_connector(connector ? connector : &ProbeConnector::tcp()) {}

SchedulingSelect::~SchedulingSelect() {
    m_http.abort();
    dropProbes();
}

QUrl SchedulingSelect::buildRequestUrl(const QString& host, int port, const QString& app,
                                       const QString& stream, const QString& area, qint64 nowMs) {
    auto url = urlpolicy::makeUrl(QStringLiteral("http"), host, port);
    if (!url)
        return {};
    QString query = QStringLiteral("cmd=SchedulingRequest_version2&app=") +
                    urlpolicy::encodeURIComponent(app) + QStringLiteral("&stream=") +
                    urlpolicy::encodeURIComponent(stream);
    if (!area.isEmpty())
        query += QStringLiteral("&area=") + urlpolicy::encodeURIComponent(area);
    query += QStringLiteral("&i=") + QString::number(nowMs);
    url->setQuery(query, QUrl::StrictMode);
    return *url;
}

void SchedulingSelect::SchedulingRequest(const QString& addr, const QString& app,
                                         const QString& stream, const QString& area,
                                         bool immediate) {
    Clear();
    m_ended = false;
    m_decided = false;
    m_immediate = immediate;
    m_firstLine = -1;
    const auto hp = mediaservers::splitAddress(addr);
    if (hp)
        m_url = buildRequestUrl(hp->host, hp->port, app, stream, area, Time::source().wallMs());
    if (!hp || !m_url.isValid()) {
        m_url = QUrl();
        later([this]() { endWithError(kBadSchedulerAddress); });
        return;
    }
    m_http.start(m_url, kRequestTimeoutMs,
                 [this](const MediaHttpRequest::Answer& a) { onAnswer(a); });
}

void SchedulingSelect::onAnswer(const MediaHttpRequest::Answer& answer) {
    if (m_ended)
        return;
    if (!answer.ok) {
        endWithError(answer.tooLarge ? kObjTypeError : answer.errorText);
        return;
    }
    const auto doc = json::parse(answer.body);
    if (!doc || !doc->is_object()) {
        endWithError(kObjTypeError);
        return;
    }
    const Json& success = json::field(*doc, "success");
    if (!success.is_boolean() || !success.get<bool>()) {
        const QString reason = toText(*doc, "reason");
        endWithError(reason.isEmpty() ? kObjTypeError : reason);
        return;
    }
    const Json& servers = json::field(*doc, "Servers");
    if (servers.is_null()) {
        endWithError(kObjTypeError);
        return;
    }
    mediaservers::TableError error = mediaservers::TableError::None;
    // The whole table is checked before any probe starts, so a bad line type can't end the
    // run while probes of other line types are under way.
    MediaServerTable table = mediaservers::parseTable(servers, &error);
    if (error != mediaservers::TableError::None) {
        endWithError(error == mediaservers::TableError::EmptyList ? kEmptyList : kObjTypeError);
        return;
    }
    m_table = std::move(table);
    m_connected = QVector<QVector<Connected>>(m_table.size());
    m_total = 0;
    for (const auto& line : std::as_const(m_table))
        m_total += static_cast<int>(line.servers.size());
    startProbes();
    if (!m_immediate) {
        m_decisionTimer = Time::source().createTimer(this);
        m_decisionTimer->setSingleShot(true);
        connect(m_decisionTimer.get(), &Timer::timeout, this, [this]() { ChoiceSvr(); });
        m_decisionTimer->start(m_limitMs);
    }
}

void SchedulingSelect::startProbes() {
    for (int l = 0; l < m_table.size(); ++l) {
        for (int s = 0; s < m_table[l].servers.size(); ++s) {
            const MediaServerRecord& rec = m_table[l].servers[s];
            const int index = static_cast<int>(m_probes.size());
            Probe p;
            p.line = l;
            p.server = s;
            p.startedMs = Time::source().monotonicMs();
            if (!rec.valid) {
                m_probes.push_back(std::move(p));
                later([this, index]() { probeFailed(index, kBadRecord); });
                continue;
            }
            p.probe = m_connector->open(rec.ip, static_cast<quint16>(rec.tcpPort));
            connect(p.probe.get(), &ConnectProbe::connected, this,
                    [this, index]() { probeConnected(index); });
            connect(p.probe.get(), &ConnectProbe::failed, this,
                    [this, index](const QString& text) { probeFailed(index, text); });
            m_probes.push_back(std::move(p));
        }
    }
}

namespace {
void release(std::unique_ptr<ConnectProbe>& probe, QObject* listener) {
    // May run inside the probe's own signal.
    if (ConnectProbe* p = probe.release()) {
        p->disconnect(listener);
        p->abort();
        p->deleteLater();
    }
}
} // namespace

void SchedulingSelect::dropProbes() {
    for (auto& p : m_probes)
        release(p.probe, this);
    m_probes.clear();
}

void SchedulingSelect::probeConnected(int index) {
    if (m_ended || index >= static_cast<int>(m_probes.size()))
        return;
    Probe& p = m_probes[static_cast<size_t>(index)];
    release(p.probe, this);
    const qint64 elapsed = Time::source().monotonicMs() - p.startedMs;
    const quint32 ping = static_cast<quint32>(std::clamp<qint64>(elapsed, 0, 0xffffffffLL));
    m_table[p.line].servers[p.server].ping = ping;
    m_connected[p.line].push_back(Connected{p.server, ping});
    const bool first = m_firstLine < 0;
    if (first)
        m_firstLine = p.line;
    if (m_immediate && first) {
        ChoiceSvr();
        return;
    }
    answered(QString());
}

void SchedulingSelect::probeFailed(int index, const QString& text) {
    if (m_ended || index >= static_cast<int>(m_probes.size()))
        return;
    Probe& p = m_probes[static_cast<size_t>(index)];
    release(p.probe, this);
    const MediaServerRecord& rec = m_table[p.line].servers[p.server];
    QPointer<SchedulingSelect> self(this);
    const quint64 run = m_run;
    send(RtmpMediaEvent::ScheduleInfo, {{QStringLiteral("text"), text},
                                        {QStringLiteral("ip"), rec.ip},
                                        {QStringLiteral("port"), rec.tcpPort}});
    if (!self || m_run != run || m_ended)
        return;
    answered(text);
}

void SchedulingSelect::answered(const QString& failureText) {
    if (++m_answered < m_total)
        return;
    if (m_decisionTimer)
        m_decisionTimer->stop();
    if (m_firstLine >= 0)
        ChoiceSvr();
    else
        endWithError(QStringLiteral("Can not connect svr#") + failureText);
}

void SchedulingSelect::ChoiceSvr() {
    if (m_decided || m_ended)
        return;
    m_decided = true;
    if (m_decisionTimer)
        m_decisionTimer->stop();
    if (m_firstLine < 0) {
        endWithError(QStringLiteral("No Svr responed in ") + QString::number(m_limitMs) +
                     QStringLiteral("ms"));
        return;
    }
    const MediaLineType& line = m_table[m_firstLine];
    for (const MediaServerRecord& s : line.servers) {
        for (const Connected& c : std::as_const(m_connected[m_firstLine])) {
            const MediaServerRecord& rec = line.servers[c.server];
            if (rec.ip != s.ip || rec.rtmpPort != s.rtmpPort)
                continue;
            endWithResult({{QStringLiteral("ip"), rec.ip},
                           {QStringLiteral("port"), rec.rtmpPort},
                           {QStringLiteral("HttpPort"), rec.httpPort},
                           {QStringLiteral("ping"), c.ping},
                           {QStringLiteral("lineType"), line.name},
                           {QStringLiteral("svrAddr"), QVariant::fromValue(m_table)}});
            return;
        }
    }
}

void SchedulingSelect::endWithError(const QString& reason) {
    if (m_ended)
        return;
    m_ended = true;
    if (m_decisionTimer)
        m_decisionTimer->stop();
    m_http.abort();
    dropProbes();
    qCInfo(logMedia).noquote() << "scheduling failed:" << reason;
    send(RtmpMediaEvent::ScheduleError, {{QStringLiteral("reason"), reason}});
}

void SchedulingSelect::endWithResult(const QVariantMap& param) {
    if (m_ended)
        return;
    m_ended = true;
    if (m_decisionTimer)
        m_decisionTimer->stop();
    // Probes still under way have lost; leaving them open would keep sockets to slow or
    // black-holed servers alive for the system's connect time-out.
    dropProbes();
    send(RtmpMediaEvent::ScheduleResult, param);
}

void SchedulingSelect::Clear() {
    ++m_run;
    m_ended = true;
    if (m_decisionTimer)
        m_decisionTimer->stop();
    m_http.abort();
    dropProbes();
    m_table.clear();
    m_connected.clear();
    m_answered = 0;
    m_total = 0;
}

void SchedulingSelect::later(std::function<void()> fn) {
    const quint64 run = m_run;
    QMetaObject::invokeMethod(
        this,
        [this, run, fn = std::move(fn)]() {
            if (run == m_run && !m_ended)
                fn();
        },
        Qt::QueuedConnection);
}
