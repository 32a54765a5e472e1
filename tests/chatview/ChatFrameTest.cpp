/*
 * Feeds a ChatFrame from its different sources and compares the lines it prints. Events raised on
 * the ktv_Chat, events on the two static dispatchers, calls to InsertWaring and, in one test,
 * messages of a fake room server all end as rows that lines() reads back. Lines appear as the fake
 * clock moves on, so a test calls drain() before it looks. Gift reports take another way: they
 * reach a fake native context, whose recorded calls reports() returns.
 */
#include "ChatViewRig.h"

#include "BuildConfig.h"

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/MyInfo.h"
#include "event/ChatMsgEvent.h"
#include "event/SystemMsgEvent.h"
#include "fixtures/FakeNativeService.h"
#include "fixtures/FakeRoomTransport.h"
#include "fixtures/Screenshot.h"
#include "model/GiftObject.h"
#include "native/ServiceExtension.h"
#include "ui/ChatFrame.h"
#include "ui/SendChatLayout.h"

#include <gtest/gtest.h>

using namespace chatview;

namespace {

// Above the signed 32-bit range on purpose. Read as a signed number it is 3000000000 - 4294967296
// = -1294967296, the form some messages below use for the same user.
constexpr uint32_t kOwn = 3000000000U;

Json parse(const char* text) {
    return *json::parse(std::string_view(text));
}

class ChatFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops an instance that an earlier test may have left, so that the one made below uses
        // this fixture's factory.
        ServiceExtension::resetForTesting();
        // The factory has to be in place before getInstance() is called. The context belongs to
        // the service; the fixture keeps a plain pointer to read the recorded calls.
        ServiceExtension::setContextFactory([this] {
            auto c = std::make_unique<FakeNativeContext>();
            native = c.get();
            return c;
        });
        (void)ServiceExtension::getInstance();
        chat.myInfo()._Uin = kOwn;
        // The 10 is the price that gift reports multiply by the count.
        chat.giftList().addItem(std::make_shared<GiftObject>(
            "rose", "fx/rose", 0, pictures.url("/rose.gif"), 10, "玫瑰", 0, GiftObject::KIND_GIFT));
        // Props live in a separate list, unitList. The horn is only there and the rose only in
        // giftList, so a lookup in the wrong list finds nothing.
        chat.unitList().addItem(std::make_shared<GiftObject>(
            "horn", "fx/horn", 0, pictures.url("/rose.gif"), 10, "喇叭", 0, GiftObject::KIND_PROP));
        // Priced so high that 50000 pieces come to 5000000000, more than 32 bits hold.
        chat.giftList().addItem(std::make_shared<GiftObject>(
            "gold", "fx/gold", 0, pictures.url("/rose.gif"), 100000, "金砖", 0,
            GiftObject::KIND_GIFT));
        frame = std::make_unique<ChatFrame>(nullptr, 1.0, &chat);
        frame->resize(540, 380);
        frame->show();
        // Lets the entry notice print, so each test starts with one line at index 0.
        drain(time, 3);
    }
    void TearDown() override {
        // The frame goes first, while the chat and the service it was made with still exist.
        frame.reset();
        ServiceExtension::resetForTesting();
        // The factory lambda captures the fixture, so it must not stay behind in the static
        // service.
        ServiceExtension::setContextFactory({});
    }

    QStringList lines() { return rows(*frame->list()); }
    // With no lines the index is -1, and value() then returns an empty string instead of failing.
    QString last() { return lines().value(lines().size() - 1); }
    // Dispatches directly on the chat, skipping the transport and the decoding of server messages.
    void raise(const QString& type, Json param) {
        ktv_ChatEvent e(type, std::move(param));
        chat.dispatchEvent(e);
    }
    // Builds the event record, whose keys differ from the server message: srcuin and textObj here,
    // src_uin and text in LinesFromTheRoomServer.
    void chatText(uint32_t src, const char* srcnick, uint32_t des, const char* desnick,
                  bool secret = false, const char* text = "你好") {
        raise(ktv_ChatEvent::CHATTEXT,
              Json{{"srcuin", src},
                   {"srcnick", srcnick},
                   {"desuin", des},
                   {"desnick", desnick},
                   {"textObj", Json::array({Json{{"type", "text"}, {"text", text}}})},
                   {"bSecret", secret},
                   {"des_stampurl", ""},
                   {"src_stampurl", ""}});
    }
    // A gift relay is nested three deep: CMD_MOD holds CMD_GIFT, which holds SEND_GIFT with the
    // fields. Numbers and type are taken as Json so that a case can pass a negative number or a
    // string.
    Json gift(Json src, Json des, Json num, const char* cmd = "rose", Json type = 1) {
        return Json{{"cmd", "CMD_MOD"},
                    {"msg",
                     {{"cmd", "CMD_GIFT"},
                      {"msg",
                       {{"cmd", "SEND_GIFT"},
                        {"gifttype", type},
                        {"src_uin", src},
                        {"src_nick", "小红"},
                        {"des_uin", des},
                        {"des_nick", "小明"},
                        {"giftname", "玫瑰花"},
                        {"giftcmd", cmd},
                        {"num", num}}}}}};
    }
    // Returns the first argument of each recorded checkGiftFlow call, in call order; it is the
    // JSON text of the report.
    std::vector<QString> reports() {
        std::vector<QString> out;
        for (const auto& c : native->callsOf("checkGiftFlow"))
            out.push_back(c.args.value(0).toString());
        return out;
    }

    // The (20:15:03) in the expected lines comes from this start time.
    FakeTime time{localMs(20, 15, 3)};
    PictureServer pictures;
    ktv_Chat chat;
    FakeNativeContext* native = nullptr;
    std::unique_ptr<ChatFrame> frame;
};

