/*
 * Pins the timing of the keep-alive echoes by running the command layer on a fake clock.
 * KeepAliveRun hooks the writes of its transports and turns them and the echo replies into log
 * lines stamped with monotonic time. A script logs in, replies, sends traffic and moves the clock,
 * and the whole log is compared, so a surplus echo fails just as a late one does. Two further
 * tests check the echo's exact text, the moment the timer starts and the constants behind the
 * expected times.
 */
#include "FakeTransport.h"

#include "../../fixtures/FakeTime.h"

#include <gtest/gtest.h>

namespace {

// Drives the layer on the fake clock and logs, with the monotonic time, every echo written
// ("send"), every reply handed to the session ("Echo"), and every other write ("write").
struct KeepAliveRun {
    // Declared ahead of the layer, so it is built first and destroyed last and outlives the timer
    // running on it.
    FakeTime clock;
    FakeLayer f;
    QStringList log;

    KeepAliveRun() {
        // Must be set before f.start(), which makes the first transport. The hook holds its own
        // copy of n, so lines from an old transport keep their number after a restart.
        f.onMade = [this](FakeTransport& t) {
            const int n = static_cast<int>(f.made.size());
            t.onWrite = [this, n](const std::string& text) {
                const Json m = *json::parse(std::string_view(text));
                if (toText(m, "cmd") == QLatin1String("CMD_ECHO"))
                    log << QStringLiteral("%1 send#%2 id=%3 ping=%4")
                               .arg(clock.monotonicMs())
                               .arg(n)
                               .arg(toI32(m, "id"))
                               .arg(toI32(m, "ping"));
                else
                    log << QStringLiteral("%1 write %2")
                               .arg(clock.monotonicMs())
                               .arg(toText(m, "cmd"));
            };
        };
        f.start();
    }
    void login() { f.last->deliver(std::string_view(R"({"cmd":"LOGIN_SUCESS","uin":1})")); }
    // Answers the newest echo on the current transport; dateShift moves its "date" back.
    void reply(int id, qint64 dateShift = 0) {
        f.last->deliver(
            Json{{"cmd", "CMD_ECHO"}, {"id", id}, {"date", clock.wallMs() - dateShift}});
        // Takes out the line the reply has just added; takeLast() needs a non-empty list, so the
        // reply must have reached the session.
        const QString echo = f.session.calls.takeLast();
        log << QStringLiteral("%1 %2").arg(clock.monotonicMs()).arg(echo);
    }
    void replyRaw(const Json& m) {
        f.last->deliver(m);
        log << QStringLiteral("%1 %2").arg(clock.monotonicMs()).arg(f.session.calls.takeLast());
    }
    // t is a point in time counted from the start of the run, not a step, and must not lie behind
    // the current time.
    void runTo(qint64 t) { clock.advance(t - clock.monotonicMs()); }
};

TEST(KeepAlive, EchoTimingRepliesAndCarryOver) {
    struct Case {
        const char* name;
        std::function<void(KeepAliveRun&)> script;
        QStringList log;
    };
    const Case cases[] = {
        {"first echo at the first tick after the log-in",
         [](KeepAliveRun& r) {
             r.login();
             r.runTo(150);
         },
         {"100 send#1 id=1 ping=3000"}},
        {"answered: next echo exactly 5,000 ms after the last send, not before",
         [](KeepAliveRun& r) {
             r.login();
             r.runTo(100);
             r.reply(1);
             r.runTo(5000);
             // A marker in the log: at 5000 only 4,900 ms have passed since the echo at 100, so no
             // send may stand before it.
             r.log << "5000 -";
             r.runTo(5150);
         },
         {"100 send#1 id=1 ping=3000", "100 Echo 1 0 0", "5000 -", "5100 send#1 id=2 ping=0"}},
        {"unanswered: given up only strictly after 10,000 ms; ids rise, errors stay",
         [](KeepAliveRun& r) {
             // At 10100 exactly 10,000 ms have passed, which is not enough; the tick at 10200
             // gives up and sends. The same step from 10200 leads to 20300.
             r.login();
             r.runTo(20350);
         },
         {"100 send#1 id=1 ping=3000", "10200 send#1 id=2 ping=3000",
          "20300 send#1 id=3 ping=3000"}},
        {"the measured delay is carried by the next echo",
         [](KeepAliveRun& r) {
             r.login();
             r.runTo(100);
             r.reply(1, 250);
             r.runTo(5150);
         },
         {"100 send#1 id=1 ping=3000", "100 Echo 1 0 250", "5100 send#1 id=2 ping=250"}},
        {"out-of-sequence replies count; a text id always does; a missing date gives 0",
         [](KeepAliveRun& r) {
             // The clock stays at 0, so no echo is sent at all. Id 4 after 2 raises the error
             // count to 1, and 5 after 4 leaves it there: the sequence is judged against the last
             // id received.
             r.login();
             r.reply(1);
             r.reply(2);
             r.reply(4);
             r.reply(5);
             // The text id raises the count to 2; the id 1 that follows it is taken as in
             // sequence, so the count stays 2.
             r.replyRaw(Json{{"cmd", "CMD_ECHO"}, {"id", "abc"}, {"date", "x"}});
             r.replyRaw(Json{{"cmd", "CMD_ECHO"}, {"id", 1}});
         },
         {"0 Echo 1 0 0", "0 Echo 2 0 0", "0 Echo 4 1 0", "0 Echo 5 1 0", "0 Echo abc 2 0",
          "0 Echo 1 2 0"}},
        {"traffic defers the next echo to 5,000 ms after it",
         [](KeepAliveRun& r) {
             r.login();
             r.runTo(100);
             r.reply(1);
             r.runTo(3100);
             r.f.layer.SendDice(false);
             r.runTo(8150);
         },
         {"100 send#1 id=1 ping=3000", "100 Echo 1 0 0", "3100 write CMD_DICE",
          "8100 send#1 id=2 ping=0"}},
        {"traffic does not clear an outstanding echo",
         [](KeepAliveRun& r) {
             // The wait is measured from the dice at 3100, so 13100 is exactly 10,000 ms and 13200
             // is the first tick past it. Had the dice cleared the echo, the next one would come
             // at 8100.
             r.login();
             r.runTo(3100);
             r.f.layer.SendDice(false);
             r.runTo(13250);
         },
         {"100 send#1 id=1 ping=3000", "3100 write CMD_DICE", "13200 send#1 id=2 ping=3000"}},
        {"an unannounced game envelope is no traffic",
         [](KeepAliveRun& r) {
             // The envelope is written but raises no SendJSON notice, so the wait still counts
             // from 100 and ends at 5100, not at 8100.
             r.login();
             r.runTo(100);
             r.reply(1);
             r.runTo(3100);
             r.f.layer.SendRequestPlugin(Json{{"cmd", "CMD_GAME"}});
             r.runTo(5150);
         },
         {"100 send#1 id=1 ping=3000", "100 Echo 1 0 0", "3100 write CMD_GAME",
          "5100 send#1 id=2 ping=0"}},
        {"a second log-in on the same transport keeps one timer",
         [](KeepAliveRun& r) {
             // The second log-in restarts the tick period at 50, which moves the first echo from
             // 100 to 150.
             r.login();
             r.runTo(50);
             r.login();
             r.log << QStringLiteral("timers %1").arg(r.clock.activeTimers());
             r.runTo(160);
         },
         {"timers 1", "150 send#1 id=1 ping=3000"}},
        {"close stops the ticks for good",
         [](KeepAliveRun& r) {
             r.login();
             r.runTo(100);
             r.f.layer.close();
             r.log << QStringLiteral("timers %1").arg(r.clock.activeTimers());
             r.runTo(30000);
         },
         {"100 send#1 id=1 ping=3000", "100 write CS_CLOSE", "timers 0"}},
        {"start resets id and ping; the last send and outstanding flag carry over",
         [](KeepAliveRun& r) {
             // The echo at 5100 is still outstanding after the restart, so the new transport sends
             // first at 15200, 10,100 ms later. Counting from the CS_CLOSE at 5200 would give
             // 15300.
             r.login();
             r.runTo(100);
             r.reply(1, 40);
             r.runTo(5100); // echo 2, never answered
             r.runTo(5200);
             r.f.start();
             r.login();
             r.runTo(15250);
         },
         {"100 send#1 id=1 ping=3000", "100 Echo 1 0 40", "5100 send#1 id=2 ping=40",
          "5200 write CS_CLOSE", "15200 send#2 id=1 ping=3000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeepAliveRun r;
        c.script(r);
        EXPECT_EQ(r.log, c.log);
    }
}

TEST(KeepAlive, EchoTextAndTimerStartedBeforeTheSessionHears) {
    KeepAliveRun r;
    bool runningAtLogin = false;
    r.f.session.onLoginSucess = [&] { runningAtLogin = r.f.layer.keepAlive().running(); };
    EXPECT_FALSE(r.f.layer.keepAlive().running());
    r.login();
    EXPECT_TRUE(runningAtLogin);
    r.runTo(100);
    ASSERT_EQ(r.f.last->written.size(), 1u);
    // The comparison is on raw text, so the key order, with "date" last, is part of what is
    // checked.
    EXPECT_EQ(r.f.last->written[0], R"({"cmd":"CMD_ECHO","id":1,"ping":3000,"date":)" +
                                        std::to_string(r.clock.wallMs()) + "}");
    // Thirteen digits show that the date is in milliseconds; seconds would have ten.
    EXPECT_EQ(std::to_string(r.clock.wallMs()).size(), 13u);
    // Echoes are not announced: the session heard only of the log-in.
    EXPECT_EQ(r.f.session.calls.size(), 1);
}

// The times in the table above are written out as numbers, so changing one of these constants
// means working those logs out again.
TEST(KeepAlive, ProductionConstants) {
    EXPECT_EQ(ktv_KeepAlive::kTickMs, 100);
    EXPECT_EQ(ktv_KeepAlive::kIdleMs, 5000);
    EXPECT_EQ(ktv_KeepAlive::kGiveUpMs, 10000);
    EXPECT_EQ(ktv_KeepAlive::kInitialPing, 3000);
}

} // namespace
