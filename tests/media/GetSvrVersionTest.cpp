/*
 * Runs the version query against a local HTTP server and checks the single report that each run
 * gives, read as a text line from an event log. The first test goes through well-formed, refused
 * and unreadable answers, the second through a dropped connection and an unusable address. In each
 * case the log is attached before the query starts, so that no report is missed.
 */
#include "media/GetSvrVersion.h"

#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeTime.h"
#include "media/MediaTestUtil.h"

#include <gtest/gtest.h>

#include <QTest>

TEST(GetSvrVersion, AnswersAndFailures) {
    // Fake time stands still unless moved, so the "i" parameter can be compared exactly with the
    // clock after the request.
    FakeTime time;
    // The version text keeps its spaces. "success" has to be a JSON boolean: the string "true"
    // counts as failure, and with no reason given the text after "error:" is empty.
    const struct {
        FakeHttpServer::Reply reply;
        QString expected;
    } cases[] = {
        {FakeHttpServer::Reply::json(R"({"success":true,"RtmpServerVersion":" v 1.2 "})"),
         "version: v 1.2 "},
        {FakeHttpServer::Reply::json(R"({"success":false,"reason":"busy"})"), "error:busy"},
        {FakeHttpServer::Reply::json(R"({"success":"true","RtmpServerVersion":"x"})"), "error:"},
        {FakeHttpServer::Reply::json("not json"), "error:HttpRequestRetrunObjTyepError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        FakeHttpServer http;
        http.route("/", "cmd", "GetRtmpServerVersion", c.reply);
        GetSvrVersion query;
        MediaEventLog log(query);
        query.start(http.address());
        ASSERT_TRUE(QTest::qWaitFor([&]() { return !log.lines.isEmpty(); }, 5000));
        // One more round of events gives a second report the chance to appear before the whole
        // list is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(log.lines, QStringList{c.expected});
        ASSERT_EQ(http.requests().size(), 1);
        EXPECT_EQ(http.requests()[0].method, "POST");
        EXPECT_EQ(http.requests()[0].queryValue("i"), QString::number(time.wallMs()));
    }
}

TEST(GetSvrVersion, TransportFailureIsPrefixed) {
    FakeHttpServer http;
    FakeHttpServer::Reply refused;
    refused.close = true;
    http.route("/", refused);
    GetSvrVersion query;
    MediaEventLog log(query);
    query.start(http.address());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !log.lines.isEmpty(); }, 5000));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith("error:GetSvrVersionErr:")) << log.lines[0].toStdString();
    // Longer than the bare prefix, so some description of the failure follows it.
    EXPECT_GT(log.lines[0].size(), QString("error:GetSvrVersionErr:").size());

    // An address that would change the request is never sent.
    GetSvrVersion bad;
    MediaEventLog badLog(bad);
    bad.start("1.2.3.4/x?:80");
    QCoreApplication::processEvents();
    EXPECT_EQ(badLog.lines.size(), 1);
    EXPECT_TRUE(badLog.lines.value(0).startsWith("error:GetSvrVersionErr:"));
}
