/*
 * Checks how chat lines are built from segments and then turned into paragraphs, without any view.
 * One fixture freezes the clock at 09:05:09 so that time stamps are known, and most built lines
 * are compared as compact strings. A second fixture adds a GIF factory, so that GIFs made on the
 * way to a paragraph can be inspected and kept until the test ends. The last test feeds in broken
 * and oversized input to hold the conversion to its limits.
 */
#include "utils/ChatMsgConvertUtil.h"

#include "BuildConfig.h"
#include "component/GIFVisualElement.h"
#include "fixtures/FakeTime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTest>

namespace {

// Uses the machine's own time zone, because the stamps under test show local time; the expected
// strings then hold in whatever zone the tests run. The day has no effect on them.
qint64 localMs(int h, int m, int s) {
    return QDateTime(QDate(2026, 12, 31), QTime(h, m, s), Qt::LocalTime).toMSecsSinceEpoch();
}

// Dereferences both results unchecked, so it is only for JSON that parses and converts. Input that
// should be refused goes to fromJson() directly.
ChatMessage msg(const char* text) {
    return *chatmessage::fromJson(*json::parse(std::string_view(text)));
}

// "type|text|color|font|size" of each segment, for compact tables.
QStringList describe(const ChatMessage& line) {
    // An absent field shows as "-", which keeps it apart from one that is present but empty. A
    // sixth column holds the picture: its address, a fixed mark for a picture object, or nothing,
    // which is why a plain text entry ends with a bar. Targets, box sizes and flags are not shown
    // and need checks of their own.
    QStringList out;
    for (const ChatSegment& s : line) {
        QString image;
        if (const QString* a = s.imageAddress())
            image = *a;
        else if (s.hasImage())
            image = QStringLiteral("<object>");
        out << QStringList{s.type, s.text.value_or("-"), s.color.value_or("-"),
                           s.fontName.value_or("-"), s.fontSize.value_or("-"), image}
                   .join('|');
    }
    return out;
}

class Builder : public ::testing::Test {
protected:
    FakeTime time{localMs(9, 5, 9)};
};

TEST_F(Builder, TimeStampIsTheLocalTimeOfDay) {
    EXPECT_EQ(ChatMsgConvertUtil::GetCurrentTime(), "(09:05:09)");
    // The newer fake clock takes over from the fixture's. Midnight also proves that zero hours are
    // written with two digits.
    FakeTime midnight(localMs(0, 0, 0));
    EXPECT_EQ(ChatMsgConvertUtil::GetCurrentTime(), "(00:00:00)");
}

TEST_F(Builder, ChatLinesPutTheirRowsBeforeTheMessage) {
    const ChatMessage body = msg(R"([{"type":"text","text":"hi"}])");
    const ChatMessage before = body;
    struct Case {
        bool secret;
        QString srcStamp, desStamp;
        QStringList expected;
    };
    // The secret line gets a marker after the time and links in 0x007700 instead of 0x000080. A
    // stamp address that is not empty puts a sealimage right before the name it belongs to, a.png
    // before [A] and b.png before [B]; an empty one adds no segment.
    const Case cases[] = {
        {false,
         "",
         "",
         {"text|(09:05:09)|-|宋体|12|", "linkState|[A]|0x000080|宋体|12|", "text|对|0x000000|宋体|12|",
          "linkState|[B]|0x000080|宋体|12|", "text|说:|0x000000|宋体|12|", "text|hi|-|-|-|"}},
        {true,
         "http://h/a.png",
         "http://h/b.png",
         {"text|(09:05:09)|-|宋体|12|", "text|※悄悄话|0xFF00FF|宋体|12|",
          "sealimage|-|-|-|-|http://h/a.png", "linkState|[A]|0x007700|宋体|12|",
          "text|对|0x000000|宋体|12|", "sealimage|-|-|-|-|http://h/b.png",
          "linkState|[B]|0x007700|宋体|12|", "text|说:|0x000000|宋体|12|", "text|hi|-|-|-|"}},
    };
    for (const Case& c : cases) {
        // The destination stamp is passed before the source stamp, the reverse of the two names,
        // so swapping them would put b.png in front of [A].
        const auto line =
            ChatMsgConvertUtil::getChat(body, "A", "B", c.desStamp, c.srcStamp, c.secret);
        ASSERT_TRUE(line);
        EXPECT_EQ(describe(*line), c.expected) << c.secret;
    }
    // The rows go into a new line, and the caller's message must stay as it was.
    EXPECT_EQ(body, before);
    // Without a usable body there is no line at all, not even the time and the names. A JSON
    // string in place of an array ends the same way.
    EXPECT_FALSE(ChatMsgConvertUtil::getChat(std::nullopt, "A", "B"));
    EXPECT_FALSE(ChatMsgConvertUtil::getChat(chatmessage::fromJson(Json("x")), "A", "B"));
}

TEST_F(Builder, NoticeLines) {
    EXPECT_EQ(describe(ChatMsgConvertUtil::getWaring("t")),
              (QStringList{"text|(09:05:09)|0x000000|-|-|", "text|【系统消息:t|0xFF0000|-|-|",
                           "text|】|0xFF0000|-|-|"}));
    const QStringList full{"text|(09:05:09)|0x000000|-|-|", "text|【系统消息:t|0xFF0000|-|-|",
                           "linkState|l1|0x400000|-|-|",   "text|mid|0x400000|-|-|",
                           "linkState|l2|0x400000|-|-|",   "text|end|0xFF0000|-|-|",
                           "text|】|0xFF0000|-|-|"};
    const ChatMessage w = ChatMsgConvertUtil::getWaring("t", "l1", "w1", "mid", "l2", "w2", "end");
    EXPECT_EQ(describe(w), full);
    // Entries 2 and 4 are the links; their targets are checked here because describe() leaves them
    // out.
    EXPECT_EQ(w[2].target, "w1");
    EXPECT_EQ(w[4].target, "w2");
    // The public form differs in just two entries: the time gains a font and size, and the middle
    // text is 0xFF0000 instead of 0x400000.
    QStringList pub = full;
    pub[0] = "text|(09:05:09)|0x000000|宋体|12|";
    pub[3] = "text|mid|0xFF0000|-|-|";
    EXPECT_EQ(describe(ChatMsgConvertUtil::getOnRcvPublicSystemMessage("t", "l1", "w1", "mid",
                                                                       "l2", "w2", "end")),
              pub);
}

TEST_F(Builder, SystemMessagesChangeInPlace) {
    struct Case {
        const char* in;
        QStringList expected;
    };
    // A lone text takes the brackets into its own string, so "A" becomes one segment. Where the
    // message begins and ends with a picture or a link, the brackets become segments of their own.
    // Colours are overwritten, 0x400000 for links and 0xFF0000 for text, but a given font or size
    // survives, as "14" and "F" show.
    const Case cases[] = {
        {R"([{"type":"text","text":"A","color":"0x00FF00"}])",
         {"text|(09:05:09)|0x000000|-|-|", "text|【A】|0xFF0000|-|-|"}},
        {R"([{"type":"image","image":"http://h/i.gif"}])",
         {"text|(09:05:09)|0x000000|-|-|", "text|【|0xFF0000|-|-|", "image|-|-|-|-|http://h/i.gif",
          "text|】|0xFF0000|-|-|"}},
        {R"([{"type":"linkState","text":"L","color":"0x111111","font_size":"14"},
             {"type":"text","text":"x","font_name":"F"},
             {"type":"linkState","text":"M"}])",
         {"text|(09:05:09)|0x000000|-|-|", "text|【|0xFF0000|-|-|", "linkState|L|0x400000|-|14|",
          "text|x|0xFF0000|F|-|", "linkState|M|0x400000|-|-|", "text|】|0xFF0000|-|-|"}},
    };
    for (const Case& c : cases) {
        // Each case needs its own message, since the call rewrites its argument.
        ChatMessage m = msg(c.in);
        ASSERT_TRUE(ChatMsgConvertUtil::getSystemMessage(m));
        EXPECT_EQ(describe(m), c.expected) << c.in;
    }
    // With nothing to wrap, the call reports false instead of producing a line with only the time
    // and brackets.
    ChatMessage empty;
    EXPECT_FALSE(ChatMsgConvertUtil::getSystemMessage(empty));
}

