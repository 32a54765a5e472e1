// The room entry's state machine against scripted chat transports and a fake web API server.
#include "EntryFixture.h"

namespace {

using Args = ktv_ws_ex::StartArgs;

// Checks the arguments of one log-in. Room, address and camera flag are the same for every caller,
// so they are fixed here and just the account, password and nick vary.
void expectLogin(const FakeRoomTransport* t, const char* uin, const char* key, const char* pwd,
                 const QString& nick) {
    // Stops the helper before a null transport is dereferenced; the calling test itself goes on.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->args.url, "ws://127.0.0.1:8165/client");
    EXPECT_EQ(t->args.uin, QString::fromUtf8(uin));
    EXPECT_EQ(t->args.session, QString::fromUtf8(key));
    EXPECT_EQ(t->args.roomid, 321u);
    EXPECT_TRUE(t->args.capFlag);
    EXPECT_EQ(t->args.pwd, QString::fromUtf8(pwd));
    EXPECT_EQ(t->args.nick, nick);
}

// With a session key in storage the log-in starts within create(), without waiting for any web
// call.
TEST_F(EntryTest, AStoredMemberWithASessionLogsInAtOnce) {
    storeMember(QStringLiteral("sk"));
    create();
    EXPECT_EQ(stateName(), "userLogin");
    ASSERT_EQ(logins(), 1);
    expectLogin(transport(), "7", "sk", "", QStringLiteral("nick"));
    EXPECT_TRUE(http.requests().isEmpty());
}

TEST_F(EntryTest, AStoredMemberWithoutASessionRenewsItFirst) {
    // The second value is the expected User: the passport when there is one, otherwise the uin as
    // text.
    const std::pair<const char*, const char*> cases[] = {{"pp", "pp"}, {"", "7"}};
    for (const auto& [passport, user] : cases) {
        http.clearLog();
        storeMember({}, QString::fromUtf8(passport));
        answerSignOn(R"({"Flag":100,"Uin":7,"Nick":"会员","SessionKey":"fresh"})");
        create();
        EXPECT_EQ(stateName(), "userLogin");
        // The state already reads "userLogin" while the renewal is pending, so the state alone
        // does not tell that a transport was started.
        EXPECT_EQ(logins(), 0);
        ASSERT_TRUE(waitWebCalls(1));
        ASSERT_EQ(webCalls().size(), 1u);
        // The whole text is compared, so the order of the keys counts as well. PassWord carries
        // the stored MD5pass unchanged.
        EXPECT_EQ(json::writeText(webCalls()[0]),
                  QStringLiteral(R"({"Tag":"PlatFormUserLogin","User":"%1",)"
                                 R"("PassWord":"0cc175b9c0f578b6a0ac8bbba1c5e4b0","IPaddr":"",)"
                                 R"("LogType":"","LogPlace":""})")
                      .arg(QString::fromUtf8(user)));
        ASSERT_EQ(logins(), 1);
        // Session and nick come from the renewal's answer and replace the stored ones.
        expectLogin(transport(), "7", "fresh", "", QString::fromUtf8("会员"));
        EXPECT_FALSE(my()._bVisitor.get());
        entry.reset();
        // logins() has to start from 0 again for the next pair.
        transports.clear();
    }
}

// A refusal shows the server's own FlagString, while a failed HTTP call has no text to offer and
// falls back to the general message.
TEST_F(EntryTest, ARefusedOrFailedRenewalShowsWhy) {
    storeMember({});
    answerSignOn(R"({"Flag":101,"FlagString":"密码错误"})");
    create();
    ASSERT_TRUE(waitWebCalls(1));
    EXPECT_EQ(stateName(), "loginFail");
    EXPECT_EQ(entry->_loginStatus, QString::fromUtf8("密码错误"));
    EXPECT_EQ(logins(), 0);
    entry.reset();
    http.route(kSignOnPath, FakeHttpServer::Reply::statusOnly(500));
    create();
    // The log was not cleared, so the count includes the call of the first half.
    ASSERT_TRUE(waitWebCalls(2));
    EXPECT_EQ(stateName(), "loginFail");
    EXPECT_EQ(entry->_loginStatus, QString::fromUtf8("登录失败"));
}

// A stored guest with a key needs neither a nick proposal nor a registration, so no web request is
// made.
TEST_F(EntryTest, AStoredGuestEntersWithTheStoredNick) {
    storeGuest(QString::fromUtf8("小明"));
    create();
    EXPECT_EQ(entry->userName(), QString::fromUtf8("小明"));
    EXPECT_EQ(entry->_visitor, QString::fromUtf8("小明"));
    EXPECT_EQ(stateName(), "userLogin");
    expectLogin(transport(), "900001", "gk", "", QString::fromUtf8("小明"));
    EXPECT_TRUE(http.requests().isEmpty());
}

// Creating the entry without a stored user asks for a nick straight away. The switch starts on
// male, which is sent as Gender "1"; after setMale(false) the next request sends "2".
TEST_F(EntryTest, ANewGuestGetsANickProposalForTheSwitchsGender) {
    answerGuest(R"({"Flag":100,"Nick":"快乐的鱼"})");
    create();
    EXPECT_EQ(stateName(), "visitorLogin");
    ASSERT_TRUE(waitWebCalls(1));
    EXPECT_EQ(entry->userName(), QString::fromUtf8("快乐的鱼"));
    entry->setMale(false);
    // Moving the switch alone asks for nothing.
    EXPECT_EQ(http.requests().size(), 1);
    entry->changeNameHandle();
    ASSERT_TRUE(waitWebCalls(2));
    ASSERT_EQ(webCalls().size(), 2u);
    EXPECT_EQ(json::writeText(webCalls()[0]), R"({"Tag":"GetRandNick","Gender":"1"})");
    EXPECT_EQ(json::writeText(webCalls()[1]), R"({"Tag":"GetRandNick","Gender":"2"})");
    EXPECT_EQ(logins(), 0);
}

// Two nicks are in play: the one typed into the field is registered and later stored, while the
// one in the server's answer is used for the log-in.
TEST_F(EntryTest, ANewGuestRegistersAndStoresTheNickFieldsText) {
    answerGuest(R"({"Flag":100,"Nick":"快乐的鱼"})");
    create();
    ASSERT_TRUE(waitWebCalls(1));
    entry->setUserName(QString::fromUtf8("我的昵称"));
    // The proposal and the registration share one path, so the answer has to be exchanged before
    // the tap.
    answerGuest(R"({"Flag":100,"Uin":"900002","Nick":"服务器昵称","SessionKey":"gk2"})");
    entry->enterRoomHandle();
    entry->enterRoomHandle(); // a second tap registers no second guest
    EXPECT_EQ(stateName(), "userLogin");
    ASSERT_TRUE(waitWebCalls(2));
    // One proposal and one registration; a third request would come from the second tap.
    EXPECT_EQ(http.requests().size(), 2);
    // Gender is a number in this request, unlike the text "1" in the nick proposal.
    EXPECT_EQ(
        json::writeText(webCalls()[1]),
        QString::fromUtf8(R"({"Tag":"SaveGuest","GuestInfo":{"Gender":1,"Nick":"我的昵称"}})"));
    EXPECT_TRUE(my()._bVisitor.get());
    ASSERT_EQ(logins(), 1);
    expectLogin(transport(), "900002", "gk2", "", QString::fromUtf8("服务器昵称"));

    succeed(900002);
    const auto stored = StoredUser::read();
    ASSERT_TRUE(stored);
    // The field's text, although the log-in above used the server's nick.
    EXPECT_EQ(stored->nick, QString::fromUtf8("我的昵称"));
    EXPECT_TRUE(stored->isGuest);
    EXPECT_EQ(stored->uin, 900002u);
    EXPECT_EQ(stored->SessionKey, "gk2");
}

// Unlike the sign-on, a guest call hides the server's reason: even with a FlagString the general
// message is shown.
TEST_F(EntryTest, AFailedGuestCallShowsLoginFailedAndRetryLogsInUnchanged) {
    // A failed proposal, then a refused registration.
    http.route(kGuestPath, FakeHttpServer::Reply::statusOnly(503));
    create();
    ASSERT_TRUE(waitWebCalls(1));
    EXPECT_EQ(stateName(), "loginFail");
    EXPECT_EQ(entry->_loginStatus, QString::fromUtf8("登录失败"));
    entry->reEnterRoomHandle();
    EXPECT_EQ(stateName(), "userLogin");
    // No registration ever succeeded, so there are no credentials and the retry sends empty ones.
    expectLogin(transport(), "", "", "", QString());
    entry->reEnterRoomHandle(); // not in "loginFail" any more
    EXPECT_EQ(logins(), 1);

    entry.reset();
    transports.clear();
    answerGuest(R"({"Flag":100,"Nick":"鱼"})");
    create();
    // The proposal of the first half is still in the log, so this one is the second call and the
    // registration below the third.
    ASSERT_TRUE(waitWebCalls(2));
    answerGuest(R"({"Flag":104,"FlagString":"昵称已被占用"})");
    entry->enterRoomHandle();
    ASSERT_TRUE(waitWebCalls(3));
    EXPECT_EQ(stateName(), "loginFail");
    EXPECT_EQ(entry->_loginStatus, QString::fromUtf8("登录失败"));
    EXPECT_EQ(logins(), 0);
}

// A "102" renews the session once; a second one in a row is shown to the user. A "105" asks for
// the room password, and any other flag used here shows its message. The steps build on each
// other, so their order matters.
TEST_F(EntryTest, LoginFailuresByFlag) {
    storeMember(QStringLiteral("sk"));
    answerSignOn(R"({"Flag":100,"Uin":7,"Nick":"nick","SessionKey":"sk2"})");
    create();
    // First "102": renewal, state kept.
    fail("102", "过期");
    // Set while a renewal has been spent, which is how the next "102" is recognised as the second
    // in a row.
    EXPECT_TRUE(entry->_bLoginFirst);
    EXPECT_EQ(stateName(), "userLogin");
    ASSERT_TRUE(waitWebCalls(1));
    EXPECT_EQ(webTags(), QStringList{"PlatFormUserLogin"});
    // The successful renewal starts another log-in by itself.
    ASSERT_EQ(logins(), 2);
    // Second in a row: its message, and the flag cleared. A number counts as its text.
    transport()->deliver(Json{{"cmd", "LOGIN_FAIL"}, {"flag", 102}, {"msg", "再次过期"}});
    EXPECT_EQ(stateName(), "loginFail");
    EXPECT_EQ(entry->_loginStatus, QString::fromUtf8("再次过期"));
    EXPECT_FALSE(entry->_bLoginFirst);
    // After a retry, another "102" renews again.
    entry->reEnterRoomHandle();
    fail("102");
    // The flag was cleared by the failure before, so the renewal is allowed again; the count
    // includes the first one.
    ASSERT_TRUE(waitWebCalls(2));
    EXPECT_EQ(webTags(), (QStringList{"PlatFormUserLogin", "PlatFormUserLogin"}));

    // "105": the room asks for its password; the retry keeps uin, session and nick.
    fail("105", "需要密码");
    EXPECT_EQ(stateName(), "loginPass");
    EXPECT_EQ(entry->_loginStatus, QString::fromUtf8("需要密码"));
    entry->setPassText(QStringLiteral("secret"));
    entry->passEnterRoomHandle();
    entry->passEnterRoomHandle();
    EXPECT_EQ(stateName(), "userLogin");
    const int before = logins();
    // The key is "sk2" from the renewal and not the stored "sk", so the retry uses the session as
    // it stands now.
    expectLogin(transport(), "7", "sk2", "secret", QStringLiteral("nick"));
    EXPECT_EQ(logins(), before);

    // Any other flag: its message.
    fail("999", "x");
    EXPECT_EQ(stateName(), "loginFail");
    EXPECT_EQ(entry->_loginStatus, "x");
}

// A "108" drops the member's identity. The entry goes back to the guest form and asks for a nick,
// and what is stored and reported later must hold nothing of the member.
TEST_F(EntryTest, A108TurnsTheMemberIntoANewGuestWithoutItsCredentials) {
    storeMember(QStringLiteral("sk"), QStringLiteral("pp"));
    answerGuest(R"({"Flag":100,"Nick":"游客1"})");
    create();
    // Set by hand to show what the flag resets: errorCount returns to 0, while closeCount keeps
    // its 1.
    entry->errorCount = 2;
    entry->closeCount = 1;
    fail("108");
    EXPECT_EQ(stateName(), "visitorLogin");
    EXPECT_EQ(entry->errorCount, 0);
    EXPECT_EQ(entry->closeCount, 1);
    EXPECT_TRUE(entry->_bLoginFirst);
    ASSERT_TRUE(waitWebCalls(1));
    // A nick proposal and no sign-on: unlike "102", this flag does not try to renew the member.
    EXPECT_EQ(webTags(), QStringList{"GetRandNick"});
    EXPECT_EQ(entry->userName(), QString::fromUtf8("游客1"));
    answerGuest(R"({"Flag":100,"Uin":900003,"Nick":"游客1","SessionKey":"gk3"})");
    entry->enterRoomHandle();
    ASSERT_TRUE(waitWebCalls(2));
    succeed(900003);
    const auto stored = StoredUser::read();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isGuest);
    EXPECT_EQ(stored->MD5pass, "");
    EXPECT_EQ(stored->PassPort, "");
    const auto reports = native->callsOf("checkUser");
    ASSERT_EQ(reports.size(), 1u);
    // These are the first characters of the member's stored MD5pass, so the report to the native
    // side is searched for them.
    EXPECT_FALSE(reports[0].args[0].toString().contains("0cc175b9"));
}

