// Command handling of the transport without sockets: the dispatch connection is never given an
// event-loop turn, so only what the test hands to RcvCommomData/RcvShareObject happens.
#include "TransportHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The default room 12 matches the share object name publicRoomSend12 used by the tests below.
std::unique_ptr<ktv_ws> offlineTransport(uint32_t room = 12) {
    return std::make_unique<ktv_ws>(QStringLiteral("ws://127.0.0.1:9/client"), "100", "key", room,
                                    true, "", "nick");
}

// The result is dereferenced at once, so the text has to be valid JSON.
Json parse(const char* text) {
    return *json::parse(std::string_view(text));
}

} // namespace

// List elements may be JSON text or plain objects. One that cannot be used is skipped without
// ending the batch: the bad text, the nested CMD_PACK, the HANDLE_CLOSE, the unhandled NOBODY and
// the array leave no entry, and the last CHAT_TEXT still arrives.
TEST(TransportMessages, BatchesRunEachElementThenItsNotice) {
    auto t = offlineTransport();
    TransportLog rec;
    rec.attach(*t, {"CHAT_TEXT", "USERLIST", "CMD_ECHO", "HANDLE_CLOSE", "CMD_PACK"});
    t->RcvCommomData(parse(R"({"cmd":"CMD_PACK","list":[
        "{\"cmd\":\"CHAT_TEXT\",\"n\":1}",
        "not json",
        {"cmd":"USERLIST","op":"LIST"},
        "{\"cmd\":\"CMD_PACK\",\"list\":[\"{\\\"cmd\\\":\\\"CHAT_TEXT\\\"}\"]}",
        "{\"cmd\":\"HANDLE_CLOSE\",\"dispath\":true,\"server\":1}",
        "{\"cmd\":\"NOBODY\"}",
        "[1,2]",
        "{\"cmd\":\"CMD_ECHO\",\"id\":1}",
        "{\"cmd\":\"CHAT_TEXT\",\"n\":3}"]})"));
    // Each handler entry stands before its own recv entry, so the notice follows the handler.
    // CMD_ECHO runs its handler but gets no notice.
    EXPECT_EQ(rec.log, (QList<QString>{
                           "CHAT_TEXT",
                           R"(recv {"cmd":"CHAT_TEXT","n":1})",
                           "USERLIST",
                           R"(recv {"cmd":"USERLIST","op":"LIST"})",
                           "CMD_ECHO",
                           "CHAT_TEXT",
                           R"(recv {"cmd":"CHAT_TEXT","n":3})",
                       }));
}

TEST(TransportMessages, MessagesNestedBeyondTheDepthLimitAreDropped) {
    auto t = offlineTransport();
    TransportLog rec;
    rec.attach(*t, {"CHAT_TEXT"});
    // One object around n arrays makes n + 1 levels: nested(512) has 513 and is dropped,
    // nested(511) has exactly 512 and is handled.
    const auto nested = [](int arrays) {
        return R"({"cmd":"CHAT_TEXT","x":)" + std::string(static_cast<size_t>(arrays), '[') +
               std::string(static_cast<size_t>(arrays), ']') + "}";
    };
    // The message is the first of 512 levels allowed.
    t->RcvCommomData(Json{{"cmd", "CMD_PACK"}, {"list", Json::array({nested(512), nested(511)})}});
    ASSERT_EQ(rec.messages.size(), 1);
    const std::string handled = json::write(rec.messages[0]);
    // The bracket count tells which of the two messages came through.
    EXPECT_EQ(std::count(handled.begin(), handled.end(), '['), 511);
}

TEST(TransportMessages, LocalNoticesCannotBeForgedFromTheWire) {
    auto t = offlineTransport(12);
    TransportLog rec;
    rec.attach(*t, {"HANDLE_CLOSE", "HANDLE_ERROR", "CHAT_TEXT"});
    t->RcvCommomData(parse(R"({"cmd":"HANDLE_CLOSE","dispath":false,"server":0})"));
    t->RcvCommomData(parse(R"({"cmd":"HANDLE_ERROR","dispath":false,"server":0})"));
    // The share object route is checked too. The refused first element does not hold back the
    // second, whose CHAT_TEXT makes up the whole expected log.
    t->RcvShareObject(parse(R"({"cmd":"ShareObject","sobj":"publicRoomSend12","obAray":[
        {"event":"ADD","data":{"id":1,"ob":{"cmd":"HANDLE_ERROR"}}},
        {"event":"ADD","data":{"id":2,"ob":{"cmd":"CHAT_TEXT"}}}]})"));
    EXPECT_EQ(rec.log, (QList<QString>{"CHAT_TEXT", R"(recv {"cmd":"CHAT_TEXT"})"}));
}

