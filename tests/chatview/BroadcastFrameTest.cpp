/*
 * Sends BROADCAST messages through a fake transport into a logged-in ktv_Chat and checks the items
 * that a BroadcastFrame makes of them. The fixture logs in when it is constructed, broadcast()
 * delivers on the transport made then, and makeFrame() puts a frame on the same chat, before or
 * after the payloads arrive. Segment sizes, pictures and addresses are tested on BroadcastItem and
 * readMessages directly, with a local HTTP server for the pictures.
 */
#include "ChatViewRig.h"

#include "BuildConfig.h"
#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "fixtures/FakeRoomTransport.h"
#include "fixtures/Screenshot.h"
#include "ui/BroadcastFrame.h"

#include <gtest/gtest.h>

using namespace chatview;

namespace {

Json parse(const std::string& text) {
    return *json::parse(std::string_view(text));
}

// Here str is nested twice: a list of messages, each of them a list of segments. The tests also
// send the flat form, a single list of segments.
Json line(const char* nick, Json uin, const char* text) {
    return Json{{"nick", nick},
                {"uin", uin},
                {"str", Json::array({Json::array({Json{{"type", "text"}, {"text", text}}})})}};
}

class BroadcastFrameTest : public ::testing::Test {
protected:
    std::unique_ptr<BroadcastFrame> makeFrame(double scale = 1) {
        auto f = std::make_unique<BroadcastFrame>(nullptr, scale, &chat);
        f->resize(540, 420);
        f->show();
        return f;
    }
    static QStringList titles(const BroadcastFrame& f) {
        QStringList out;
        for (int i = 0; i < f.count(); ++i)
            out << f.itemAt(i)->title();
        return out;
    }

    // The session logged in on a scripted transport; broadcasts come as the server sends them.
    BroadcastFrameTest() {
        // The factory has to be set before login(), which makes the transport through it.
        chat.commandLayer().setTransportFactory([this](const ktv_ws_ex::StartArgs& a) {
            auto t = std::make_unique<FakeRoomTransport>(a);
            // Ownership goes out with the returned unique_ptr; the fixture keeps only a plain
            // pointer, valid as long as the session keeps this transport.
            transport = t.get();
            return t;
        });
        chat.login(QStringLiteral("ws://127.0.0.1:8165/client"), QStringLiteral("1"),
                   QStringLiteral("key"), 1001, true, QString(), QStringLiteral("me"));
    }
    void broadcast(Json data) {
        transport->deliver(Json{{"cmd", "BROADCAST"}, {"data", std::move(data)}});
    }