TEST_F(Builder, DiceAndGiftLines) {
    auto die = std::make_shared<const QImage>(16, 16, QImage::Format_ARGB32);
    const ChatMessage dice = ChatMsgConvertUtil::getDiceMsg("r", die);
    EXPECT_EQ(describe(dice),
              (QStringList{"text|(09:05:09)|0x000000|-|-|", "text|【系统消息:r|0x004000|-|-|",
                           "image|-|-|-|-|<object>", "text|】|0x004000|-|-|"}));
    // Entry 2 is the die. It carries no box size, which describe() would not reveal.
    EXPECT_FALSE(dice[2].width || dice[2].height);

    // A null picture still yields an image segment that counts as having an image, so the line
    // keeps its shape. The count appears as text, but the gift's name must not appear anywhere.
    const ChatMessage gift = ChatMsgConvertUtil::getGift("A", "B", 3, "玫瑰", nullptr);
    EXPECT_EQ(describe(gift),
              (QStringList{"text|(09:05:09)|0x000000|宋体|12|", "linkState|[A]|0x400000|-|12|",
                           "text|向|-|宋体|12|", "linkState|[B]|0x400000|-|12|",
                           "text|送了:|-|宋体|12|", "image|-|-|-|-|<object>", "text|3|0xFF0000|宋体|24|",
                           "text|个|0x000000|宋体|24|"}));
    EXPECT_FALSE(describe(gift).join(' ').contains("玫瑰"));
}

