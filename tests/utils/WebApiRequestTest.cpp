/*
 * Drives WebApiRequest against local servers and checks both ends: the bytes the server receives
 * and the outcomes the callback hears. A request goes from an AccountApi prefix and record into
 * post, or from an address into get, and its answer comes back through the event loop, so the
 * tests wait on a condition before they look at results. Completed answers are passed to
 * AccountApi::takeSignOn, which changes a MyInfo; the field lists taken before and after show
 * whether anything was touched. To prove that nothing more arrives, the tests wait for the
 * connections to close, run the queued events and count again.
 */
#include "utils/WebApiRequest.h"
#include "AccountFields.h"
#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeTime.h"
#include "fixtures/UntrustedTls.h"
#include "platform/core/Hosts.h"
#include "utils/AccountApi.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTest>

#include <functional>
#include <vector>

namespace {

using Outcome = WebApiRequest::Outcome;

// Everything the caller heard from one request.
struct Heard {
    std::vector<WebApiRequest::Result> results;
    // The callback keeps a pointer to this object, so the Heard must stay where it is for as long
    // as an answer can still come. Results are appended rather than overwritten, so a second
    // report shows up as a size of 2.
    WebApiRequest::Callback callback() {
        return [this](const WebApiRequest::Result& r) { results.push_back(r); };
    }
};

// The result ends in a slash, and callers rely on that: they append names such as "stamp_api.php"
// directly.
QString rootOf(const FakeHttpServer& server) {
    return server.url(QStringLiteral("/")).toString();
}

// The query value exactly as it came over the wire, decoded by the server.
QByteArray parameterOf(const FakeHttpServer::Request& request) {
    const QByteArray target = request.target;
    const qsizetype q = target.indexOf('?');
    // For "/x?parameter=1" this gives "parameter=1". Without a question mark indexOf returns -1,
    // so mid(0) gives the whole target, which starts with the path and fails the callers' prefix
    // check.
    return target.mid(q + 1);
}

// An unordered JSON value: key order carries no meaning on these APIs.
nlohmann::json valueOf(const QByteArray& text) {
    // With exceptions turned off, malformed text yields a discarded value. That is unequal to a
    // parsed record, so the comparison fails with its message instead of throwing out of the test.
    return nlohmann::json::parse(text.toStdString(), nullptr, false);
}

TEST(WebApiRequest, RequestTextsReachTheServerIntact) {
    FakeHttpServer server;
    server.setFallback(FakeHttpServer::Reply::json(R"({"Flag":100})"));
    // Each odd character has a meaning in an address: & and = divide the query, # starts the
    // fragment, % starts an escape, and + can be read as a space. One left bare would cut or
    // change the record.
    const QString tricky = QString::fromUtf8("a&b#c+d%e f=g");
    const QString chinese = QString::fromUtf8("小明 &#+%");

    // With a passport set, the renewal must send it as User and leave the number out.
    MyInfo withPassport;
    withPassport._PassPort = tricky;
    withPassport._Uin = 77;
    withPassport._M5Dpass = "e10adc3949ba59abbe56e057f20f883e";
    MyInfo withoutPassport;
    // The number is above 2147483647, so formatting it as a signed 32-bit value would send
    // -294967295 instead of 4000000001.
    withoutPassport._Uin = 4000000001u;
    withoutPassport._M5Dpass = "e10adc3949ba59abbe56e057f20f883e";

    struct Case {
        const char* name;
        QString prefix;
        Json record;
        QString path;
        QByteArray expected;
    };
    // The callers' prefixes, on the web root of this build pointed at the fake server.
    hosts::setForTesting({server.address(), {}, {}});
    // The host must already be replaced here: the table below calls signOnPrefix() and
    // guestPrefix() without a root, so they take it from the same setting. The assert stops the
    // test before a request could go anywhere but the fake server.
    const QString root = ktv_Chat::urlDomain();
    ASSERT_EQ(root, rootOf(server));
    // The expected texts also fix the JSON types. The nick proposal sends Gender as the string
    // "2", while the guest registration sends the number 1 or 2, and the comparison tells a string
    // from a number. The log-in row expects the digest of the password; the renewal rows expect
    // the stored digest unchanged, not hashed a second time.
    const Case cases[] = {
        {"member log-in", AccountApi::signOnPrefix(),
         AccountApi::memberLogInRecord(tricky, AccountApi::passwordDigest("password")),
         "/orvane/sso/sso_api.php",
         R"({"Tag":"PlatFormUserLogin","User":"a&b#c+d%e f=g",)"
         R"("PassWord":"5f4dcc3b5aa765d61d8327deb882cf99","IPaddr":"","LogType":"","LogPlace":""})"},
        {"renewal by passport", AccountApi::signOnPrefix(), AccountApi::renewalRecord(withPassport),
         "/orvane/sso/sso_api.php",
         R"({"Tag":"PlatFormUserLogin","User":"a&b#c+d%e f=g",)"
         R"("PassWord":"e10adc3949ba59abbe56e057f20f883e","IPaddr":"","LogType":"","LogPlace":""})"},
        {"renewal by number", AccountApi::signOnPrefix(),
         AccountApi::renewalRecord(withoutPassport), "/orvane/sso/sso_api.php",
         R"({"Tag":"PlatFormUserLogin","User":"4000000001",)"
         R"("PassWord":"e10adc3949ba59abbe56e057f20f883e","IPaddr":"","LogType":"","LogPlace":""})"},
        {"nick proposal", AccountApi::guestPrefix(), AccountApi::randNickRecord(false),
         "/orvane/api/w6_ktv/guest_api.php", R"({"Tag":"GetRandNick","Gender":"2"})"},
        {"guest registration", AccountApi::guestPrefix(),
         AccountApi::saveGuestRecord(true, chinese), "/orvane/api/w6_ktv/guest_api.php",
         R"({"Tag":"SaveGuest","GuestInfo":{"Gender":1,"Nick":"小明 &#+%"}})"},
        {"guest registration, plain nick", AccountApi::guestPrefix(),
         AccountApi::saveGuestRecord(false, tricky), "/orvane/api/w6_ktv/guest_api.php",
         R"({"Tag":"SaveGuest","GuestInfo":{"Gender":2,"Nick":"a&b#c+d%e f=g"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case, so the count of 1 below covers this case's request
        // alone.
        server.clearLog();
        WebApiRequest request;
        Heard heard;
        request.post(c.prefix, c.record, heard.callback());
        ASSERT_TRUE(server.waitFor([&] { return !heard.results.empty(); }));
        ASSERT_EQ(server.requests().size(), 1);
        const FakeHttpServer::Request& got = server.requests().front();
        EXPECT_EQ(got.method, "POST");
        EXPECT_EQ(got.path, c.path);
        // The whole record travels in the query, so the POST has no body, yet it still declares a
        // type and a length of zero.
        EXPECT_EQ(got.header("content-type"), "application/octet-stream");
        EXPECT_EQ(got.header("content-length"), "0");
        EXPECT_TRUE(got.body.isEmpty());
        // One query key; the JSON text is escaped whole, so nothing in it splits the query.
        const QByteArray query = parameterOf(got);
        ASSERT_TRUE(query.startsWith("parameter=")) << query.toStdString();
        // Skips the 10 characters of "parameter=".
        const QByteArray value = query.mid(10);
        // These characters may appear only in escaped form: "a&b" has to arrive as "a%26b".
        EXPECT_FALSE(value.contains('&') || value.contains('#') || value.contains('+') ||
                     value.contains(' ') || value.contains('='))
            << value.toStdString();
        EXPECT_EQ(got.query.queryItems().size(), 1);
        // fromPercentEncoding leaves a plus sign alone, so a space sent as "+" would not come back
        // as a space here.
        const QByteArray decoded = QByteArray::fromPercentEncoding(value);
        EXPECT_EQ(valueOf(decoded), valueOf(c.expected)) << decoded.toStdString();
        // The server's own query parsing must agree with the decoding done by hand above.
        EXPECT_EQ(got.queryValue("parameter").toUtf8(), decoded);
        ASSERT_EQ(heard.results.size(), 1u);
        EXPECT_TRUE(heard.results[0].completed());
    }

    // The escaping is that of a URI component, byte for byte.
    server.clearLog();
    // This check compares raw text, so unlike the table it also depends on key order and spacing:
    // Tag comes before Gender, with no blanks between them. Quotes, braces, colon and comma are
    // escaped, while the slashes and question mark of the prefix stay as they are.
    WebApiRequest request;
    Heard heard;
    request.post(AccountApi::guestPrefix(root), AccountApi::randNickRecord(false),
                 heard.callback());
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests().front().target,
              "/orvane/api/w6_ktv/guest_api.php?parameter="
              "%7B%22Tag%22%3A%22GetRandNick%22%2C%22Gender%22%3A%222%22%7D");

    // A fixed catalogue query goes as a plain GET of the same address form.
    server.clearLog();
    // The same request object is used again, perhaps before the previous answer has been
    // delivered. That does not matter here, because only the server's log is examined.
    request.get(
        WebApiRequest::address(root + "stamp_api.php?parameter=", Json{{"Tag", "StampList"}}),
        heard.callback());
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests().front().method, "GET");
    EXPECT_EQ(server.requests().front().queryValue("parameter"), R"({"Tag":"StampList"})");
    // The host setting outlives this test, so it is put back for those that follow.
    hosts::resetForTesting();
}

TEST(WebApiRequest, EachAnswerEndsTheRequestOnceWithItsOutcome) {
    FakeHttpServer server;
    // Uin is a string in this record and is expected below as the number 123456, so the reading
    // has to convert it.
    const QByteArray good =
        R"({"Flag":100,"Uin":"123456","Nick":"新人","SessionKey":"sk-new-0001","Openid":"op"})";
    FakeHttpServer::Reply dropped;
    dropped.close = true;
    FakeHttpServer::Reply cut = FakeHttpServer::Reply::json(good);
    // Ten bytes are far fewer than the record holds. The broken transfer must be reported as
    // Transport, not as bad JSON in the part that did arrive.
    cut.cutAfter = 10;
    struct Case {
        const char* name;
        FakeHttpServer::Reply reply;
        Outcome outcome;
    };
    // The rows also settle which check wins. A lone byte-order mark counts as empty, so the mark
    // is removed before the emptiness check. A status of 500 is Transport even with a good record
    // in the body, so the status outranks the content. "[1]" is valid JSON but not a record, hence
    // NotJson.
    const Case cases[] = {
        {"good record", FakeHttpServer::Reply::json(good), Outcome::Completed},
        {"byte-order mark first", FakeHttpServer::Reply::json("\xEF\xBB\xBF" + good),
         Outcome::Completed},
        {"whitespace around", FakeHttpServer::Reply::json("\r\n " + good + "\n"),
         Outcome::Completed},
        {"empty", FakeHttpServer::Reply::json(""), Outcome::EmptyAnswer},
        {"only a byte-order mark", FakeHttpServer::Reply::json("\xEF\xBB\xBF"),
         Outcome::EmptyAnswer},
        {"not JSON", FakeHttpServer::Reply::bytes("<html>busy</html>", "text/html"),
         Outcome::NotJson},
        {"not a record", FakeHttpServer::Reply::json("[1]"), Outcome::NotJson},
        {"HTTP 500 with a record", FakeHttpServer::Reply::json(good, 500), Outcome::Transport},
        {"HTTP 404", FakeHttpServer::Reply::statusOnly(404), Outcome::Transport},
        {"dropped connection", dropped, Outcome::Transport},
        {"cut off part-way", cut, Outcome::Transport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("/orvane/sso/sso_api.php", c.reply);
        MyInfo info;
        // The account starts with values in it, so a failed request that cleared or overwrote
        // fields would differ from the snapshot.
        fillAccount(info);
        const QStringList before = fieldsOf(info);
        WebApiRequest request;
        Heard heard;
        // The caller's path: on completion the answer is read, on anything else nothing is.
        request.post(AccountApi::signOnPrefix(rootOf(server)),
                     AccountApi::memberLogInRecord("acct", AccountApi::passwordDigest("x")),
                     [&](const WebApiRequest::Result& r) {
                         heard.results.push_back(r);
                         if (r.completed())
                             (void)AccountApi::takeSignOn(info, r.answer,
                                                          AccountApi::SignOnForm::MemberLogIn);
                     });
        EXPECT_TRUE(request.isRunning());
        ASSERT_TRUE(server.waitFor([&] { return !heard.results.empty(); }));
        // Nothing else arrives, whatever Qt reports after the first: the server has seen the
        // connection end, and what was queued by then has run.
        ASSERT_TRUE(server.waitFor([&] { return server.openConnections() == 0; }));
        QCoreApplication::processEvents();
        ASSERT_EQ(heard.results.size(), 1u);
        EXPECT_EQ(heard.results[0].outcome, c.outcome)
            << WebApiRequest::outcomeName(heard.results[0].outcome);
        EXPECT_FALSE(request.isRunning());
        if (c.outcome == Outcome::Completed) {
            EXPECT_EQ(info._Uin.get(), 123456u);
            EXPECT_EQ(info._Nick.get(), QString::fromUtf8("新人"));
        } else {
            EXPECT_EQ(fieldsOf(info), before);
        }
    }

    // An array answer completes only the GET that asks for one (the room catalogue's).
    server.route("/giftlist", FakeHttpServer::Reply::json(R"([{"TypeID":"1","List":[]}])"));
    // The same body is requested twice and only the accept argument differs, so the outcome
    // depends on that argument alone.
    const struct {
        const char* name;
        WebApiRequest::Accept accept;
        Outcome outcome;
    } arrayCases[] = {
        {"array, records only", WebApiRequest::Accept::Record, Outcome::NotJson},
        {"array, arrays accepted", WebApiRequest::Accept::RecordOrArray, Outcome::Completed},
    };
    for (const auto& c : arrayCases) {
        SCOPED_TRACE(c.name);
        WebApiRequest request;
        Heard heard;
        request.get(server.url("/giftlist"), heard.callback(), c.accept);
        ASSERT_TRUE(server.waitFor([&] { return !heard.results.empty(); }));
        ASSERT_EQ(heard.results.size(), 1u);
        EXPECT_EQ(heard.results[0].outcome, c.outcome);
        // A refused array must not be handed over in the result either.
        EXPECT_EQ(heard.results[0].answer.is_array(), c.outcome == Outcome::Completed);
    }
}

TEST(WebApiRequest, AHangingServerIsGivenUpAfterThirtySeconds) {
    // The clock is replaced before the request starts, so its time limit can be reached without a
    // real wait.
    FakeTime time;
    FakeHttpServer server;
    FakeHttpServer::Reply held = FakeHttpServer::Reply::json(R"({"Flag":100})");
    held.hold = true;
    server.route("/orvane/api/w6_ktv/guest_api.php", held);

    WebApiRequest request;
    Heard heard;
    request.post(AccountApi::guestPrefix(rootOf(server)), AccountApi::randNickRecord(true),
                 heard.callback());
    ASSERT_TRUE(server.waitFor([&] { return server.heldCount() == 1; }));
    // 29,999 ms is one short of the limit. Events are run afterwards so that a timeout fired too
    // early would be heard before the check; the next single millisecond makes 30,000.
    time.advance(29'999);
    QCoreApplication::processEvents();
    EXPECT_TRUE(heard.results.empty());
    time.advance(1);
    // No events are run in between: the timeout has to be reported by the time advance returns.
    ASSERT_EQ(heard.results.size(), 1u);
    EXPECT_EQ(heard.results[0].outcome, Outcome::Timeout);
    // The transfer is dropped with it: the server sees the connection go, and an answer sent
    // now reaches nobody.
    ASSERT_TRUE(server.waitFor([&] { return server.openConnections() == 0; }));
    server.releaseHeld();
    QCoreApplication::processEvents();
    EXPECT_EQ(heard.results.size(), 1u);
}

TEST(WebApiRequest, AnAnswerAfterTheCallerEndedTheRequestChangesNothing) {
    FakeHttpServer server;
    FakeHttpServer::Reply late = FakeHttpServer::Reply::json(
        R"({"Flag":100,"Uin":5,"Nick":"late","SessionKey":"sk-late-0001"})");
    late.hold = true;
    server.route("/late/sso_api.php", late);
    server.route("/now/sso_api.php",
                 FakeHttpServer::Reply::json(R"({"Flag":100,"Uin":6,"Nick":"now"})"));

    MyInfo info;
    fillAccount(info);
    const QStringList before = fieldsOf(info);
    std::vector<QString> heardNicks;
    // Acts as a caller would: an answer that did not complete leaves the account alone, so
    // heardNicks lists just the sign-ons that were applied.
    auto signOn = [&](const WebApiRequest::Result& r) {
        if (!r.completed())
            return;
        (void)AccountApi::takeSignOn(info, r.answer, AccountApi::SignOnForm::Renewal);
        heardNicks.push_back(info._Nick.get());
    };

    // Ended by the caller.
    WebApiRequest request;
    request.post(server.url("/late/sso_api.php?parameter=").toString(),
                 AccountApi::renewalRecord(info), signOn);
    // Waiting until the server holds the answer makes sure end() meets a transfer under way, not
    // one that has yet to reach the server.
    ASSERT_TRUE(server.waitFor([&] { return server.heldCount() == 1; }));
    request.end();
    EXPECT_FALSE(request.isRunning());
    // The transfer goes with the request: the server sees the connection end.
    ASSERT_TRUE(server.waitFor([&] { return server.openConnections() == 0; }));
    server.releaseHeld();
    QCoreApplication::processEvents();
    EXPECT_TRUE(heardNicks.empty());
    EXPECT_EQ(fieldsOf(info), before);

    // Replaced by the next request of the same slot: only the new one is heard.
    request.post(server.url("/late/sso_api.php?parameter=").toString(),
                 AccountApi::renewalRecord(info), signOn);
    ASSERT_TRUE(server.waitFor([&] { return server.heldCount() == 1; }));
    // No end() is called first; post itself has to give up the held request.
    request.post(server.url("/now/sso_api.php?parameter=").toString(),
                 AccountApi::renewalRecord(info), signOn);
    ASSERT_TRUE(server.waitFor([&] { return heardNicks.size() == 1; }));
    ASSERT_TRUE(server.waitFor([&] { return server.openConnections() == 0; }));
    // The old answer is let go only after the new one was applied. If it still got through, "late"
    // would follow "now" in the list and replace the nick in the account.
    server.releaseHeld();
    QCoreApplication::processEvents();
    EXPECT_EQ(heardNicks, std::vector<QString>{"now"});

    // Dropped with its owner.
    {
        // The inner scope destroys the request while its answer is held, so the destructor alone
        // must drop the transfer. The account and the list live outside the scope and can still be
        // examined.
        WebApiRequest owned;
        owned.post(server.url("/late/sso_api.php?parameter=").toString(),
                   AccountApi::renewalRecord(info), signOn);
        ASSERT_TRUE(server.waitFor([&] { return server.heldCount() == 1; }));
    }
    ASSERT_TRUE(server.waitFor([&] { return server.openConnections() == 0; }));
    server.releaseHeld();
    QCoreApplication::processEvents();
    EXPECT_EQ(heardNicks.size(), 1u);
}

TEST(WebApiRequest, RefusedTlsAndBadAddressesAreFailures) {
    // A server whose certificate no system authority vouches for.
    QSslServer tls;
    ASSERT_TRUE(fixtures::listenWithTestCertificate(tls));

    // The port is known only once the server is listening, so the address is built after that.
    const QString tlsRoot = QStringLiteral("https://127.0.0.1:%1/").arg(tls.serverPort());
    struct Case {
        const char* name;
        QString prefix;
        Outcome outcome;
    };
    // A refused certificate has an outcome of its own, Security. The other two addresses can never
    // reach a server, and count as Transport.
    const Case cases[] = {
        {"untrusted certificate", AccountApi::signOnPrefix(tlsRoot), Outcome::Security},
        {"not http", AccountApi::signOnPrefix("file:///tmp/"), Outcome::Transport},
        {"no host", AccountApi::signOnPrefix("http:///"), Outcome::Transport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebApiRequest request;
        Heard heard;
        // Even an address that could be rejected at once has to be reported later, so callers can
        // finish their own work after post before the callback runs.
        request.post(c.prefix, AccountApi::randNickRecord(true), heard.callback());
        EXPECT_TRUE(heard.results.empty()); // never inside the call
        // The wait runs the event loop, for at most 5000 ms of real time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.results.empty(); }, 5000));
        // A second report still in the queue would be delivered here, before the count.
        QCoreApplication::processEvents();
        ASSERT_EQ(heard.results.size(), 1u);
        EXPECT_EQ(heard.results[0].outcome, c.outcome)
            << WebApiRequest::outcomeName(heard.results[0].outcome);
    }
}

} // namespace
