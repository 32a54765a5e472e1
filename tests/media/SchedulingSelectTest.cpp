/*
 * Drives scheduling runs from request to outcome without real media servers: a local HTTP server
 * plays the scheduler, scripted probes play the connection attempts and a fake clock supplies the
 * timings. SchedRun ties these together; a test starts a run, lets probes connect or fail at
 * chosen moments and compares the logged lines. The request and its answer still travel through
 * the Qt event loop, so a test has to wait for the answer before it scripts any probe. The last
 * test leaves the fakes aside and opens real TCP probes on the loopback address.
 */
#include "media/SchedulingSelect.h"

#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeTime.h"
#include "media/MediaTestUtil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

const QString kCmd = QStringLiteral("SchedulingRequest_version2");

// Builds one server record as JSON. The defaults give each port its own number, so a mix-up shows
// in the expected texts: results name the RtmpPort 1935, failed probes the TcpPort 1936.
QByteArray server(const char* ip, int rtmp = 1935, int http = 8080, int tcp = 1936) {
    return QStringLiteral(R"({"IP":"%1","RtmpPort":%2,"HttpPort":%3,"TcpPort":%4})")
        .arg(QString::fromLatin1(ip))
        .arg(rtmp)
        .arg(http)
        .arg(tcp)
        .toUtf8();
}

QByteArray answer(const QByteArray& servers) {
    return R"({"success":true,"Servers":)" + servers + "}";
}

// One scheduling run against a local scheduler with scripted probes and a fake clock.
struct SchedRun {
    // Members are destroyed in reverse order. select holds a pointer to probes and log is bound to
    // select, so probes must stay declared before select, and select before log.
    FakeTime time;
    FakeHttpServer http;
    FakeProbeConnector probes;
    SchedulingSelect select;
    MediaEventLog log{select};

    explicit SchedRun(int limit = 1500)
        : select(limit, &probes) {}

    // Starts the run and waits until the answer has been taken (probes opened or an outcome).
    void start(const QByteArray& body, bool immediate = false) {
        // The route has to be in place before the request goes out.
        http.route("/", "cmd", kCmd, FakeHttpServer::Reply::json(body));
        select.SchedulingRequest(http.address(), "live", "101", "", immediate);
        waitUntilAnswered();
    }
    // The 5000 ms are real waiting time, not time on the fake clock. The result is dropped: after
    // a time-out the caller's own expectations on the log or the probes fail.
    void waitUntilAnswered() {
        (void)QTest::qWaitFor([&]() { return probes.opened() > 0 || !log.lines.isEmpty(); }, 5000);
        // Lets events queued alongside the one that ended the wait run too, so the test sees a
        // settled state.
        QCoreApplication::processEvents();
    }
    // Here ms is a point on the fake clock, not a delay: b1 at 20 followed by a2 at 30 advances by
    // 20 and then by 10. Calls for one run must therefore come in rising order. With the probes
    // opened at clock 0, the ping in the result equals ms.
    void connectAt(const char* host, qint64 ms) {
        time.advance(ms - time.monotonicMs());
        FakeProbe* p = probes.find(host);
        // A failed ASSERT leaves only this helper, not the test that called it. The null probe is
        // not touched, and the test goes on to its own checks.
        ASSERT_NE(p, nullptr) << host;
        p->connectNow();
    }
    void failAt(const char* host, qint64 ms, const QString& text) {
        time.advance(ms - time.monotonicMs());
        FakeProbe* p = probes.find(host);
        ASSERT_NE(p, nullptr) << host;
        p->failNow(text);
    }
};

} // namespace