TEST_F(Builder, SegmentsRoundTripInTheirKeyOrder) {
    ChatSegment text = ChatSegment::makeText("text", "a", "0xff0000", "宋体", "14");
    // Flags set to false are present and must be written, while fields that were never set are
    // left out, as the two-key emotion below shows.
    text.bold = text.italic = text.underline = false;
    EXPECT_EQ(json::write(text.toJson()),
              R"({"type":"text","text":"a","font_size":"14","color":"0xff0000","font_name":"宋体",)"
              R"("bBold":false,"bTilt":false,"bUnderLine":false})");
    ChatSegment emotion;
    emotion.type = "image";
    emotion.image = QStringLiteral("http://h/e.lmx");
    EXPECT_EQ(json::write(emotion.toJson()), R"({"type":"image","image":"http://h/e.lmx"})");
    // Numbers and flags sent as other kinds go through the number helpers; a picture that
    // isn't text is absent.
    const auto s = ChatSegment::fromJson(*json::parse(std::string_view(
        R"({"type":"image","image":{"x":1},"width":"20","font_size":13,"bBold":1})")));
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->hasImage());
    EXPECT_EQ(s->width, 20);
    EXPECT_EQ(s->fontSize, "13");
    EXPECT_EQ(s->bold, true);
    // Once the kinds are settled, another trip through JSON changes nothing: the size that came in
    // as the number 13 is now the text "13" and stays so.
    EXPECT_EQ(ChatSegment::fromJson(s->toJson()), s);
}