// Closes and errors add up against the number of servers offered, with the first close free. For
// "ceec" and 3 servers, the first c is free and e, e, c make 3, so the entry fails. With 0 servers
// the first close already fails, and a close before the dispatch answer is a network error
// whatever the count.
TEST_F(EntryTest, ClosesAndErrorsAreCountedAgainstTheServersOffered) {
    struct Case {
        const char* name;
        const char* events; // c: close, e: error, C: close before the dispatch answer, 2: "102"
        uint32_t server;
        const char* state; // after the last event
    };
    const Case cases[] = {
        {"the first close is not counted", "c", 3, "userLogin"},
        {"three counted closes", "cccc", 3, "loginFail"},
        {"three counted, mixed", "ceec", 3, "loginFail"},
        {"after a 102 no close counts", "2cccccc", 3, "userLogin"},
        {"no dispatch answer", "C", 3, "loginNetError"},
        {"no servers", "c", 0, "loginFail"},
    };
    answerSignOn(R"({"Flag":100,"Uin":7,"Nick":"nick","SessionKey":"sk2"})");
    for (const Case& c : cases) {
        storeMember(QStringLiteral("sk"));
        create();
        for (const char* e = c.events; *e; ++e) {
            switch (*e) {
            case 'c':
                // The first argument tells whether the dispatch answer had come, the second how
                // many servers it offered.
                closed(true, c.server);
                break;
            case 'e':
                errored(true, c.server);
                break;
            case 'C':
                closed(false, c.server);
                break;
            case '2':
                fail("102");
                break;
            }
        }
        EXPECT_EQ(stateName(), c.state) << c.name;
        // "userLogin" is not a failure, so no message is checked for it.
        if (QString::fromUtf8(c.state) == "loginFail") {
            EXPECT_EQ(entry->_loginStatus, QString::fromUtf8("进入房间错误")) << c.name;
        }
        if (QString::fromUtf8(c.state) == "loginNetError") {
            EXPECT_EQ(entry->_loginStatus, QString::fromUtf8("网络错误 请检查网络")) << c.name;
        }
        entry.reset();
        // Lets events still queued from this case run before the next one stores its member.
        settle();
    }
}