TEST_F(ChatFrameTest, StartsWithTheEntryNoticeAndKeepsTheProductionTimer) {
    EXPECT_EQ(lines(), QStringList{"(20:15:03)【系统消息:进入房间成功】"});
    // Other tests rely on this value: two gift ticks make the 40 ms expected in
    // GiftLinesFollowEachOtherTwoTicksApart.
    EXPECT_EQ(ChatFrame::GIFT_SPAN, 20);
    EXPECT_EQ(ChatFrame::MAX_GIFT_QUEUE, 250);
}

TEST_F(ChatFrameTest, OwnLinesShowAtOnceAndTheirRelayIsDropped) {
    ChatMsgEvent own(ChatMsgEvent::CHATMSG_EVENT,
                     chatmessage::fromJson(parse(R"([{"type":"text","text":"大家好"}])")), "你",
                     "所有人");
    // The user's own line comes through a static dispatcher and not through the chat, so it does
    // not wait for the server.
    ChatMsgEvent::chatMsgDispatcher().dispatchEvent(own);
    drain(time, 2);
    EXPECT_EQ(last(), "(20:15:03)[你]对[所有人]说:大家好");
    // The server relays the line back with the user's own number as sender. Printing it would show
    // the line twice, so the count stays at 2: the entry notice and the own line.
    chatText(kOwn, "我", 0, "");
    drain(time, 3);
    EXPECT_EQ(lines().size(), 2);
}

// The target's number decides before the nick does: 0 reads as everyone and the own number as 你,
// though the nick is 小明 in both cases. Only for other numbers is the nick used. A secret line gets
// an extra mark in front.
TEST_F(ChatFrameTest, TargetNames) {
    struct Case {
        uint32_t des;
        const char* desnick;
        bool secret;
        QString expected;
    };
    const Case cases[] = {
        {0, "小明", false, "(20:15:03)[小红]对[所有人]说:你好"},
        {kOwn, "小明", false, "(20:15:03)[小红]对[你]说:你好"},
        {7, "小明", false, "(20:15:03)[小红]对[小明]说:你好"},
        {7, "小明", true, "(20:15:03)※悄悄话[小红]对[小明]说:你好"},
    };
    for (const Case& c : cases) {
        chatText(5, "小红", c.des, c.desnick, c.secret);
        drain(time, 2);
        EXPECT_EQ(last(), c.expected);
    }
    // The last case is the secret line. std::get throws if an item is of another kind, so these
    // checks also prove that items 2 and 4 are links.
    const ListItem* item = frame->list()->itemAt(frame->list()->rowCount() - 1);
    const auto& items = item->spriteVisualElement->document().paragraph().items;
    EXPECT_EQ(std::get<ChatLink>(items[2]).span.color, QColor(0x00, 0x77, 0x00));
    EXPECT_EQ(std::get<ChatLink>(items[4]).span.color, QColor(0x00, 0x77, 0x00));
}