class Paragraphs : public Builder {
protected:
    void SetUp() override {
        // The factory captures this fixture, so TearDown() has to replace it before the fixture is
        // destroyed; a later getPE() would otherwise call into a dead object.
        ChatMsgConvertUtil::setGifFactory([this](const QString& url) {
            auto g = std::make_shared<GIFVisualElement>();
            g->setUrl(url);
            g->load();
            made.push_back(g);
            return g;
        });
    }
    void TearDown() override {
        ChatMsgConvertUtil::setGifFactory({});
        // Lets the refused downloads finish; aborted ones would be freed only by a later loop.
        QTest::qWait(100);
        made.clear();
        // Carries out pending deleteLater() calls by hand, as no event loop is sure to run after
        // the test. It comes after made.clear() so that deletions requested while the GIFs are
        // destroyed are included.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Holds a second reference to each GIF, so one is not destroyed along with its paragraph while
    // its download is still running.
    std::vector<std::shared_ptr<GIFVisualElement>> made;
};

TEST_F(Paragraphs, SkippedEntriesGiveAnEmptyParagraph) {
    // A null entry, an unknown type, an empty text, a missing picture and an empty address are
    // each passed over without failing the message.
    EXPECT_TRUE(ChatMsgConvertUtil::getPE(
                    msg(R"([null, {"type":"video"}, {"type":"text","text":""},
                            {"type":"image"}, {"type":"sealimage","image":""}])"))
                    .empty());
}

TEST_F(Paragraphs, PicturesAndLinks) {
    // The build's module extension serves as folder and as suffix in the first address. For an
    // image both become "gif", while the sealimage address with the same folder stays as written.
    const QString ext = QString::fromLatin1(buildconfig::kModuleFileExtension);
    const std::string doc = QStringLiteral(R"([
        {"type":"image","image":"http://127.0.0.1:9/%1/e.%1","width":20},
        {"type":"sealimage","image":"http://h/%1/s.png","height":10},
        {"type":"linkState","text":"","target":"t","bBold":true,"bUnderLine":true,"color":"0x112233"},
        {"type":"text","text":"b","bBold":true,"bTilt":true,"bUnderLine":true,"font_size":"14"}])")
                                .arg(ext)
                                .toStdString();
    const ChatParagraph p = ChatMsgConvertUtil::getPE(msg(doc.c_str()));
    ASSERT_EQ(p.items.size(), 4U);
    const auto& gif = std::get<ChatPicture>(p.items[0]);
    ASSERT_EQ(made.size(), 1U);
    EXPECT_EQ(gif.gif(), made[0].get());
    EXPECT_EQ(made[0]->url(), "http://127.0.0.1:9/gif/e.gif");
    EXPECT_TRUE(made[0]->hasPlayer());
    // Only a width of 20 was given. The GIF gets 30 for its missing height, whereas the stamp's
    // missing width stays absent.
    EXPECT_EQ(gif.width, 20);
    EXPECT_EQ(gif.height, 30);
    const auto& seal = std::get<ChatPicture>(p.items[1]);
    EXPECT_EQ(*seal.address(), QStringLiteral("http://h/%1/s.png").arg(ext));
    EXPECT_FALSE(seal.width);
    EXPECT_EQ(seal.height, 10);
    // A link with empty text is kept, unlike an empty text segment, and its bold and underline
    // flags are ignored.
    const auto& link = std::get<ChatLink>(p.items[2]);
    EXPECT_EQ(link.target, "t");
    EXPECT_EQ(link.span.color, QColor(0x11, 0x22, 0x33));
    EXPECT_FALSE(link.span.bold || link.span.underline);
    const auto& span = std::get<ChatSpan>(p.items[3]);
    EXPECT_TRUE(span.bold && span.italic && span.underline);
    EXPECT_EQ(span.pixelSize, 14);

    // Picture objects are used unchanged.
    auto picture = std::make_shared<const QImage>(8, 8, QImage::Format_ARGB32);
    const ChatParagraph own = ChatMsgConvertUtil::getPE(ChatMsgConvertUtil::getDiceMsg("r", picture));
    // Comparing shared pointers compares identity, so a copy with equal pixels would fail.
    EXPECT_EQ(std::get<std::shared_ptr<const QImage>>(std::get<ChatPicture>(own.items[2]).source),
              picture);
}