TEST_F(EntryTest, ARetryAfterEnterFailureKeepsTheCounts) {
    storeMember(QStringLiteral("sk"));
    create();
    // Four closes: the first is free and three are counted, which reaches the limit.
    for (int i = 0; i < 4; ++i)
        closed();
    EXPECT_EQ(entry->_loginStatus, QString::fromUtf8("进入房间错误"));
    entry->reEnterRoomHandle();
    EXPECT_EQ(stateName(), "userLogin");
    // The retry does not reset the count, so it starts with the limit already used up.
    EXPECT_EQ(entry->closeCount, 3);
    // A single error is now enough to fail, where a new entry would tolerate it.
    errored();
    EXPECT_EQ(stateName(), "loginFail");
    // A close before the dispatch answer wins over any count.
    entry->reEnterRoomHandle();
    closed(false);
    EXPECT_EQ(stateName(), "loginNetError");
}

// On success the user is stored, the native side hears of the user and then of the room, and the
// screen changes once.
TEST_F(EntryTest, SuccessStoresAndReportsTheUserThenOpensTheRoom) {
    storeMember(QStringLiteral("sk"), QStringLiteral("pp"));
    // An outdated nick in the session must not reach the stored record or the report.
    my()._Nick = QStringLiteral("old");
    create();
    succeed(7);
    const auto stored = StoredUser::read();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->uin, 7u);
    EXPECT_EQ(stored->nick, "nick");
    EXPECT_FALSE(stored->isGuest);
    EXPECT_EQ(stored->MD5pass, "0cc175b9c0f578b6a0ac8bbba1c5e4b0");
    EXPECT_EQ(stored->PassPort, "pp");
    EXPECT_EQ(stored->SessionKey, "sk");
    QStringList order;
    for (const auto& c : native->calls())
        order << c.function;
    EXPECT_EQ(order, (QStringList{"checkUser", "checkRoom"}));
    // Compared as whole text: the uin travels as text, and gender is present as null instead of
    // being left out.
    EXPECT_EQ(native->callsOf("checkUser")[0].args[0].toString(),
              R"({"cmd":"USER_CHECK","uin":"7","pwd":"0cc175b9c0f578b6a0ac8bbba1c5e4b0",)"
              R"("nick":"nick","identity":"member","gender":null})");
    EXPECT_EQ(native->callsOf("checkRoom")[0].args[0].toString(),
              R"({"cmd":"ROOM_CHECK","roomid":"321","action":"in"})");
    EXPECT_EQ(left, std::vector<ScreenId>{ScreenId::Room});
    // Nothing of the session reaches it afterwards.
    fail("999");
    // Still one screen change: a failure arriving after the hand-over is ignored.
    EXPECT_EQ(left.size(), 1u);
}