// Both routes are tried while the phase is Dispatching, so the phase alone does not let the
// command in. No login server is taken over, and neither the handler nor a notice runs.
TEST(TransportMessages, DispatchLoginIsIgnoredOutsideTheDispatchConnection) {
    auto t = offlineTransport(12);
    TransportLog rec;
    rec.attach(*t, {"DISPATCH_LOGIN"});
    t->RcvCommomData(parse(R"({"cmd":"DISPATCH_LOGIN","arr":["ws://127.0.0.1:9/"]})"));
    t->RcvShareObject(parse(R"({"cmd":"ShareObject","sobj":"publicRoomSend12","obAray":[
        {"event":"ADD","data":{"id":1,"ob":{"cmd":"DISPATCH_LOGIN","arr":["ws://127.0.0.1:9/"]}}}]})"));
    EXPECT_FALSE(t->dispatchStatus());
    EXPECT_EQ(t->loginServerCount(), 0u);
    EXPECT_EQ(t->phase(), ktv_ws::Phase::Dispatching);
    EXPECT_TRUE(rec.log.isEmpty());
}

TEST(TransportMessages, HandlerTableReplacesInPlaceAndIgnoresMissingCmd) {
    auto t = offlineTransport();
    QList<QString> calls;
    // The second CHAT_TEXT handler takes the place of the first instead of running beside it. The
    // handler stored under the empty name does not run for an empty cmd, nor for a message without
    // one.
    t->Insert_CommomCmdDeal("CHAT_TEXT", [&](const Json&) { calls << "first"; });
    t->Insert_CommomCmdDeal("", [&](const Json&) { calls << "empty"; });
    t->Insert_CommomCmdDeal("CHAT_TEXT", [&](const Json&) { calls << "second"; });
    t->RcvCommomData(parse(R"({"cmd":"CHAT_TEXT"})"));
    t->RcvCommomData(parse(R"({"cmd":""})"));
    t->RcvCommomData(parse(R"({"nocmd":1})"));
    EXPECT_EQ(calls, (QList<QString>{"second"}));
}

TEST(TransportMessages, HandlerMayDetachTheTransportWhileItRuns) {
    auto t = offlineTransport();
    TransportLog rec;
    int runs = 0;
    t->Insert_CommomCmdDeal("CHAT_TEXT", [&](const Json&) {
        ++runs;
        // The handler table is emptied while one of its entries is executing, so the transport
        // must not depend on that entry once the call returns.
        t->detach(); // drops this very handler and every listener
    });
    rec.attach(*t, {});
    t->RcvCommomData(
        parse(R"({"cmd":"CMD_PACK","list":[{"cmd":"CHAT_TEXT"},{"cmd":"CHAT_TEXT"}]})"));
    // The second CHAT_TEXT of the batch finds no handler, and even the first gets no recv notice
    // because the listeners are gone by then.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(rec.log.isEmpty());
}

TEST(TransportMessages, SendingOnAConnectionThatIsNotOpenWritesAndAnnouncesNothing) {
    auto t = offlineTransport();
    TransportLog rec;
    // With no commands given, only the send and recv listeners are attached, which is enough to
    // show an announcement.
    rec.attach(*t, {});
    t->send(parse(R"({"cmd":"CHAT_TEXT"})"));
    t->sendJSON(R"({"cmd":"CMD_GAME"})");
    t->close();
    // Sent once more after close(), so the state before opening and the state after closing are
    // both covered.
    t->send(parse(R"({"cmd":"CHAT_TEXT"})"));
    EXPECT_TRUE(rec.log.isEmpty());
    EXPECT_FALSE(t->bStart());
}

// Values are percent-encoded as UTF-8: a space becomes %20 and not a plus sign, and 所 becomes
// three bytes. An empty value keeps its key, as in pwd=.
TEST(TransportMessages, LoginQuery) {
    EXPECT_EQ(ktv_ws::buildLoginQuery("100", "s k", 12, true, "p&w", "a&b=c 所"),
              "?uin=100&session=s%20k&roomid=12&capFlag=true&pwd=p%26w&nick=a%26b%3Dc%20%E6%89%80");
    // 4294967295 is the largest 32-bit room number and must come out unsigned. Of the punctuation
    // only - . _ ~ stay as they are.
    EXPECT_EQ(ktv_ws::buildLoginQuery("1", "", 4294967295u, false, "", "-._~!*'()"),
              "?uin=1&session=&roomid=4294967295&capFlag=false&pwd=&nick=-._~%21%2A%27%28%29");
}

TEST(TransportMessages, DispatchUrlUsesTheChatProxyHost) {
    // The host override is undone below. The check in between is an EXPECT, which goes on after a
    // failure, so the reset is still reached.
    hosts::setForTesting(hosts::Hosts{"w", "proxy.test", "g"});
    EXPECT_EQ(ktv_ws::defaultDispatchUrl(), "ws://proxy.test:8165/client");
    hosts::resetForTesting();
    EXPECT_EQ(ktv_ws::kPlatform, "brennix-an_1.0.0.2");
}