TEST_F(Paragraphs, BadInputIsBounded) {
    struct Case {
        const char* segment;
        int pixelSize;
        QColor color;
    };
    // A size above the limit is cut to 72, while one that is zero, negative or not a number falls
    // back to 12. A colour needs the 0x prefix and six hex digits, in either case of letters; a
    // name, a # form or four digits give black.
    const Case cases[] = {
        {R"({"type":"text","text":"x","font_size":"1000000"})", 72, Qt::black},
        {R"({"type":"text","text":"x","font_size":"abc"})", 12, Qt::black},
        {R"({"type":"text","text":"x","font_size":-5})", 12, Qt::black},
        {R"({"type":"text","text":"x","font_size":"NaN"})", 12, Qt::black},
        {R"({"type":"text","text":"x","font_size":"0"})", 12, Qt::black},
        {R"({"type":"text","text":"x","color":"red"})", 12, Qt::black},
        {R"({"type":"text","text":"x","color":"#FF0000"})", 12, Qt::black},
        {R"({"type":"text","text":"x","color":"0xFF00"})", 12, Qt::black},
        {R"({"type":"text","text":"x","color":"0xff0000"})", 12, Qt::red},
    };
    for (const Case& c : cases) {
        const std::string doc = std::string("[") + c.segment + "]";
        const ChatParagraph p = ChatMsgConvertUtil::getPE(msg(doc.c_str()));
        ASSERT_EQ(p.items.size(), 1U) << c.segment;
        EXPECT_EQ(std::get<ChatSpan>(p.items[0]).pixelSize, c.pixelSize) << c.segment;
        EXPECT_EQ(std::get<ChatSpan>(p.items[0]).color, c.color) << c.segment;
    }
    // Sizes that are not positive numbers are absent.
    const ChatParagraph sizes = ChatMsgConvertUtil::getPE(
        msg(R"([{"type":"sealimage","image":"http://h/s.png","width":-3,"height":"abc"}])"));
    EXPECT_FALSE(std::get<ChatPicture>(sizes.items[0]).width);
    EXPECT_FALSE(std::get<ChatPicture>(sizes.items[0]).height);

    // 1 MB of text keeps its first 4,000 characters; 10,000 segments keep the first 200.
    ChatMessage big{ChatSegment::makeText("text", QString(1 << 20, 'a')),
                    ChatSegment::makeText("text", "more")};
    const ChatParagraph capped = ChatMsgConvertUtil::getPE(big);
    ASSERT_EQ(capped.items.size(), 1U);
    EXPECT_EQ(std::get<ChatSpan>(capped.items[0]).text.size(), chatmessage::kMaxChars);
    // The segment limit holds in fromJson() and again in getPE(), because a line built in code
    // never passes through JSON. One character per segment keeps the total far below the character
    // limit, so only the segment count can stop it.
    Json many = Json::array();
    for (int i = 0; i < 10000; ++i)
        many.push_back(Json{{"type", "text"}, {"text", "x"}});
    const auto parsed = chatmessage::fromJson(many);
    EXPECT_EQ(parsed->size(), size_t(chatmessage::kMaxSegments));
    EXPECT_EQ(ChatMsgConvertUtil::getPE(ChatMessage(10000, ChatSegment::makeText("text", "x")))
                  .items.size(),
              size_t(chatmessage::kMaxSegments));
    // Markup stays text.
    const ChatParagraph markup = ChatMsgConvertUtil::getPE(
        msg(R"([{"type":"text","text":"<b>x</b><img src='file:///x/y.png'>"}])"));
    // Spans hold raw text, neither escaped nor stripped, so code that puts one into HTML has to
    // escape it.
    EXPECT_EQ(std::get<ChatSpan>(markup.items[0]).text, "<b>x</b><img src='file:///x/y.png'>");
}

} // namespace