    // Members are built in this order and destroyed in reverse, so the clock and the picture
    // server exist before the chat and outlast it.
    FakeTime time{localMs(21, 0, 0)};
    PictureServer pictures;
    ktv_Chat chat;
    // The initial null is set before the constructor body runs, so it does not wipe out the
    // pointer stored during login().
    FakeRoomTransport* transport = nullptr;
};

// Payloads that came before the frame existed are picked up by it. A newer payload goes above the
// older ones, but lines within a payload keep their order: [A, B] and then [C] show as C, A, B.
TEST_F(BroadcastFrameTest, PendingPayloadsShowNewestOnTopOnceEach) {
    broadcast(Json::array({line("A", 1, "a"), line("B", 2, "b")}));
    broadcast(Json::array({line("C", 3, "c")}));
    auto frame = makeFrame();
    EXPECT_EQ(frame->count(), 0); // starts on the next turn of the event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(*frame), (QStringList{"C(3):", "A(1):", "B(2):"}));
    // Showing the stored payloads also takes them off the chat's queue, so they cannot be shown
    // twice.
    EXPECT_EQ(chat.broadcastMsg().length(), 0);
    broadcast(Json::array({line("D", 4, "d")}));
    // Once the frame has started, a new payload shows during the delivery itself, without another
    // turn of the event loop.
    EXPECT_EQ(titles(*frame), (QStringList{"D(4):", "C(3):", "A(1):", "B(2):"}));
    EXPECT_EQ(readable(frame->itemAt(0)->paragraph()), "d");
}

TEST_F(BroadcastFrameTest, TitlesAreTextAndLinesOfEitherForm) {
    auto frame = makeFrame();
    QCoreApplication::processEvents();
    // The markup in the nick must appear in the title letter by letter. This line uses the flat
    // form of str.
    Json oneMessage = Json{{"nick", "<b>N</b>"},
                           {"uin", 7},
                           {"str", parse(R"([{"type":"text","text":"x"},{"type":"text","text":"y"}])")}};
    // Without nick and uin the line is still shown, under the title "():".
    Json noNick = Json{{"str", parse(R"([[{"type":"text","text":"z"}]])")}};
    // A str that is not a list gives no item, which is why three lines make a count of 2.
    Json neither = Json{{"nick", "Q"}, {"uin", 9}, {"str", "text"}};
    broadcast(Json::array({oneMessage, noNick, neither}));
    ASSERT_EQ(frame->count(), 2);
    EXPECT_EQ(titles(*frame), (QStringList{"<b>N</b>(7):", "():"}));
    EXPECT_EQ(readable(frame->itemAt(0)->paragraph()), "xy");
    EXPECT_EQ(readable(frame->itemAt(1)->paragraph()), "z");
    // Two messages of one line make one paragraph, in order.
    const auto two = BroadcastFrame::readMessages(
        parse(R"([[{"type":"text","text":"1"}],[{"type":"text","text":"2"}]])"));
    ASSERT_TRUE(two);
    EXPECT_EQ(readable(BroadcastItem::paragraphOf(*two, 1)), "12");
}

TEST_F(BroadcastFrameTest, SegmentRules) {
    struct Case {
        const char* segment;
        double scale;
        int pixelSize;
    };
    // A given size is multiplied by the scale: 12 * 0.5 = 6, and 20 * 0.5 = 10 for a link. With no
    // size, or with "0", "" or "abc", the size is 12 whatever the scale. The huge value ends at
    // 72.
    const Case sizes[] = {
        {R"({"type":"text","text":"x"})", 0.5, 12},
        {R"({"type":"text","text":"x","font_size":"12"})", 0.5, 6},
        {R"({"type":"text","text":"x","font_size":"0"})", 0.5, 12},
        {R"({"type":"text","text":"x","font_size":""})", 0.5, 12},
        {R"({"type":"text","text":"x","font_size":"1000000"})", 0.5, 72},
        {R"({"type":"text","text":"x","font_size":"abc"})", 1, 12},
        {R"({"type":"linkState","text":"x","font_size":"20"})", 0.5, 10},
    };
    for (const Case& c : sizes) {
        const auto p = BroadcastItem::paragraphOf({*chatmessage::fromJson(parse(std::string("[") + c.segment + "]"))}, c.scale);
        ASSERT_EQ(p.items.size(), 1U) << c.segment;
        // A text segment becomes a ChatSpan, while a linkState segment becomes a ChatLink that
        // carries its span inside; both are measured by the same rule.
        const ChatSpan& span = std::holds_alternative<ChatSpan>(p.items[0])
                                   ? std::get<ChatSpan>(p.items[0])
                                   : std::get<ChatLink>(p.items[0]).span;
        EXPECT_EQ(span.pixelSize, c.pixelSize) << c.segment;
    }
    const QString ext = QString::fromLatin1(buildconfig::kModuleFileExtension);
    // Of these four segments the sealimage and the empty text are dropped, which leaves the
    // picture as item 0 and the link as item 1.
    const std::string doc = QStringLiteral(R"([[
        {"type":"sealimage","image":"http://h/s.png"},
        {"type":"text","text":""},
        {"type":"image","image":"%1","width":40},
        {"type":"linkState","text":"L","bUnderLine":true}]])")
                                .arg(pictures.url("/e." + ext))
                                .toStdString();
    const auto p = BroadcastItem::paragraphOf(*BroadcastFrame::readMessages(parse(doc)), 0.5);
    ASSERT_EQ(p.items.size(), 2U);
    const auto& image = std::get<ChatPicture>(p.items[0]);
    EXPECT_EQ(*image.address(), pictures.url("/e." + ext)); // no rewrite
    // The width follows the scale, 40 * 0.5 = 20, and the height stays unset because the segment
    // gives none.
    EXPECT_EQ(image.width, 20);
    EXPECT_FALSE(image.height);
    // bUnderLine has no effect on a link here.
    EXPECT_FALSE(std::get<ChatLink>(p.items[1]).span.underline);

    // The picture keeps its own height when only a width is given.
    pictures.http.route("/tall.png", FakeHttpServer::Reply::bytes(stampPng(20, 60), "image/png"));
    BroadcastItem item(nullptr, 1);
    item.resize(300, 100);
    item.setMsgInfo("t", {ChatMessage{[&] {
                         ChatSegment s;
                         s.type = "image";
                         s.image = pictures.url("/tall.png");
                         s.width = 10;
                         return s;
                     }()}});
    // The size is known only after the picture has been fetched. Scaled in proportion, the height
    // would be 60 * 10 / 20 = 30 and this wait would run out.
    ASSERT_TRUE(pictures.http.waitFor([&] { return item.graphic()->height() >= 60; }));
    // The upper bound leaves under 10 pixels for spacing, so nothing else may take up height.
    EXPECT_LT(item.graphic()->height(), 70);
}