// pf selects the wording: an empty string, false and 0 all mean thrown dice, true means a shaken
// phone.
TEST_F(ChatFrameTest, DiceLines) {
    struct Case {
        Json pf;
        Json src;
        QString expected;
    };
    const Case cases[] = {
        {"", 5, "(20:15:03)【系统消息:【A】掷骰子，掷出了5点[img]】"},
        {false, 5, "(20:15:03)【系统消息:【A】掷骰子，掷出了5点[img]】"},
        {0, 5, "(20:15:03)【系统消息:【A】掷骰子，掷出了5点[img]】"},
        {true, 5, "(20:15:03)【系统消息:【A】摇动手机，摇出了5点[img]】"},
        {"", kOwn, "(20:15:03)【系统消息:【你】掷骰子，掷出了5点[img]】"},
        {"", -1294967296, "(20:15:03)【系统消息:【你】掷骰子，掷出了5点[img]】"},
    };
    // The last two cases name the same user, once as 3000000000 and once as -1294967296. Both must
    // read 你, so the sender is compared as an unsigned 32-bit number.
    for (const Case& c : cases) {
        raise(ktv_ChatEvent::DICE,
              Json{{"num", 5}, {"src_uin", c.src}, {"src_nick", "A"}, {"src_stampid", 0}, {"pf", c.pf}});
        drain(time, 2);
        EXPECT_EQ(last(), c.expected) << json::write(c.pf);
    }
    const auto& items =
        frame->list()->itemAt(frame->list()->rowCount() - 1)->spriteVisualElement->document().paragraph().items;
    // Item 1 is part of the message, after the time; std::get also checks that it is plain text
    // and not a link.
    EXPECT_EQ(std::get<ChatSpan>(items[1]).color, QColor(0x00, 0x40, 0x00));
}

TEST_F(ChatFrameTest, SystemMessagesAndNotices) {
    // An absent, an empty and a wrongly typed arr are all ignored, which leaves only the entry
    // notice.
    raise(ktv_ChatEvent::PRIVATESYSTEMMESSAGE, Json::object());
    raise(ktv_ChatEvent::PRIVATESYSTEMMESSAGE, Json{{"arr", Json::array()}});
    raise(ktv_ChatEvent::PRIVATESYSTEMMESSAGE, Json{{"arr", "text"}});
    drain(time, 3);
    EXPECT_EQ(lines().size(), 1);
    raise(ktv_ChatEvent::PRIVATESYSTEMMESSAGE,
          Json{{"arr", parse(R"([{"type":"text","text":"维护通知"}])")}});
    // This notice takes the static system dispatcher, while the one after it is handed to the
    // frame directly. Both print with the same prefix, in the order they came.
    SystemMsgEvent notice(SystemMsgEvent::SYSTEMMSG_EVENT, "余额不足");
    SystemMsgEvent::systemMsgDispatcher().dispatchEvent(notice);
    frame->InsertWaring("您已掉线");
    drain(time, 4);
    EXPECT_EQ(lines().mid(1), (QStringList{"(20:15:03)【维护通知】", "(20:15:03)【系统消息:余额不足】",
                                           "(20:15:03)【系统消息:您已掉线】"}));
    // Only the notices handed to InsertWaring are kept as such.
    EXPECT_EQ(frame->notices(), QStringList{"(20:15:03)【系统消息:您已掉线】"});
    const auto& items =
        frame->list()->itemAt(3)->spriteVisualElement->document().paragraph().items;
    // Row 3 is the InsertWaring line, after the entry notice and two messages; its text is red.
    EXPECT_EQ(std::get<ChatSpan>(items[1]).color, QColor(Qt::red));
    // Events without a record print nothing.
    raise(ktv_ChatEvent::CHATTEXT, Json());
    raise(ktv_ChatEvent::DICE, Json());
    raise(ktv_ChatEvent::MODCMD, Json("CMD_MOD"));
    // This record has names and numbers but no textObj, so there is nothing to say and no line.
    raise(ktv_ChatEvent::CHATTEXT, Json{{"srcuin", 5}, {"srcnick", "a"}, {"desuin", 0}});
    // The inner message is a string where an object is expected.
    raise(ktv_ChatEvent::MODCMD, Json{{"cmd", "CMD_MOD"}, {"msg", "CMD_GIFT"}});
    drain(time, 3);
    // Still the entry notice and the three lines from above.
    EXPECT_EQ(lines().size(), 4);
}