// Back has to cancel both kinds of pending work: a log-in on the transport and a renewal over
// HTTP.
TEST_F(EntryTest, BackEndsTheRequestsAndLogsOut) {
    storeMember(QStringLiteral("sk"));
    create();
    // Kept so that the test can send a late answer through this same transport after Back.
    FakeRoomTransport* t = transport();
    entry->btBackHandle();
    EXPECT_EQ(left, std::vector<ScreenId>{ScreenId::Hall});
    EXPECT_EQ(t->closes, 1);
    EXPECT_FALSE(t->open);
    // A success of that log-in arriving later opens nothing.
    t->deliver(R"({"cmd":"LOGIN_SUCESS","uin":7})");
    EXPECT_EQ(left.size(), 1u);
    // Going back does not forget the user: the stored session stays for the next entry.
    EXPECT_FALSE(StoredUser::read()->SessionKey.isEmpty());
    // The room was never entered, so the native side is not told about it.
    EXPECT_TRUE(native->callsOf("checkRoom").empty());

    // A renewal under way when Back comes never starts a log-in.
    entry.reset();
    left.clear();
    storeMember({});
    FakeHttpServer::Reply held =
        FakeHttpServer::Reply::json(R"({"Flag":100,"Uin":7,"Nick":"nick","SessionKey":"late"})");
    held.hold = true;
    http.route(kSignOnPath, held);
    // The log-in of the first half is still counted, so the check compares with this number and
    // not with 0.
    const int before = logins();
    create();
    // Back must come while the renewal is really under way, so the test waits until the server
    // holds the request.
    ASSERT_TRUE(http.waitFor([&] { return http.heldCount() == 1; }));
    entry->btBackHandle();
    http.releaseHeld();
    settle();
    EXPECT_EQ(logins(), before);
    // The late answer must not write its key into the session either.
    EXPECT_NE(my()._SessionKey.get(), "late");
}

