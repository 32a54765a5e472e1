// The transfer every caller stands on: its outcomes, their timing, and what a callback may do.
#include "platform/net/HttpRequest.h"

#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeTime.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <vector>

namespace {

using Failure = HttpRequest::Failure;
using Reply = FakeHttpServer::Reply;

// Collects what a request reports. The callbacks hold a pointer to this object, so it has to stay
// in place for as long as the request may call them.
struct Heard {
    std::vector<HttpRequest::Result> results;
    std::vector<qint64> headers;
    HttpRequest::Callback done() {
        return [this](const HttpRequest::Result& r) { results.push_back(r); };
    }
    HttpRequest::HeadersCallback atHeaders() {
        return [this](qint64 length) { headers.push_back(length); };
    }
};

// The location is taken as encoded bytes, the form in which the header carries it.
Reply redirectTo(const QByteArray& location) {
    Reply r = Reply::statusOnly(302);
    r.headers = {{"Location", location}};
    return r;
}

// Runs each path through a fresh request with a cap of 1000 bytes and compares the whole outcome
// with its row. Three kinds of failure stay apart: an answer with an error status, a body over the
// cap, and a connection that breaks. A failed request hands over an empty body, even where the
// server sent one.
TEST(HttpRequest, EachAnswerGivesOneOutcomeOnALaterTurn) {
    FakeHttpServer server;
    server.route("/ok", Reply::bytes("picture", "image/png"));
    server.route("/empty", Reply::statusOnly(204));
    server.route("/moved", redirectTo(server.url("/ok").toEncoded()));
    server.route("/missing", Reply::json(R"({"error":1})", 404));
    server.route("/announced", Reply::bytes(QByteArray(2000, 'x'), "image/png"));
    Reply unannounced = Reply::bytes(QByteArray(2000, 'x'), "image/png");
    // Leaves out the length, so the headers cannot show that the 2000 bytes exceed the cap; only
    // the arriving bytes can. The headers callback hears -1.
    unannounced.contentLength = false;
    server.route("/unannounced", unannounced);
    Reply dropped;
    dropped.close = true;
    server.route("/dropped", dropped);
    const struct {
        const char* path;
        Failure failure;
        int status; // -1: either
        QByteArray body;
        std::vector<qint64> headers; // what the headers callback heard
    } cases[] = {
        {"/ok", Failure::None, 200, "picture", {7}},
        {"/empty", Failure::None, 204, "", {0}},
        {"/moved", Failure::None, 200, "picture", {7}}, // only the final answer's headers
        {"/missing", Failure::HttpStatus, 404, "", {}},
        {"/announced", Failure::TooLarge, 200, "", {}},    // refused at its headers
        {"/unannounced", Failure::TooLarge, -1, "", {-1}}, // cut off past the cap
        {"/dropped", Failure::Transport, 0, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest request;
        Heard heard;
        HttpRequest::Options options;
        options.maxBytes = 1000;
        request.start(server.url(QString::fromLatin1(c.path)), options, heard.done(),
                      heard.atHeaders());
        EXPECT_TRUE(request.isRunning());
        EXPECT_TRUE(heard.results.empty()) << "never inside start()";
        ASSERT_TRUE(server.waitFor([&] { return !heard.results.empty(); }));
        EXPECT_FALSE(request.isRunning());
        // A further exchange with the server before the count, so that a second, mistaken outcome
        // would show.
        ASSERT_TRUE(server.sync());
        ASSERT_EQ(heard.results.size(), 1u);
        const HttpRequest::Result& r = heard.results[0];
        EXPECT_EQ(r.failure, c.failure) << HttpRequest::failureName(r.failure);
        EXPECT_EQ(r.ok(), c.failure == Failure::None);
        if (c.status >= 0) {
            EXPECT_EQ(r.httpStatus, c.status);
        }
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(heard.headers, c.headers);
    }
}

TEST(HttpRequest, AddressesThePolicyRefusesFailWithoutAnyTransfer) {
    FakeHttpServer server;
    // None of these is a full http address: four name other schemes, one has no host and the last
    // is relative.
    for (const char* address : {"file:///etc/passwd", "qrc:/a.png", "data:text/plain,x",
                                "ftp://127.0.0.1/a", "http://", "relative/path"}) {
        SCOPED_TRACE(address);
        HttpRequest request;
        Heard heard;
        request.start(QUrl(QString::fromLatin1(address)), {}, heard.done());
        // Even a failure that needs no network is reported on a later turn, so callers meet one
        // order of events.
        EXPECT_TRUE(heard.results.empty()) << "listeners attached after start() hear it";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.results.empty(); }, 5000));
        ASSERT_EQ(heard.results.size(), 1u);
        EXPECT_EQ(heard.results[0].failure, Failure::BadAddress);
    }
    ASSERT_TRUE(server.sync());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(HttpRequest, TheTimeOutIsAlwaysSet) {
    FakeTime time;
    FakeHttpServer server;
    Reply held = Reply::json("{}");
    held.hold = true;
    server.route("/held", held);
    for (const int asked : {0, -5, 250}) {
        SCOPED_TRACE(asked);
        HttpRequest request;
        Heard heard;
        HttpRequest::Options options;
        options.timeoutMs = asked; // none below 1 ms: there is no "never"
        request.start(server.url("/held"), options, heard.done());
        // The clock moves only once the server holds the request, so the time-out strikes a
        // transfer under way.
        ASSERT_TRUE(server.waitFor([&] { return server.heldCount() == 1; }));
        // Stops one millisecond short of the limit. For 250 that is 249; for 0 and -5, which count
        // as 1, it is 0, so no time has passed yet.
        time.advance(std::max(asked, 1) - 1);
        ASSERT_TRUE(server.sync());
        EXPECT_TRUE(heard.results.empty());
        time.advance(1);
        ASSERT_EQ(heard.results.size(), 1u);
        EXPECT_EQ(heard.results[0].failure, Failure::Timeout);
        // The timed-out transfer must let go of its connection; the next round again expects
        // exactly one held request.
        ASSERT_TRUE(server.waitFor([&] { return server.openConnections() == 0; }));
    }
}

