/*
 * Checks how a session fills its stamp list from a web address that the chat server hands out.
 * Each case logs in, delivers a SEND_SVRADDRINFO message naming an address, and lets the client
 * fetch it from a local HTTP server whose body, status and hold flag the test sets beforehand. The
 * results are then read from the stamp list and from the per-user display flag. The fetch runs
 * asynchronously, so a test waits for a list change, a log line or a recorded request before it
 * checks anything.
 */
#include "LocalHttpServer.h"
#include "SessionFixture.h"

#include "chat/model/StampInfo.h"
#include "fixtures/LogCapture.h"
#include "platform/core/Hosts.h"

#include <QCoreApplication>
#include <QTest>
#include <QUrlQuery>

namespace {

constexpr int kWaitMs = 5000;

class StampCatalogue : public SessionTest {
protected:
    StampCatalogue() { hosts::setForTesting(hosts::Hosts{QStringLiteral("web.example"), {}, {}}); }
    ~StampCatalogue() override { hosts::resetForTesting(); }

    // Delivering this message is what starts the fetch, so body, status and hold on http must be
    // set before the call.
    void addresses(const QString& emotionAddr) {
        Json m{{"cmd", "SEND_SVRADDRINFO"},
               {"main", 1},
               {"mng1", 2},
               {"mng2", 3},
               {"svrInfo",
                Json::array({Json{{"name", "emotionList"}, {"addr", emotionAddr.toStdString()}}})}};
        server().deliver(m);
    }
    // Waits until the request for path has failed: every failure leaves one log line naming it.
    static bool failed(const LogCapture& log, const QString& path) {
        return QTest::qWaitFor([&] { return log.contains(path); }, kWaitMs);
    }
    // Lets go of held answers once their requests are dropped, so that none can reach the client.
    void releaseDropped() {
        // The wait must come before release(): an answer let go while its request is still open
        // could reach the client and spoil the check.
        ASSERT_TRUE(QTest::qWaitFor([&] { return http.heldClosed(); }, kWaitMs));
        http.release();
        QCoreApplication::processEvents();
    }

    std::vector<uint32_t> stampIds() {
        std::vector<uint32_t> out;
        for (const auto& s : chat.stampList().items())
            out.push_back(s->_StampID);
        return out;
    }

    LocalHttpServer http;
};

TEST_F(StampCatalogue, TakesTheStampsInAnswerOrderAndShowsThemOnEveryRow) {
    // The groups stand in the order b, a, c and the ids are 9, 3, 4, so sorting by key or by id
    // would give a different list. Stamp 3 lacks most fields and group c has no List, and neither
    // may stop the rest from loading.
    http.body = R"({"flag":100,
        "b":{"TypeID":2,"TypeName":"B","List":[
            {"StampExpire":"e1","StampIco":"st/9.png","StampID":9,"StampMoney":5,"StampName":"n9"},
            {"StampID":3,"StampIco":"st/3.png"}]},
        "a":{"TypeID":1,"TypeName":"A","List":[{"StampID":4}]},
        "c":{"TypeID":7}})";
    login();
    server().deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":5}})");
    EXPECT_FALSE(chat.getuserInfo(5)->_bDisplayStamp.get());
    int resets = 0;
    // Connected after the login and the first user, so the count starts just before the addresses
    // arrive.
    QObject::connect(
        &chat.userList(), &ListNotifier::changed, &owner,
        [&](const CollectionChange& c) { resets += c.kind == CollectionChange::Reset; });

    addresses(http.base() + QStringLiteral("/emotion/api.php"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat.stampList().length() > 0; }, kWaitMs));

    ASSERT_EQ(http.targets.size(), 1);
    EXPECT_EQ(http.targets[0].path(), QStringLiteral("/emotion/api.php"));
    EXPECT_EQ(
        QUrlQuery(http.targets[0]).queryItemValue(QStringLiteral("parameter"), QUrl::FullyDecoded),
        QStringLiteral(R"({"Tag":"StampList"})"));

    EXPECT_EQ(stampIds(), (std::vector<uint32_t>{9, 3, 4}));
    const auto first = chat.stampList().getItemAt(0);
    EXPECT_EQ(first->_StampIco.get(), QStringLiteral("https://web.example/st/9.png"));
    EXPECT_EQ(first->_StampExpire.get(), QStringLiteral("e1"));
    // TypeID and TypeName stand on the group in the answer, yet are read here from the stamp.
    EXPECT_EQ(first->_TypeID.get(), 2u);
    EXPECT_EQ(first->_TypeName.get(), QStringLiteral("B"));
    EXPECT_EQ(first->_StampMoney.get(), 5u);
    EXPECT_EQ(first->_StampName.get(), QStringLiteral("n9"));
    EXPECT_EQ(chat.stampList().getItemAt(2)->_TypeName.get(), QStringLiteral("A"));
    EXPECT_EQ(chat.getStampUrl(3), QStringLiteral("https://web.example/st/3.png"));

    EXPECT_TRUE(chat.getuserInfo(0)->_bDisplayStamp.get());
    EXPECT_TRUE(chat.getuserInfo(5)->_bDisplayStamp.get());
    EXPECT_GE(resets, 1) << "views redraw the rows";
    server().deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":6}})");
    EXPECT_TRUE(chat.getuserInfo(6)->_bDisplayStamp.get()) << "a later user shows stamps at once";

    // The next room starts without stamps.
    login();
    EXPECT_EQ(chat.stampList().length(), 0);
    server().deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":6}})");
    EXPECT_FALSE(chat.getuserInfo(6)->_bDisplayStamp.get());
}