// The limit is held between 1000 and 5000 ms: 300 rises to 1000, 8000 falls to 5000 and 1500
// passes unchanged.
TEST(SchedulingSelect, LimitIsClampedAndRequestUrlIsBuiltFromEscapedValues) {
    EXPECT_EQ(SchedulingSelect(300).limit(), 1000);
    EXPECT_EQ(SchedulingSelect(8000).limit(), 5000);
    EXPECT_EQ(SchedulingSelect(1500).limit(), 1500);

    EXPECT_EQ(SchedulingSelect::buildRequestUrl("10.0.0.1", 8080, "live", "101", "", 1767170000000)
                  .toString(QUrl::FullyEncoded),
              "http://10.0.0.1:8080/?cmd=SchedulingRequest_version2&app=live&stream=101"
              "&i=1767170000000");
    // Escaping keeps a value inside its own parameter: a bare & would start a new one and a bare #
    // would begin the fragment. The stream 1 0#1 becomes 1%200%231, that is %20 for the space,
    // then 0, %23 for the hash and 1. Parentheses are escaped as well, while the exclamation mark
    // stays.
    EXPECT_EQ(SchedulingSelect::buildRequestUrl("h.example", 80, "li&ve", "1 0#1", "s(h)!", 5)
                  .toString(QUrl::FullyEncoded),
              "http://h.example:80/?cmd=SchedulingRequest_version2&app=li%26ve&stream=1%200%231"
              "&area=s%28h%29%21&i=5");
}

TEST(SchedulingSelect, PostsEmptyBodyToSchedulerWithClockStamp) {
    SchedRun run;
    run.start(answer(R"({"A":[)" + server("10.0.0.1") + "]}"));
    ASSERT_EQ(run.http.requests().size(), 1);
    const auto& req = run.http.requests().front();
    EXPECT_EQ(req.method, "POST");
    EXPECT_TRUE(req.body.isEmpty());
    EXPECT_EQ(req.header("content-type"), "application/octet-stream");
    EXPECT_EQ(req.queryValue("app"), "live");
    EXPECT_EQ(req.queryValue("stream"), "101");
    EXPECT_FALSE(req.query.hasQueryItem("area"));
    // The fake clock does not move between the request and this check, so the stamp can be
    // compared for equality.
    EXPECT_EQ(req.queryValue("i"), QString::number(run.time.wallMs()));
    ASSERT_EQ(run.probes.opened(), 1);
    EXPECT_EQ(run.probes.probes[0]->host, "10.0.0.1");
    EXPECT_EQ(run.probes.probes[0]->port, 1936); // the probe goes to TcpPort
}

