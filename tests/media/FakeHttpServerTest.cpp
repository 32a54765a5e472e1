/*
 * Drives the scripted HTTP server with a real QNetworkAccessManager over a local connection and
 * compares what the client received with what the server logged. The first test covers the choice
 * of a route and the request log, the second the replies that are held, cut short, slowed down or
 * refused. Both start requests through one helper that fills a shared record when the reply
 * finishes, so a test has to run the event loop before it reads that record.
 */
#include "fixtures/FakeHttpServer.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

#include <memory>

namespace {

struct Got {
    bool finished = false;
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray header;
};

// Sends one request and waits for it to end (bounded).
std::shared_ptr<Got> send(QNetworkAccessManager& nam, const QUrl& url, const QByteArray& method,
                          const QByteArray& body = {}) {
    // Shared by the caller and the finished handler, so the record stays valid whichever of them
    // lets go first.
    auto got = std::make_shared<Got>();
    QNetworkRequest req(url);
    req.setRawHeader("X-Test", "yes");
    QNetworkReply* reply = nam.sendCustomRequest(req, method, body);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, got]() {
        got->finished = true;
        // Without a status line the attribute is an invalid variant and toInt() gives 0, which is
        // how a connection closed unanswered shows up.
        got->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        got->error = reply->error();
        got->body = reply->readAll();
        got->header = reply->rawHeader("X-Reply");
        // The handler runs inside the reply's own signal, so deletion waits for the event loop;
        // body and header are copied out before that.
        reply->deleteLater();
    });
    // Returns while the request is still under way; finished turns true only once the caller
    // processes events.
    return got;
}

} // namespace

TEST(FakeHttpServer, RoutesByPathAndQueryAndLogsRequests) {
    FakeHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.route("/", FakeHttpServer::Reply::json("{\"any\":1}"));
    // "/?cmd=Ver&i=1" fits this route and the plain one above, and the one with the query
    // condition has to answer. "/?cmd=Other" falls back to the plain route.
    server.route("/", "cmd", "Ver", FakeHttpServer::Reply::json("{\"ver\":1}"));
    FakeHttpServer::Reply pic = FakeHttpServer::Reply::bytes("PNGDATA", "image/png");
    pic.headers.push_back({"X-Reply", "r"});
    server.route("/pics/*", pic);

    QNetworkAccessManager nam;
    const struct {
        QString target;
        int status;
        QByteArray body;
    } cases[] = {
        {"/?cmd=Ver&i=1", 200, "{\"ver\":1}"},
        {"/?cmd=Other", 200, "{\"any\":1}"},
        {"/pics/a%20b.png", 200, "PNGDATA"},
        {"/nowhere", 404, "{}"},
    };
    for (const auto& c : cases) {
        // One request ends before the next starts, so the log has the order of the table and entry
        // 2 below is the picture.
        auto got = send(nam, server.url(c.target), "POST", "payload");
        ASSERT_TRUE(QTest::qWaitFor([&]() { return got->finished; }, 5000))
            << c.target.toStdString();
        EXPECT_EQ(got->status, c.status) << c.target.toStdString();
        EXPECT_EQ(got->body, c.body) << c.target.toStdString();
    }
    // The 404 request is logged as well, which makes four.
    ASSERT_EQ(server.requests().size(), 4);
    const auto& first = server.requests().front();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/");
    EXPECT_EQ(first.queryValue("cmd"), "Ver");
    // Sent as "X-Test" and looked up in lower case: header names are matched without regard to
    // case.
    EXPECT_EQ(first.header("x-test"), "yes");
    EXPECT_EQ(first.body, "payload");
    // The logged path is percent-decoded: "%20" has become a space.
    EXPECT_EQ(server.requests()[2].path, "/pics/a b.png");
    EXPECT_EQ(server.count("/"), 2);
    EXPECT_EQ(server.count("/", "cmd", "Ver"), 1);
    EXPECT_EQ(server.count("/pics/*"), 1);
}

TEST(FakeHttpServer, HoldsCutsSlowsAndCloses) {
    FakeHttpServer server;
    FakeHttpServer::Reply held = FakeHttpServer::Reply::json("late");
    held.hold = true;
    server.route("/held", held);
    FakeHttpServer::Reply cut = FakeHttpServer::Reply::json("0123456789");
    // Only 4 of the 10 body bytes go out, so the client has to report an error instead of a short
    // body.
    cut.cutAfter = 4;
    server.route("/cut", cut);
    FakeHttpServer::Reply slow = FakeHttpServer::Reply::json("abcdefghij");
    // Ten bytes in chunks of 3 make four pieces (3, 3, 3, 1), which the client has to join into
    // one body.
    slow.slowChunk = 3;
    slow.slowIntervalMs = 5;
    server.route("/slow", slow);
    FakeHttpServer::Reply refused;
    refused.close = true;
    server.route("/close", refused);

    QNetworkAccessManager nam;
    auto h = send(nam, server.url("/held"), "GET");
    // Makes sure the request has reached the server; otherwise "not finished" below would prove
    // nothing about holding.
    ASSERT_TRUE(server.waitFor([&]() { return server.heldCount() == 1; }));
    ASSERT_TRUE(server.sync()); // a later request is answered; the held one still waits
    EXPECT_FALSE(h->finished);
    server.releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return h->finished; }, 5000));
    EXPECT_EQ(h->body, "late");

    auto c = send(nam, server.url("/cut"), "GET");
    auto s = send(nam, server.url("/slow"), "GET");
    auto x = send(nam, server.url("/close"), "GET");
    ASSERT_TRUE(QTest::qWaitFor([&]() { return c->finished && s->finished && x->finished; }, 5000));
    EXPECT_NE(c->error, QNetworkReply::NoError);
    EXPECT_EQ(s->error, QNetworkReply::NoError);
    EXPECT_EQ(s->body, "abcdefghij");
    EXPECT_NE(x->error, QNetworkReply::NoError);
    // Status 0 means that no HTTP answer came at all, unlike a reply that breaks off in its body.
    EXPECT_EQ(x->status, 0);
}