// One room entry over the real WebSocket transport: the dispatch endpoint sits on its fixed port
// at a loopback address of this test's own and names one chat server on the same fake server.
class EntryOverWebSocket : public EntryTest {
protected:
    // The port is fixed, so tests running side by side would collict on a shared address. The
    // whole 127.x.x.x range is loopback, which leaves room for one address per test.
    static inline const QString kProxy = QStringLiteral("127.0.13.1");

    EntryOverWebSocket()
        : EntryTest(false) {
        // Has to happen before create(), because the entry looks up its hosts when it starts.
        hosts::setForTesting({http.address(), kProxy, {}});
        // A fatal assertion cannot be used in a constructor, so the result is kept and the test
        // checks it first.
        listening = room.listenOn(QHostAddress(kProxy), 8165);
        // One server plays two parts, told apart by path. /client gets a dispatch answer that
        // names /chat on this same server; a connection with uin= in its path is a log-in and gets
        // the next scripted answer.
        room.onOpen = [this](FakeRoomServer::Conn& c) {
            if (c.path.startsWith("/client")) {
                FakeRoomServer::sendText(c, R"({"cmd":"DISPATCH_LOGIN","arr":[")" +
                                                room.url(QStringLiteral("/chat")).toUtf8() +
                                                "\"]}");
            } else if (c.path.contains("uin=")) { // the race's probes carry no log-in
                logins << &c;
                // The connection was appended just before, so size() - 1 is its own index. Beyond
                // the script, value() gives an empty text instead of failing.
                FakeRoomServer::sendText(c, answers.value(logins.size() - 1));
            }
        };
    }
    // What the chat server received with the n-th log-in.
    [[nodiscard]] QString query(int n, const char* key) const {
        // A log-in that never came gives an empty string, so a check fails in the normal way and
        // nothing null is dereferenced.
        return logins.value(n) ? logins[n]->queryValue(QString::fromLatin1(key)) : QString();
    }

    FakeRoomServer room;
    bool listening = false;
    // Borrowed pointers that query() reads after a log-in has ended, so the server has to keep its
    // connections.
    QList<FakeRoomServer::Conn*> logins;
    QList<QByteArray> answers; // the chat server's answer to each log-in, in turn
};