TEST_F(ChatFrameTest, GiftRelays) {
    struct Case {
        const char* what;
        Json relay;
        bool prints;
    };
    // The three relays below start as a valid gift and have one place changed, so that each shows
    // the effect of that place alone.
    Json wrongInner = gift(5, 7, 1);
    wrongInner["msg"]["cmd"] = "CMD_GAME";
    Json chatInner = gift(5, 7, 1);
    chatInner["msg"]["msg"]["cmd"] = "CMD_CHAT";
    Json broken = gift(5, 7, 1);
    broken["msg"]["msg"] = "SEND_GIFT";
    // Type 1 looks the command up in giftList and type 2 in unitList. The rose with type 2 and the
    // unknown lily therefore find nothing, and any other type is refused, as is a count of 0.
    const Case cases[] = {
        {"a gift", gift(5, 7, 3), true},
        {"a prop", gift(5, 7, 2, "horn", 2), true},
        {"a prop looked up in the gifts", gift(5, 7, 2, "rose", 2), false},
        {"type 3", gift(5, 7, 2, "rose", 3), false},
        {"type x", gift(5, 7, 2, "rose", "x"), false},
        {"unknown command", gift(5, 7, 2, "lily"), false},
        {"count 0", gift(5, 7, 0), false},
        {"CMD_GAME", wrongInner, false},
        {"CMD_CHAT", chatInner, false},
        {"broken nesting", broken, false},
    };
    for (const Case& c : cases) {
        const int before = int(lines().size());
        raise(ktv_ChatEvent::MODCMD, c.relay);
        // Draining after each case empties the gift queue, so a late line cannot be counted for
        // the next case.
        drain(time, 6);
        EXPECT_EQ(int(lines().size()), before + (c.prints ? 1 : 0)) << c.what;
    }
    // Index 1 is the first case, the gift of 3; index 0 is the entry notice.
    EXPECT_EQ(lines()[1], "(20:15:03)[小红]向[小明]送了:[img]3个");
    // The sender is user 5 throughout. Only the user's own gifts are reported.
    EXPECT_TRUE(reports().empty());
    // The icon stands at 50 x 40.
    const auto& items = frame->list()->itemAt(1)->spriteVisualElement->document().paragraph().items;
    GIFVisualElement* icon = std::get<ChatPicture>(items[5]).gif();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(50, 40));
    EXPECT_EQ(icon->url(), pictures.url("/rose.gif"));
}

TEST_F(ChatFrameTest, GiftLinesFollowEachOtherTwoTicksApart) {
    // Each gift line makes its icon when it is printed.
    std::vector<qint64> printed;
    // The factory is static and captures local variables by reference, so it must be taken out
    // again before this test returns.
    ChatMsgConvertUtil::setGifFactory([&](const QString& url) {
        printed.push_back(time.monotonicMs());
        auto g = std::make_shared<GIFVisualElement>();
        g->setUrl(url);
        return g;
    });
    raise(ktv_ChatEvent::MODCMD, gift(5, 7, 1));
    raise(ktv_ChatEvent::MODCMD, gift(5, 7, 2));
    // Both gifts only wait in the queue so far, because the clock has not moved since they
    // arrived.
    EXPECT_EQ(frame->giftQueueLength(), 2);
    drain(time, 10);
    // Stands before the ASSERT below, which leaves the function on failure and would skip it.
    ChatMsgConvertUtil::setGifFactory({});
    ASSERT_EQ(printed.size(), 2U);
    // At least two ticks of 20 ms lie between the two lines.
    EXPECT_GE(printed[1] - printed[0], 40);
    EXPECT_EQ(lines().size(), 3);
    EXPECT_EQ(frame->giftQueueLength(), 0);
    // With the queue empty the timer stops by itself instead of ticking on.
    EXPECT_FALSE(frame->isGiftTimerActive());
}

