// Every caller of HttpRequest against servers that stall: each transfer ends at its own time-out,
// counted on the fake clock, as the caller's ordinary failure, and the connection is dropped.
#include "chat/StampCatalogueRequest.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeTime.h"
#include "media/GetSvrVersion.h"
#include "media/SchedulingSelect.h"
#include "utils/FileHelper.h"
#include "utils/ImageLoadHelper.h"
#include "utils/PictureDownload.h"
#include "utils/WebApiRequest.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Reply = FakeHttpServer::Reply;

// One way for a server to stall, with the name shown when a case fails.
struct Stall {
    const char* name;
    Reply reply;
};

// The held reply goes out only when the test calls releaseHeld, so until then the client has a
// connection and nothing else.
Reply neverAnswers() {
    Reply r = Reply::json("{}");
    r.hold = true;
    return r;
}

// None of the 1000 body bytes follow the headers, and the connection stays open. The client
// therefore sees no network error, and only its own time-out can end the transfer.
Reply headersThenSilence() {
    Reply r = Reply::bytes(QByteArray(1000, 'x'), "application/octet-stream");
    r.cutAfter = 0;
    r.silentAfterCut = true;
    return r;
}

// A few bytes every 20 ms, far inside any idle limit, for longer than any test runs.
Reply tricklingBody() {
    // 512 KiB in chunks of 64 bytes are 8192 chunks; at 20 ms each the body takes about 164
    // seconds.
    Reply r = Reply::bytes(QByteArray(512 * 1024, ' '), "application/octet-stream");
    r.slowChunk = 64;
    r.slowIntervalMs = 20;
    return r;
}

// One caller under test: starts its request, tells what it heard, and checks that what it heard
// is its failure.
struct CallerRun {
    // Runs are held and deleted through a pointer to this base, so the destructor has to be
    // virtual.
    virtual ~CallerRun() = default;
    // Number of answers received so far, of whatever kind. The test compares it before the
    // time-out, at it and after a late reply.
    [[nodiscard]] virtual int heard() const = 0;
    virtual void expectFailure() const = 0;
};

struct Caller {
    const char* name;
    // Taken from the caller's own constant, so the test follows when that constant changes.
    int timeoutMs;
    // Building the run sends its request at once, so the server and the fake clock must exist
    // before this is called.
    std::function<std::unique_ptr<CallerRun>(FakeHttpServer&)> start;
};

struct WebRun final : CallerRun {
    WebApiRequest request;
    std::vector<WebApiRequest::Result> results;
    // The callback keeps a pointer to this object, so a run has to stay where it was built; the
    // table therefore creates runs on the heap.
    explicit WebRun(FakeHttpServer& server) {
        request.post(server.url(QStringLiteral("/api.php?parameter=%7B%7D")),
                     [this](const WebApiRequest::Result& r) { results.push_back(r); });
    }
    int heard() const override { return static_cast<int>(results.size()); }
    void expectFailure() const override {
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].outcome, WebApiRequest::Outcome::Timeout);
    }
};

// Two requests for one address, a picture and its raw bytes, share one download. The server thus
// sees a single connection, yet both requests have to hear of the failure.
struct PictureRun final : CallerRun {
    QTemporaryDir root;
    ImageLoadHelper loader;
    QObject context;
    QString address;
    std::vector<ImageLoadHelper::Answer> first, joined;
    explicit PictureRun(FakeHttpServer& server)
        : address(server.url(QStringLiteral("/p.png")).toString()) {
        FileHelper::setUserDirectory(root.path());
        loader.loadBytes(
            address, &context, [this](const auto& a) { first.push_back(a); }, true);
        loader.loadBytes(
            address, &context, [this](const auto& a) { joined.push_back(a); }, true, true);
    }
    // Clears the process-wide directory while the temporary folder still exists; the members are
    // destroyed only after this body.
    ~PictureRun() override { FileHelper::setUserDirectory({}); }
    int heard() const override { return static_cast<int>(first.size() + joined.size()); }
    void expectFailure() const override {
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(joined.size(), 1u);
        EXPECT_TRUE(first[0].isNull());
        EXPECT_TRUE(joined[0].isNull());
        // Both requests asked for the disk cache, so a file here would mean that an unfinished
        // body was stored.
        FileHelper cache(ImageLoadHelper::cacheFileName(address), ImageLoadHelper::NATIVE_PATH);
        EXPECT_FALSE(cache.read().has_value()) << "nothing is cached";
    }
};

// Reports of a media event source, by type.
struct MediaRun : CallerRun {
    QObject owner;
    QStringList types;
    // Has to be called before the request starts, so that no event can be missed.
    void listen(RtmpMediaEventSource& source, const QStringList& kinds) {
        for (const QString& kind : kinds)
            source.addEventListener(kind, &owner,
                                    [this](RtmpMediaEvent& e) { types.push_back(e.type()); });
    }
    int heard() const override { return static_cast<int>(types.size()); }
};