// Probe timings against the decision: which server wins, and when the run ends.
TEST(SchedulingSelect, DecisionTable) {
    struct Step {
        const char* host;
        qint64 ms;
        const char* failure; // null: connects
    };
    // One run with the default limit of 1500 ms. When the last step falls on runTo, the expected
    // lines must be there at that moment; otherwise the clock first has to reach runTo.
    struct Case {
        const char* name;
        QByteArray servers;
        std::vector<Step> steps;
        qint64 runTo; // then run the clock to here
        // Result lines read host:RtmpPort/line type/ping, info lines text@host:TcpPort.
        QStringList expected;
    };
    const QByteArray ab =
        R"({"A":[)" + server("a1") + "," + server("a2") + R"(],"B":[)" + server("b1") + "]}";
    const QByteArray a12 = R"({"A":[)" + server("a1") + "," + server("a2") + "]}";
    const QByteArray a123 =
        R"({"A":[)" + server("a1") + "," + server("a2") + "," + server("a3") + "]}";
    // In the first case b1 connects at 20, before either server of A, which settles line type B
    // although a1 and a2 connect later. Within a line the list order counts: a1 with ping 80 beats
    // a2 with ping 10. A failed server drops out, so with a1 refused the choice falls to a2 rather
    // than a3. When all fail, the error carries the text of the last failure, here "second".
    const Case cases[] = {
        {"first connect picks the line type",
         ab,
         {{"b1", 20, nullptr}, {"a2", 30, nullptr}, {"a1", 90, nullptr}},
         90,
         {"result:b1:1935/B/20"}},
        {"list order beats the lower ping",
         a12,
         {{"a2", 10, nullptr}, {"a1", 80, nullptr}},
         80,
         {"result:a1:1935/A/80"}},
        {"one failure does not end the run",
         a123,
         {{"a1", 5, "refused"}, {"a2", 10, nullptr}, {"a3", 20, nullptr}},
         20,
         {"info:refused@a1:1936", "result:a2:1935/A/10"}},
        {"all answered ends the run at once",
         a12,
         {{"a1", 10, nullptr}, {"a2", 20, "timed out"}},
         20,
         {"info:timed out@a2:1936", "result:a1:1935/A/10"}},
        {"all fail",
         a12,
         {{"a1", 10, "first"}, {"a2", 20, "second"}},
         20,
         {"info:first@a1:1936", "info:second@a2:1936", "error:Can not connect svr#second"}},
        {"nothing by the limit", a12, {}, 1500, {"error:No Svr responed in 1500ms"}},
        {"the limit decides with what has connected",
         a12,
         {{"a2", 700, nullptr}},
         1500,
         {"result:a2:1935/A/700"}},
        {"a bare array is the line type lineType",
         "[" + server("s1") + "," + server("s2") + "," + server("s3") + "]",
         {{"s3", 10, nullptr}, {"s2", 11, nullptr}, {"s1", 12, nullptr}},
         12,
         {"result:s1:1935/lineType/12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SchedRun run;
        run.start(answer(c.servers));
        for (const Step& s : c.steps) {
            if (s.failure)
                run.failAt(s.host, s.ms, QString::fromLatin1(s.failure));
            else
                run.connectAt(s.host, s.ms);
        }
        // When every probe has answered the run ends then, not at the limit.
        if (!c.steps.empty() && c.steps.back().ms == c.runTo) {
            EXPECT_EQ(run.log.lines, c.expected) << "not ended at the last answer";
        }
        // Advances by nothing when the last step already stood at runTo. In the case without steps
        // it goes from 0 to 1500, where the limit ends the run.
        run.time.advance(c.runTo - run.time.monotonicMs());
        run.time.advance(10000); // nothing may follow the outcome
        EXPECT_EQ(run.log.lines, c.expected);
    }
}

TEST(SchedulingSelect, LimitCountsFromTheAnswerNotTheRequest) {
    // 300 is raised to 1000, so the error has to name 1000 ms.
    SchedRun run(300);
    FakeHttpServer::Reply late =
        FakeHttpServer::Reply::json(answer(R"({"A":[)" + server("a1") + "]}"));
    late.hold = true;
    run.http.route("/", "cmd", kCmd, late);
    run.select.SchedulingRequest(run.http.address(), "live", "101", "", false);
    // Waits until the server holds the request, so that the clock moves while the run really is
    // waiting for its answer.
    ASSERT_TRUE(run.http.waitFor([&]() { return run.http.heldCount() == 1; }));
    run.time.advance(5000); // the scheduler is slow: no decision timer runs yet
    EXPECT_TRUE(run.log.lines.isEmpty());
    run.http.releaseHeld();
    run.waitUntilAnswered();
    // At 999 ms after the answer nothing may be decided; the next millisecond completes the limit.
    // If the 5000 ms before the answer counted, the run would have ended at once.
    run.time.advance(999);
    EXPECT_TRUE(run.log.lines.isEmpty());
    run.time.advance(1);
    EXPECT_EQ(run.log.lines, QStringList{"error:No Svr responed in 1000ms"});
}

// a2 wins although a1 stands before it in the list and has not answered yet. Without the flag the
// same timings would leave the run waiting for a1 or for the limit.
TEST(SchedulingSelect, ImmediateDecidesAtTheFirstConnect) {
    SchedRun run;
    run.start(answer(R"({"A":[)" + server("a1") + "," + server("a2") + "]}"), true);
    run.connectAt("a2", 40);
    EXPECT_EQ(run.log.lines, QStringList{"result:a2:1935/A/40"});
    EXPECT_TRUE(run.probes.find("a1")->aborted); // the loser's socket is not left open
}

TEST(SchedulingSelect, ResultCarriesTheWholeTableWithPings) {
    SchedRun run;
    run.start(answer(R"({"A":[)" + server("a1", 1935, 8080) + "," + server("a2") + R"(],"B":[)" +
                     server("b1", 1935, 9090) + "]}"));
    run.connectAt("b1", 20);
    run.connectAt("a1", 30);
    // a2 is left unanswered, so the run ends only at the limit. That is why a1's ping of 30,
    // measured after b1 had settled the line type, still gets into the table.
    run.time.advance(1500);
    ASSERT_EQ(run.log.lines, QStringList{"result:b1:1935/B/20"});
    const QVariantMap& p = run.log.events.back().param;
    EXPECT_EQ(p.value("HttpPort").toInt(), 9090);
    const auto table = p.value("svrAddr").value<MediaServerTable>();
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[0].name, "A"); // the answer's own order
    EXPECT_EQ(table[0].servers[0].ping, 30u);
    // A server that has not connected has no ping at all, which must stay distinct from a ping of
    // 0.
    EXPECT_FALSE(table[0].servers[1].ping.has_value());
    EXPECT_EQ(table[1].servers[0].ping, 20u);
    EXPECT_EQ(table[1].servers[0].httpAddress(), "b1:9090");
}

TEST(SchedulingSelect, AnswersThatEndTheRunBeforeAnyProbe) {
    // success must be the JSON value true, so the number 1 is refused even with a valid server
    // list. A reason is passed on only when it has text; an empty or absent one gives the general
    // error.
    const struct {
        QByteArray body;
        QString expected;
    } cases[] = {
        {R"({"success":true})", "error:HttpRequestRetrunObjTyepError"},
        {R"({"success":false,"reason":"no such stream"})", "error:no such stream"},
        {R"({"success":false,"reason":""})", "error:HttpRequestRetrunObjTyepError"},
        {R"({"success":false})", "error:HttpRequestRetrunObjTyepError"},
        {R"({"success":1,"Servers":[)" + server("a1") + "]}",
         "error:HttpRequestRetrunObjTyepError"},
        {"<html>oops</html>", "error:HttpRequestRetrunObjTyepError"},
        {R"({"success":true,"Servers":"a1"})", "error:HttpRequestRetrunObjTyepError"},
        // Checked before probing, so B's probes can't start and then race the error.
        {answer(R"({"A":[)" + server("a1") + R"(],"B":[]})"), "error:SvrAddrObj length error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        SchedRun run;
        run.start(c.body);
        // Goes past the 1500 ms limit, so a decision timer left running would add a second line.
        run.time.advance(5000);
        EXPECT_EQ(run.log.lines, QStringList{c.expected});
        EXPECT_EQ(run.probes.opened(), 0);
    }
}

TEST(SchedulingSelect, BadServerRecordsAreFailedProbesWithoutConnecting) {
    SchedRun run;
    // The first record has a host that cannot be a host name, the second a port that is not a
    // number. The third gives its ports as text, which is accepted because the text is numeric.
    const QByteArray bad = R"({"IP":"evil/x?","RtmpPort":1935,"HttpPort":8080,"TcpPort":1936})";
    const QByteArray badPort = R"({"IP":"a2","RtmpPort":1935,"HttpPort":"80x","TcpPort":1936})";
    const QByteArray textPorts =
        R"({"IP":"a3","RtmpPort":"1935","HttpPort":"8080","TcpPort":"1936"})";
    run.start(answer("{\"A\":[" + bad + "," + badPort + "," + textPorts + "]}"));
    ASSERT_EQ(run.probes.opened(), 1);
    EXPECT_EQ(run.probes.probes[0]->host, "a3");
    run.connectAt("a3", 15);
    // Bad records count as answered. With two of three already failed, a3 connecting at 15
    // completes the set, and the run ends then instead of at 1500.
    EXPECT_EQ(run.log.lines,
              (QStringList{"info:invalid server record@evil/x?:1936",
                           "info:invalid server record@a2:1936", "result:a3:1935/A/15"}));
}

TEST(SchedulingSelect, TransportFailuresAndBadSchedulerAddress) {
    {
        SchedRun run;
        run.http.route("/", "cmd", kCmd, FakeHttpServer::Reply::statusOnly(500));
        run.select.SchedulingRequest(run.http.address(), "live", "101", "", false);
        run.waitUntilAnswered();
        ASSERT_EQ(run.log.lines.size(), 1);
        EXPECT_TRUE(run.log.lines[0].startsWith("error:")) << run.log.lines[0].toStdString();
        // The exact text is left open. The prefix "error:" has six characters, so a size above 6
        // means that some text follows it.
        EXPECT_GT(run.log.lines[0].size(), 6);
    }
    {
        // A scheduler that never answers ends the run at the request time-out.
        SchedRun run;
        FakeHttpServer::Reply hung;
        hung.hold = true;
        run.http.route("/", hung);
        run.select.SchedulingRequest(run.http.address(), "live", "101", "", false);
        ASSERT_TRUE(run.http.waitFor([&] { return run.http.heldCount() == 1; }));
        // One millisecond short of the time-out the run must still be open; together with the next
        // step this pins the exact moment.
        run.time.advance(SchedulingSelect::kRequestTimeoutMs - 1);
        EXPECT_TRUE(run.log.lines.isEmpty());
        run.time.advance(1);
        ASSERT_EQ(run.log.lines.size(), 1);
        EXPECT_EQ(run.log.events.back().type(), RtmpMediaEvent::ScheduleError);
    }
    // The addresses hold a path, a user part, port 0, no port and a space. The error arrives
    // through the event loop: the log is empty right after the call and filled once events have
    // run, so a caller can finish its own work before it hears of the failure.
    for (const char* addr : {"evil/x?:80", "a@b:80", "host:0", "host", "h ost:80"}) {
        SchedRun run;
        run.select.SchedulingRequest(QString::fromLatin1(addr), "live", "101", "", false);
        EXPECT_TRUE(run.log.lines.isEmpty()) << "reported from inside the call";
        QCoreApplication::processEvents();
        EXPECT_EQ(run.log.lines, QStringList{"error:invalid scheduler address"}) << addr;
        EXPECT_EQ(run.http.requests().size(), 0);
    }
}

TEST(SchedulingSelect, ClearAbortsEverythingAndSilencesLateAnswers) {
    {
        SchedRun run;
        run.start(answer(R"({"A":[)" + server("a1") + "," + server("a2") + "]}"));
        // A QPointer turns null when its object is deleted. The check after Clear proves that the
        // aborted probe still exists, so connectNow can be called on it to play a connection that
        // arrives too late.
        QPointer<FakeProbe> a1 = run.probes.find("a1");
        run.select.Clear();
        ASSERT_TRUE(a1);
        EXPECT_TRUE(a1->aborted);
        a1->connectNow();
        run.time.advance(5000);
        EXPECT_TRUE(run.log.lines.isEmpty());
    }
    {
        SchedRun run;
        FakeHttpServer::Reply held =
            FakeHttpServer::Reply::json(answer(R"({"A":[)" + server("a1") + "]}"));
        held.hold = true;
        run.http.route("/", held);
        run.select.SchedulingRequest(run.http.address(), "live", "101", "", false);
        ASSERT_TRUE(run.http.waitFor([&]() { return run.http.heldCount() == 1; }));
        run.select.Clear();
        // The request is closed, not merely ignored.
        EXPECT_TRUE(run.http.waitFor([&]() { return run.http.openConnections() == 0; }));
        run.time.advance(5000);
        QCoreApplication::processEvents();
        EXPECT_TRUE(run.log.lines.isEmpty());
        EXPECT_EQ(run.probes.opened(), 0);
    }
}

TEST(ConnectProbe, TcpProbeConnectsOrFailsOnceAndAfterTheCall) {
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost, 0));
    // Listening on port 0 lets the system pick a free port. Closing the server again leaves a port
    // where nothing listens, so the second probe is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    QStringList seen;
    auto ok = ProbeConnector::tcp().open("127.0.0.1", listening.serverPort());
    auto bad = ProbeConnector::tcp().open("127.0.0.1", closedPort);
    QObject::connect(ok.get(), &ConnectProbe::connected, [&]() { seen << "ok connected"; });
    QObject::connect(ok.get(), &ConnectProbe::failed, [&](const QString&) { seen << "ok failed"; });
    QObject::connect(bad.get(), &ConnectProbe::connected, [&]() { seen << "bad connected"; });
    QObject::connect(bad.get(), &ConnectProbe::failed, [&](const QString& t) {
        seen << (t.isEmpty() ? "bad failed without text" : "bad failed");
    });
    // The handlers are attached after open has returned, so a result reported from inside open
    // would be lost and the wait below would run out.
    EXPECT_TRUE(seen.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return seen.size() == 2; }, 5000));
    // Nothing more follows: the connected probe has let its connection go, which the listening
    // end sees, and what was queued by then has run.
    QTcpSocket* accepted = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() {
            // nextPendingConnection returns null until the connection has come in, so each pass
            // asks again and keeps the socket once it has it. The socket stays owned by the
            // listening server.
            if (!accepted)
                accepted = listening.nextPendingConnection();
            return accepted && accepted->state() == QAbstractSocket::UnconnectedState;
        },
        5000));
    QCoreApplication::processEvents();
    // The two probes may finish in either order. Sorting makes that irrelevant, while a repeated
    // signal or a missing failure text still breaks the comparison.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"bad failed", "ok connected"}));
}