// The sender is the user, so a report would be due; without a catalogue entry there is neither a
// line nor a price to report.
TEST_F(ChatFrameTest, NoCatalogueNoLineAndNoReport) {
    chat.giftList().removeAll();
    raise(ktv_ChatEvent::MODCMD, gift(kOwn, 7, 18));
    drain(time, 6);
    EXPECT_EQ(lines().size(), 1);
    EXPECT_TRUE(reports().empty());
}

TEST_F(ChatFrameTest, OwnGiftsAreReportedOnArrival) {
    struct Case {
        const char* what;
        Json relay;
        std::optional<QString> report;
    };
    // The amount is count times price: 18 * 10 = 180. A prop is reported as a single piece, amount
    // 10, even with a count of 18. Receiver numbers are written unsigned, so -1294967295 becomes
    // "3000000001". No report is made for other senders, for counts of 0 or below, or for 50000 *
    // 100000 = 5000000000, which passes 32 bits.
    const Case cases[] = {
        {"own gift", gift(kOwn, 7, 18),
         R"({"cmd":"GIFT_FLOW","to_uin":"7","gift_num":18,"gift_name":"玫瑰花","amount":180})"},
        {"own prop", gift(kOwn, 7, 18, "horn", 2),
         R"({"cmd":"GIFT_FLOW","to_uin":"7","gift_num":1,"gift_name":"玫瑰花","amount":10})"},
        {"to a high number", gift(kOwn, 3000000001U, 1),
         R"({"cmd":"GIFT_FLOW","to_uin":"3000000001","gift_num":1,"gift_name":"玫瑰花","amount":10})"},
        {"to a high number, signed", gift(kOwn, -1294967295, 1),
         R"({"cmd":"GIFT_FLOW","to_uin":"3000000001","gift_num":1,"gift_name":"玫瑰花","amount":10})"},
        {"own number signed", gift(-1294967296, 7, 1),
         R"({"cmd":"GIFT_FLOW","to_uin":"7","gift_num":1,"gift_name":"玫瑰花","amount":10})"},
        {"another user's gift", gift(5, 7, 18), std::nullopt},
        {"count 0", gift(kOwn, 7, 0), std::nullopt},
        {"count -3", gift(kOwn, 7, -3), std::nullopt},
        {"amount beyond 32 bits", gift(kOwn, 7, 50000, "gold"), std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case is compared with its own calls only.
        native->clearCalls();
        raise(ktv_ChatEvent::MODCMD, c.relay);
        // Reported at once, before the line prints.
        EXPECT_EQ(reports(), c.report ? std::vector<QString>{*c.report} : std::vector<QString>{})
            << c.what;
        // Prints what the case queued, so the next one starts with an empty queue.
        drain(time, 6);
    }
}

TEST_F(ChatFrameTest, DisabledGoesOnPrintingReleasedPrintsNothing) {
    // Disabling blocks input to the widget but not its output: the notice below still prints.
    frame->setEnabled(false);
    frame->InsertWaring("您已掉线");
    drain(time, 2);
    EXPECT_EQ(last(), "(20:15:03)【系统消息:您已掉线】");
    // Not drained, so release() finds a gift still waiting in the queue and has to clear it
    // together with its timer.
    raise(ktv_ChatEvent::MODCMD, gift(5, 7, 1));
    frame->release();
    EXPECT_TRUE(frame->inputBar()->isReleased());
    EXPECT_FALSE(frame->isGiftTimerActive());
    EXPECT_EQ(frame->giftQueueLength(), 0);
    EXPECT_FALSE(chat.hasEventListener(ktv_ChatEvent::CHATTEXT));
    EXPECT_FALSE(chat.hasEventListener(ktv_ChatEvent::MODCMD));
    // The two static dispatchers outlive the frame, so a listener left on them would still be
    // called after it is gone.
    EXPECT_FALSE(SystemMsgEvent::systemMsgDispatcher().hasEventListener(SystemMsgEvent::SYSTEMMSG_EVENT));
    EXPECT_FALSE(ChatMsgEvent::chatMsgDispatcher().hasEventListener(ChatMsgEvent::CHATMSG_EVENT));
    chatText(5, "小红", 0, "");
    frame->InsertWaring("late");
    drain(time, 6);
    // release() also removed the rows printed before, and neither the late chat event nor the late
    // notice adds a new one.
    EXPECT_EQ(frame->list()->rowCount(), 0);
}

// Runs the whole way from server text to printed line, through the chat's own decoding, with the
// key names of the server messages.
TEST_F(ChatFrameTest, LinesFromTheRoomServer) {
    std::vector<FakeRoomTransport*> transports;
    // The factory has to be set before login(). It collects each transport that is made, and the
    // test talks to the latest.
    chat.commandLayer().setTransportFactory([&](const ktv_ws_ex::StartArgs& a) {
        auto t = std::make_unique<FakeRoomTransport>(a);
        transports.push_back(t.get());
        return t;
    });
    chat.login(QStringLiteral("ws://127.0.0.1:8165/client"), QStringLiteral("42"),
               QStringLiteral("key"), 1001, true, QString(), QStringLiteral("me"));
    ASSERT_FALSE(transports.empty());
    // The log-in emptied the catalogue lists; the room's catalogue fills them again.
    chat.giftList().addItem(std::make_shared<GiftObject>(
        "rose", "fx/rose", 0, pictures.url("/rose.gif"), 10, "玫瑰", 0, GiftObject::KIND_GIFT));
    // The log-in above used number 42. The messages below address 3000000000, so that number is
    // made the own one after logging in.
    chat.myInfo()._Uin = kOwn;
    FakeRoomTransport& server = *transports.back();
    // The receiver is the own number in signed form and must print as 你.
    server.deliver(R"({"cmd":"CHAT_TEXT","src_uin":5,"src_nick":"小红","des_uin":-1294967296,
        "des_nick":"me","text":[{"type":"text","text":"晚上好"}],"bSecret":false,
        "des_stampUrl":"","src_stampUrl":""})");
    // The relay of an own line is dropped on this way too, so it does not appear in the expected
    // lines.
    server.deliver(R"({"cmd":"CHAT_TEXT","src_uin":-1294967296,"src_nick":"me","des_uin":0,
        "des_nick":"","text":[{"type":"text","text":"own relay"}],"bSecret":false})");
    server.deliver(R"({"cmd":"PUBLIC_SYSMSG","arr":[{"type":"text","text":"公告"}]})");
    server.deliver(R"({"cmd":"CMD_DICE","num":6,"src_uin":5,"src_nick":"小红","src_stampid":0})");
    // The count comes as the string "2" and is still used as a number: 2 * 10 = 20 in the report.
    server.deliver(R"({"cmd":"CMD_MOD","msg":{"cmd":"CMD_GIFT","msg":{"cmd":"SEND_GIFT",
        "gifttype":1,"src_uin":3000000000,"src_nick":"me","des_uin":7,"des_nick":"小明",
        "giftname":"玫瑰","giftcmd":"rose","num":"2"}}})");
    // Checked before any drain, since the report does not wait for the line.
    EXPECT_EQ(reports(),
              std::vector<QString>{
                  R"({"cmd":"GIFT_FLOW","to_uin":"7","gift_num":2,"gift_name":"玫瑰","amount":20})"});
    drain(time, 12);
    // Five messages give four lines, as the own relay prints nothing. They keep the order in which
    // they arrived.
    EXPECT_EQ(lines().mid(1), (QStringList{"(20:15:03)[小红]对[你]说:晚上好", "(20:15:03)【公告】",
                                           "(20:15:03)【系统消息:【小红】掷骰子，掷出了6点[img]】",
                                           "(20:15:03)[me]向[小明]送了:[img]2个"}));
    chat.logout();
}