TEST_F(StampCatalogue, AFailedAnswerLeavesTheCatalogueEmpty) {
    struct Case {
        int status;
        QByteArray body;
    };
    // The last case has a well-formed body, so its status of 500 is the reason to refuse it.
    const Case cases[] = {
        {200, ""}, {200, "not json"}, {200, "5"}, {500, R"({"a":{"List":[{}]}})"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        http.status = c.status;
        http.body = c.body;
        // A fresh capture per case matters because all cases use the same path: an earlier failure
        // line would end the wait at once.
        LogCapture log;
        login();
        addresses(http.base() + QStringLiteral("/e"));
        ASSERT_TRUE(failed(log, http.base() + QStringLiteral("/e")));
        EXPECT_EQ(chat.stampList().length(), 0);
        server().deliver(R"({"cmd":"USERLIST","op":"ADD","user":{"uin":6}})");
        EXPECT_FALSE(chat.getuserInfo(6)->_bDisplayStamp.get());
    }
}

TEST_F(StampCatalogue, OnlyTheLatestRequestCounts) {
    http.body = R"({"a":{"TypeID":1,"List":[{"StampID":1}]}})";
    http.hold = true;
    login();
    addresses(http.base() + QStringLiteral("/e"));
    // The request must have reached the server before the logout, otherwise there would be no held
    // answer to test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return http.targets.size() == 1; }, kWaitMs));
    chat.logout();
    releaseDropped();
    EXPECT_EQ(chat.stampList().length(), 0) << "an answer after logout adds nothing";

    http.hold = true;
    login();
    addresses(http.base() + QStringLiteral("/old"));
    // targets keeps counting across logins, so the second request of this test brings it to 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return http.targets.size() == 2; }, kWaitMs));
    login();
    // Holding ends before "/new" is requested, so that answer arrives while the one for "/old" is
    // still held back.
    http.hold = false;
    http.body = R"({"a":{"TypeID":1,"List":[{"StampID":2}]}})";
    addresses(http.base() + QStringLiteral("/new"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat.stampList().length() > 0; }, kWaitMs));
    // The older request belongs to stamp 1, so a late answer that got through would show up as id
    // 1 beside or instead of 2.
    http.body = R"({"a":{"TypeID":1,"List":[{"StampID":1}]}})";
    releaseDropped();
    EXPECT_EQ(stampIds(), std::vector<uint32_t>{2});
}

TEST_F(StampCatalogue, OnlyWebAddressesAreFetched) {
    login();
    for (const char* addr : {"file:///etc/passwd", "qrc:/x", "data:text/plain,{}", ""}) {
        SCOPED_TRACE(addr);
        LogCapture log;
        login();
        addresses(QString::fromLatin1(addr));
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("address not allowed"); }, kWaitMs));
        EXPECT_EQ(chat.stampList().length(), 0);
    }
    EXPECT_TRUE(http.targets.isEmpty());
}

} // namespace