// A listener may cancel, restart or delete the request from inside either callback.
TEST(HttpRequest, ACallbackMayEndOrDropItsRequest) {
    FakeHttpServer server;
    server.route("/ok", Reply::bytes("body", "text/plain"));
    Reply held = Reply::json("{}");
    held.hold = true;
    server.route("/held", held);

    {
        // Deleted inside its own outcome.
        auto request = std::make_unique<HttpRequest>();
        bool done = false;
        request->start(server.url("/ok"), {}, [&](const HttpRequest::Result& r) {
            EXPECT_TRUE(r.ok());
            request.reset();
            // Written after the request is gone, through the lambda's own captures, so the running
            // callback must outlive the request it was given to.
            done = true;
        });
        ASSERT_TRUE(server.waitFor([&] { return done; }));
        ASSERT_TRUE(server.sync());
    }
    {
        // Cancelled at its headers: no outcome at all, and the transfer goes.
        HttpRequest request;
        Heard heard;
        // Headers come before the outcome, so cancelling here stops a transfer that would
        // otherwise succeed.
        request.start(server.url("/ok"), {}, heard.done(), [&](qint64) { request.cancel(); });
        // No outcome will arrive to wait for, so the end of the running state serves instead.
        ASSERT_TRUE(server.waitFor([&] { return !request.isRunning(); }));
        ASSERT_TRUE(server.sync());
        EXPECT_TRUE(heard.results.empty());
    }
    {
        // Restarted inside its outcome: the second transfer runs and ends on its own.
        HttpRequest request;
        std::vector<int> statuses;
        request.start(server.url("/ok"), {}, [&](const HttpRequest::Result& r) {
            statuses.push_back(r.httpStatus);
            // The new start() replaces the outcome callback while the old one is still running.
            // The inner callback only records, so the chain ends after two transfers.
            if (statuses.size() == 1)
                request.start(server.url("/ok"), {}, [&](const HttpRequest::Result& again) {
                    statuses.push_back(again.httpStatus);
                });
        });
        ASSERT_TRUE(server.waitFor([&] { return statuses.size() == 2; }));
        EXPECT_EQ(statuses, (std::vector<int>{200, 200}));
    }
    {
        // Cancelled, or replaced by a new start(): the old answer reaches nobody.
        HttpRequest request;
        Heard first, second;
        request.start(server.url("/held"), {}, first.done());
        ASSERT_TRUE(server.waitFor([&] { return server.heldCount() == 1; }));
        // Starting again drops the held transfer without an outcome for first.
        request.start(server.url("/ok"), {}, second.done());
        ASSERT_TRUE(server.waitFor([&] { return !second.results.empty(); }));
        // Waits until the server no longer holds the first request. Releasing held replies and one
        // more exchange then give a stale answer its last chance to appear.
        ASSERT_TRUE(server.waitFor([&] { return server.heldCount() == 0; }));
        server.releaseHeld();
        ASSERT_TRUE(server.sync());
        EXPECT_TRUE(first.results.empty());
        EXPECT_EQ(second.results.size(), 1u);
    }
}

} // namespace