struct VersionRun final : MediaRun {
    GetSvrVersion query;
    // Listens for success as well as failure. Comparing the whole list of types then also rules
    // out a success report or a second error.
    explicit VersionRun(FakeHttpServer& server) {
        listen(query, {RtmpMediaEvent::GetSvrVersionInfo, RtmpMediaEvent::GetSvrVersionErr});
        query.start(server.address());
    }
    void expectFailure() const override {
        EXPECT_EQ(types, QStringList{RtmpMediaEvent::GetSvrVersionErr});
    }
};

struct ScheduleRun final : MediaRun {
    SchedulingSelect select{1500};
    explicit ScheduleRun(FakeHttpServer& server) {
        listen(select, {RtmpMediaEvent::ScheduleResult, RtmpMediaEvent::ScheduleError});
        select.SchedulingRequest(server.address(), QStringLiteral("live"), QStringLiteral("1"), {},
                                 false);
    }
    void expectFailure() const override {
        EXPECT_EQ(types, QStringList{RtmpMediaEvent::ScheduleError});
    }
};

// A failed catalogue is no call at all: the dropped connection shows the time-out.
struct StampRun final : CallerRun {
    StampCatalogueRequest request;
    int calls = 0;
    explicit StampRun(FakeHttpServer& server) {
        request.start(server.url(QStringLiteral("/emotion")).toString(),
                      [this](const Json&) { ++calls; });
    }
    int heard() const override { return calls; }
    void expectFailure() const override { EXPECT_EQ(calls, 0); }
};

// The time-out of PictureDownload is tested through ImageLoadHelper, which reports it as a null
// answer.
const Caller kCallers[] = {
    {"WebApiRequest", WebApiRequest::kTimeoutMs,
     [](FakeHttpServer& s) { return std::make_unique<WebRun>(s); }},
    {"PictureDownload", PictureDownload::TIMEOUT_MS,
     [](FakeHttpServer& s) { return std::make_unique<PictureRun>(s); }},
    {"GetSvrVersion", GetSvrVersion::kTimeoutMs,
     [](FakeHttpServer& s) { return std::make_unique<VersionRun>(s); }},
    {"SchedulingSelect", SchedulingSelect::kRequestTimeoutMs,
     [](FakeHttpServer& s) { return std::make_unique<ScheduleRun>(s); }},
    {"StampCatalogueRequest", StampCatalogueRequest::kTimeoutMs,
     [](FakeHttpServer& s) { return std::make_unique<StampRun>(s); }},
};

TEST(HttpStall, EveryCallerGivesUpAtItsTimeOut) {
    const Stall stalls[] = {
        {"accepts and never answers", neverAnswers()},
        {"headers then silence", headersThenSilence()},
        {"a body that trickles without end", tricklingBody()},
    };
    for (const Caller& caller : kCallers) {
        for (const Stall& stall : stalls) {
            SCOPED_TRACE(std::string(caller.name) + ": " + stall.name);
            // The fake clock comes first, so the timers of the server and the caller are made
            // under it. Each pair of caller and stall gets its own clock, server and run, and the
            // run is destroyed before the other two.
            FakeTime time;
            FakeHttpServer server;
            // The fallback answers whatever path is asked for, since each caller builds its own
            // address.
            server.setFallback(stall.reply);
            std::unique_ptr<CallerRun> run = caller.start(server);
            ASSERT_TRUE(server.waitForRequests(1));
            QTest::qWait(100); // the stall under way: headers out, some bytes trickled
            // The wait above passed in real time and does not count here. One millisecond before
            // the limit the caller must still be waiting, with its connection open.
            time.advance(caller.timeoutMs - 1);
            ASSERT_TRUE(server.sync());
            EXPECT_EQ(run->heard(), 0) << "given up early";
            EXPECT_EQ(server.openConnections(), 1);

            // The last millisecond reaches the limit. The failure is checked without another wait,
            // so it has to be reported while the clock advances.
            time.advance(1);
            run->expectFailure();
            EXPECT_TRUE(server.waitFor([&] { return server.openConnections() == 0; }))
                << "the transfer is dropped with its failure";
            // The count is taken before the held reply is let go; after the sync it must be the
            // same. For the stamp catalogue both are 0.
            const int heard = run->heard();
            server.releaseHeld();
            ASSERT_TRUE(server.sync());
            EXPECT_EQ(run->heard(), heard) << "a late answer reaches nobody";
        }
    }
}

// A real, decodable image, because the loader gives a picture answer only for bytes it can decode.
QByteArray png() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(HttpStall, AStalledPictureIsFetchedAgainOnTheNextRequest) {
    FakeTime time;
    FakeHttpServer server;
    server.setFallback(headersThenSilence());
    PictureRun run(server);
    ASSERT_TRUE(server.waitForRequests(1));
    time.advance(PictureDownload::TIMEOUT_MS);
    run.expectFailure();

    server.setFallback(Reply::bytes(png(), "image/png"));
    std::vector<ImageLoadHelper::Answer> later;
    // Same loader and same address as the stalled request: the failure is not remembered, so this
    // starts a second download, which the request count confirms.
    run.loader.loadBytes(run.address, &run.context, [&](const auto& a) { later.push_back(a); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.empty(); }, 5000));
    EXPECT_TRUE(later[0].picture);
    EXPECT_EQ(server.requests().size(), 2);
}

} // namespace