// The full path over real sockets: dispatch, chat log-in, refusal with "105", password, second
// log-in, room.
TEST_F(EntryOverWebSocket, APasswordRetryThenTheRoom) {
    ASSERT_TRUE(listening) << "127.0.13.1:8165 is taken";
    storeMember(QStringLiteral("sk"));
    answers = {R"({"cmd":"LOGIN_FAIL","flag":"105","msg":"房间已加密"})",
               R"({"cmd":"LOGIN_SUCESS","uin":7,"nick":"nick"})"};
    create();
    // The answers arrive through the event loop, so the state is waited for and not checked at
    // once.
    ASSERT_TRUE(fixtures::waitUntil(
        [&] { return entry->state() == RoomEntryController::State::loginPass; }));
    EXPECT_EQ(entry->_loginStatus, QString::fromUtf8("房间已加密"));
    ASSERT_FALSE(room.conns().empty());
    EXPECT_EQ(room.conns().front()->path, "/client?roomid=321&type=1");
    // A space, an ampersand and a character outside ASCII: if the password were not encoded in the
    // query, the "&" would cut it after the 1.
    entry->setPassText(QString::fromUtf8("密 1&2"));
    entry->passEnterRoomHandle();
    ASSERT_TRUE(fixtures::waitUntil([&] { return !left.empty(); }));
    EXPECT_EQ(left, std::vector<ScreenId>{ScreenId::Room});
    ASSERT_EQ(logins.size(), 2);
    // The same account both times, the camera flag always on, the password only the second time.
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(query(n, "uin"), "7");
        EXPECT_EQ(query(n, "session"), "sk");
        EXPECT_EQ(query(n, "roomid"), "321");
        EXPECT_EQ(query(n, "capFlag"), "true");
        EXPECT_EQ(query(n, "nick"), "nick");
    }
    // The first log-in must not invent a password; the second must deliver the typed one unchanged
    // after decoding.
    EXPECT_EQ(query(0, "pwd"), "");
    EXPECT_EQ(query(1, "pwd"), QString::fromUtf8("密 1&2"));
    EXPECT_EQ(StoredUser::read()->uin, 7u);
    EXPECT_EQ(native->callsOf("checkRoom").size(), 1u);
}

} // namespace