class ChatFrameScreens : public ChatFrameTest,
                         public ::testing::WithParamInterface<std::tuple<int, int, double, const char*>> {};

TEST_P(ChatFrameScreens, EveryKindOfLine) {
    const auto [w, h, scale, name] = GetParam();
    // The new frame is built before the assignment destroys the one from SetUp, so both exist for
    // a moment. No event is raised until only the new one is left.
    frame = std::make_unique<ChatFrame>(nullptr, scale, &chat);
    frame->resize(w, h);
    frame->show();
    drain(time, 2);
    const QString ext = QString::fromLatin1(buildconfig::kModuleFileExtension);
    raise(ktv_ChatEvent::CHATTEXT,
          Json{{"srcuin", 5},
               {"srcnick", "小红"},
               {"desuin", 0},
               {"desnick", ""},
               {"textObj", parse(R"([{"type":"text","text":"大家晚上好，今天唱什么歌？","font_size":"14","color":"0x333399","font_name":"宋体"}])")},
               {"bSecret", false},
               {"des_stampurl", ""},
               {"src_stampurl", pictures.url("/s.png").toStdString()}});
    // A secret line to the own number, with a stamp for each side.
    raise(ktv_ChatEvent::CHATTEXT,
          Json{{"srcuin", 6},
               {"srcnick", "阿强"},
               {"desuin", kOwn},
               {"desnick", "我"},
               {"textObj", parse(R"([{"type":"text","text":"悄悄告诉你，下一首是我的","font_size":"12","color":"0x990066"}])")},
               {"bSecret", true},
               {"des_stampurl", pictures.url("/s2.png").toStdString()},
               {"src_stampurl", pictures.url("/s.png").toStdString()}});
    // An own line that consists of a picture only.
    ChatMsgEvent own(ChatMsgEvent::CHATMSG_EVENT,
                     ChatMessage{[&] {
                         ChatSegment e;
                         e.type = "image";
                         e.image = pictures.url("/e." + ext);
                         return e;
                     }()},
                     "你", "所有人");
    ChatMsgEvent::chatMsgDispatcher().dispatchEvent(own);
    raise(ktv_ChatEvent::PRIVATESYSTEMMESSAGE,
          Json{{"arr", parse(R"([{"type":"text","text":"欢迎来到本房间，请文明聊天，"},{"type":"linkState","text":"房间规则"},{"type":"text","text":"请查看公告"}])")}});
    raise(ktv_ChatEvent::DICE,
          Json{{"num", 5}, {"src_uin", 5}, {"src_nick", "小红"}, {"src_stampid", 0}, {"pf", ""}});
    // Combines the own number with the shaken phone wording.
    raise(ktv_ChatEvent::DICE,
          Json{{"num", 3}, {"src_uin", kOwn}, {"src_nick", "我"}, {"src_stampid", 0}, {"pf", true}});
    raise(ktv_ChatEvent::MODCMD, gift(5, 7, 9));
    SystemMsgEvent notice(SystemMsgEvent::SYSTEMMSG_EVENT, "您的余额不足，送礼失败");
    SystemMsgEvent::systemMsgDispatcher().dispatchEvent(notice);
    // Long enough to print the whole series, the queued gift included.
    drain(time, 30);
    // Stamps and GIFs arrive over the network.
    pictures.http.waitFor([] { return false; }, 300);
    drain(time, 5);
    // The entry notice, two chat lines, the own picture, the system message, two dice lines, the
    // gift and the balance notice make 9.
    ASSERT_EQ(frame->list()->rowCount(), 9);
    testing_support::saveScreenshot(frame.get(), name);
}

// The same lines are drawn at full and at three-quarter scale, each saved under its own name.
INSTANTIATE_TEST_SUITE_P(Sizes, ChatFrameScreens,
                         ::testing::Values(std::make_tuple(540, 420, 1.0, "chat_panel_lines"),
                                           std::make_tuple(420, 330, 0.75,
                                                           "chat_panel_lines_800x480")));

} // namespace