// A local file, inline data, a built-in resource and a relative name are all refused as picture
// addresses, and the text after them must survive.
TEST_F(BroadcastFrameTest, BadAddressesShowNoPicture) {
    const char* doc = R"([[
        {"type":"image","image":"file:///etc/hostname"},
        {"type":"image","image":"data:image/png;base64,iVBORw0KGgo="},
        {"type":"image","image":"qrc:/room/dice.svg"},
        {"type":"image","image":"dice.png"},
        {"type":"text","text":"still shown"}]])";
    BroadcastItem item(nullptr, 1);
    item.resize(300, 100);
    item.setMsgInfo("t", *BroadcastFrame::readMessages(parse(doc)));
    QCoreApplication::processEvents();
    // The four addresses stay pending: the document knows them but has no picture for any of them.
    EXPECT_EQ(item.graphic()->document().pendingAddresses().size(), 4);
    EXPECT_EQ(item.graphic()->document().toPlainText(), "still shown");
    EXPECT_TRUE(pictures.http.requests().isEmpty());
}

TEST_F(BroadcastFrameTest, ReleaseRemovesItemsAndStopsListening) {
    broadcast(Json::array({line("A", 1, "a")}));
    auto frame = makeFrame();
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->count(), 1);
    // A QPointer turns null when its object is destroyed. No event loop turn follows before the
    // check, so release() has to delete the item itself and not later.
    QPointer<BroadcastItem> item = frame->itemAt(0);
    frame->release();
    EXPECT_EQ(frame->count(), 0);
    EXPECT_TRUE(item.isNull());
    // The frame object still exists here, so a listener left behind would add an item.
    broadcast(Json::array({line("B", 2, "b")}));
    EXPECT_EQ(frame->count(), 0);
    EXPECT_FALSE(chat.hasEventListener(ktv_ChatEvent::BROADCAST));
}

// The parameters are width, height, scale and the name of the screenshot.
class BroadcastScreens
    : public BroadcastFrameTest,
      public ::testing::WithParamInterface<std::tuple<int, int, double, const char*>> {};

TEST_P(BroadcastScreens, SeveralItems) {
    const auto [w, h, scale, name] = GetParam();
    const std::string stamp = pictures.url("/s.png").toStdString();
    // The first payload mixes both forms of str, and its second line adds a link, bold text and a
    // picture.
    broadcast(Json::array(
        {Json{{"nick", "小红"},
              {"uin", 10086},
              {"str", parse(R"([[{"type":"text","text":"今晚八点，我在 K 歌大厅唱《月亮代表我的心》，欢迎大家来捧场！","font_size":"14","color":"0xCC3300","font_name":"宋体"}]])")}},
         Json{{"nick", "阿强"},
              {"uin", 20001},
              {"str", parse(R"([{"type":"text","text":"恭喜"},{"type":"linkState","text":"小明","color":"0x0055AA"},{"type":"text","text":"获得本周人气之星 ","bBold":true},{"type":"image","image":")" + stamp + R"("}])")}}}));
    broadcast(Json::array(
        {Json{{"nick", "管理员"},
              {"uin", 1},
              {"str", parse(R"([[{"type":"text","text":"系统维护将于凌晨两点开始，预计持续三十分钟，请大家提前做好准备。","color":"0x006600","font_size":"13"}]])")}}}));
    auto frame = std::make_unique<BroadcastFrame>(nullptr, scale, &chat);
    frame->resize(w, h);
    frame->show();
    QCoreApplication::processEvents();
    // The condition is always false, so this simply gives the pictures 200 ms to arrive.
    pictures.http.waitFor([] { return false; }, 200);
    QCoreApplication::processEvents();
    // Two lines from the first payload and one from the second.
    ASSERT_EQ(frame->count(), 3);
    testing_support::saveScreenshot(frame.get(), name);
}

// Each size has its own name, so the two screenshots do not overwrite each other.
INSTANTIATE_TEST_SUITE_P(Sizes, BroadcastScreens,
                         ::testing::Values(std::make_tuple(540, 420, 1.0, "broadcast_pane_items"),
                                           std::make_tuple(420, 330, 0.75,
                                                           "broadcast_pane_items_800x480")));

} // namespace
