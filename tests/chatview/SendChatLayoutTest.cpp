/*
 * Drives the chat input bar against a fake room transport and checks three results of a send: the
 * JSON written to the server, the own line published for the chat view, and the refusal message.
 * The fixture logs in, delivers a user list and builds the bar; its listeners on the shared
 * dispatchers then fill recorders that the tests read. Targets and emotions reach the bar as
 * events, while text and clicks go to its widgets and handlers. Size, colour, private flag and
 * target are also read from the chat object, which outlives a bar. The last test saves
 * screenshots.
 */
#include "ChatViewRig.h"

#include "chat/ktv_Chat.h"
#include "chat/model/ChatFormatInfo.h"
#include "chat/model/MyInfo.h"
#include "chat/model/StampInfo.h"
#include "component/CustomCalloutButton.h"
#include "event/ChatMsgEvent.h"
#include "event/EmotionClickEvent.h"
#include "event/SystemMsgEvent.h"
#include "event/UserSelectEvent.h"
#include "fixtures/FakeRoomTransport.h"
#include "fixtures/Screenshot.h"
#include "platform/ui/SpinnerList.h"
#include "ui/ChatFrame.h"
#include "ui/SendChatLayout.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace chatview;

namespace {

constexpr uint32_t kOwn = 42;

// Values copied out of a CHATMSG_EVENT during its dispatch, since the listener gets the event by
// reference and the checks run later.
struct OwnLine {
    QString from, to, desStamp;
    bool secret;
    Json text;
};

class SendChatLayoutTest : public ::testing::Test {
protected:
    SendChatLayoutTest() {
        // enterRoom() uses server right after the login, so the factory has to be in place before
        // it is called. The transport goes to the caller as a unique_ptr; the fixture keeps a
        // plain pointer.
        chat.commandLayer().setTransportFactory([this](const ktv_ws_ex::StartArgs& a) {
            auto t = std::make_unique<FakeRoomTransport>(a);
            server = t.get();
            return t;
        });
        enterRoom();
        ChatMsgEvent::chatMsgDispatcher().listen<ChatMsgEvent>(
            ChatMsgEvent::CHATMSG_EVENT, &probe, [this](ChatMsgEvent& e) {
                own.push_back({e._fromName, e._toName, e._des_stampurl, e._bSecret,
                               chatmessage::toJson(*e._textObject)});
                // Has to be taken inside the listener: once the click returns, both the send and
                // the own line have happened and their order can no longer be seen.
                sentBeforeOwnLine = !chatTexts().empty();
            });
        SystemMsgEvent::systemMsgDispatcher().listen<SystemMsgEvent>(
            SystemMsgEvent::SYSTEMMSG_EVENT, &probe,
            [this](SystemMsgEvent& e) { refusals << e._msg; });
        UserSelectEvent::userSelectDispatcher().listen<UserSelectEvent>(
            UserSelectEvent::USERSELECT_EVENT, &probe,
            [this](UserSelectEvent& e) { selected.push_back(e._selectUser); });
    }
    ~SendChatLayoutTest() override {
        // Members are destroyed in reverse order of declaration, so without this the recorders and
        // probe would go before the bar. Whatever the bar may publish on its way out still finds
        // them alive.
        bar.reset();
        ChatMsgEvent::chatMsgDispatcher().removeOwner(&probe);
        SystemMsgEvent::systemMsgDispatcher().removeOwner(&probe);
        UserSelectEvent::userSelectDispatcher().removeOwner(&probe);
    }

    void enterRoom() {
        chat.login(QStringLiteral("ws://127.0.0.1:8165/client"), QStringLiteral("42"),
                   QStringLiteral("key"), 1001, true, QString(), QStringLiteral("me"));
        chat.myInfo()._Uin = kOwn;
        // Stamp 5 is the Stampid of user 7 in the list below, so a line to that user is expected
        // to carry the address of stamp7.png.
        chat.stampList().addItem(
            std::make_shared<StampInfo>("", "http://h/stamp7.png", 5, 1, "t", 1, "s"));
        // 3000000000 is above 2147483647 but fits an unsigned 32-bit number, so a signed
        // conversion on the way in or out would show up.
        server->deliver(R"({"cmd":"USERLIST","op":"LIST","list":[
            {"uin":7,"nick":"小七","Stampid":5},{"uin":3000000000,"nick":"大数"},
            {"uin":42,"nick":"me"}]})");
        bar = std::make_unique<SendChatLayout>(nullptr, 1.0, &chat);
        bar->resize(540, 50);
    }
    std::vector<QString> chatTexts() const {
        std::vector<QString> out;
        for (const QString& w : server->written)
            if (w.contains(QLatin1String(R"("cmd":"CHAT_TEXT")")))
                out.push_back(w);
        return out;
    }
    void select(uint32_t uin) {
        UserSelectEvent e(UserSelectEvent::USERSELECT_EVENT, uin);
        UserSelectEvent::userSelectDispatcher().dispatchEvent(e);
    }
    void emotion(const QString& path) {
        EmotionClickEvent e(EmotionClickEvent::EMOTION_SELECT, QStringLiteral("e"), path);
        EmotionClickEvent::dispatcher().dispatchEvent(e);
    }
    void type(const QString& text) { bar->sendTextInput()->setText(text); }
    // Leaves selected, sentBeforeOwnLine, the input text and the chat format as they were; a test
    // that depends on those has to set them itself.
    void reset() {
        server->written.clear();
        own.clear();
        refusals.clear();
    }

    ktv_Chat chat;
    FakeRoomTransport* server = nullptr;
    std::unique_ptr<SendChatLayout> bar;
    QObject probe;
    std::vector<OwnLine> own;
    QStringList refusals;
    std::vector<quint32> selected;
    bool sentBeforeOwnLine = false;
};

QStringList wheelRows(const SpinnerList& l) {
    QStringList out;
    for (int i = 0; i < l.count(); ++i)
        out << l.item(i)->text();
    return out;
}

TEST_F(SendChatLayoutTest, TheFirstBarStartsOnEveryoneAndTheDefaults) {
    EXPECT_EQ(bar->toPeopleString(), "所有人");
    EXPECT_EQ(bar->toPeopleIndex(), 0);
    EXPECT_EQ(wheelRows(*bar->toPeopleList()), (QStringList{"所有人", "自己(42)"}));
    EXPECT_EQ(bar->fontSizeString(), "字号:13");
    // The list starts at size 6, so index 7 is 6 + 7 = 13.
    EXPECT_EQ(bar->fontSizeIndex(), 7);
    EXPECT_EQ(bar->fontColorString(), "0x000000");
    EXPECT_EQ(bar->fontColorIndex(), 0);
    EXPECT_FALSE(bar->privateCheck()->isChecked());
    EXPECT_FALSE(bar->isMoreBarOpen());
    EXPECT_TRUE(bar->moreBarContainer()->isHidden());
    EXPECT_EQ(chat.chatFormat()._selectUser.get(), 0u);
    EXPECT_EQ(chat.chatFormat()._selectNick.get(), "所有人");
}

TEST_F(SendChatLayoutTest, SizeAndColourLists) {
    const auto& sizes = bar->fontSizeList();
    // Sizes 6 to 20, both included: 20 - 6 + 1 = 15. The row names have a leading space that the
    // button's text does not.
    ASSERT_EQ(sizes.size(), 15u);
    EXPECT_EQ(sizes.front().name, " 6");
    EXPECT_EQ(sizes.back().name, " 20");
    EXPECT_EQ(sizes.back().fontsize, 20u);
    const QStringList colours = SendChatLayout::getColors();
    // Five levels (00, 3f, 7f, bf, ff) for red, green and blue give 5 * 5 * 5 = 125 colours. Blue
    // changes fastest, so the index is red * 25 + green * 5 + blue: levels 2, 4 and 3 make index
    // 73, which is 0x7fffbf.
    ASSERT_EQ(colours.size(), 125);
    EXPECT_EQ(colours[0], "0x000000");
    EXPECT_EQ(colours[1], "0x00003f");
    EXPECT_EQ(colours[5], "0x003f00");
    EXPECT_EQ(colours[25], "0x3f0000");
    EXPECT_EQ(colours[2 * 25 + 4 * 5 + 3], "0x7fffbf");
    EXPECT_EQ(colours[124], "0xffffff");
    EXPECT_EQ(bar->peopleLabelFunction({0, "所有人"}), "所有人");
    EXPECT_EQ(bar->peopleLabelFunction({kOwn, "自己"}), "自己(42)");
    EXPECT_EQ(bar->peopleLabelFunction({7, "小七"}), "小七(7)");
}

TEST_F(SendChatLayoutTest, SizeColourAndPrivateCarryOverButTheTargetDoesNot) {
    bar->fontSizeList_()->setSelectedIndex(14);
    // Moving the wheel from code publishes nothing, so the handler is called as for a user's
    // choice. Index 14 is size 6 + 14 = 20.
    bar->fontSizeList_changeHandler(14);
    const int violet = SendChatLayout::getColors().indexOf("0x7f00ff");
    bar->fontColorList_changeHandler(violet);
    bar->privateCheck()->click();
    select(7);
    EXPECT_EQ(chat.chatFormat()._fontSize.get(), 20u);
    EXPECT_EQ(chat.chatFormat()._fontColor.get(), "0x7f00ff");
    EXPECT_TRUE(chat.chatFormat()._privteChat.get());

    // The old bar is released and destroyed before the logout, then a new one is built on the same
    // chat. What carries over therefore comes from the chat object, not from the bar.
    bar->release();
    bar.reset();
    chat.logout();
    enterRoom();
    EXPECT_EQ(bar->fontSizeString(), "字号:20");
    EXPECT_EQ(bar->fontSizeIndex(), 14);
    EXPECT_EQ(bar->fontColorString(), "0x7f00ff");
    EXPECT_EQ(bar->fontColorIndex(), violet);
    EXPECT_TRUE(bar->privateCheck()->isChecked());
    EXPECT_EQ(bar->selectUser(), 0u);
    EXPECT_EQ(chat.chatFormat()._selectUser.get(), 0u);
    type("hi");
    bar->sendChatClick();
    ASSERT_EQ(chatTexts().size(), 1u);
    EXPECT_TRUE(chatTexts()[0].contains(R"("font_size":"20","color":"0x7f00ff")"))
        << chatTexts()[0].toStdString();
    // The box is still ticked, but the target is back to 0 and a line to everyone goes out as
    // public.
    EXPECT_TRUE(chatTexts()[0].contains(R"("bSecret":false)"));
}

TEST_F(SendChatLayoutTest, Sends) {
    const QString hi = QStringLiteral(
        R"({"cmd":"CHAT_TEXT","des_uin":0,"text":[{"type":"text","text":"hi","font_size":"13",)"
        R"("color":"0x000000","font_name":"宋体","bBold":false,"bTilt":false,"bUnderLine":false}],)"
        R"("bSecret":false})");
    const QString gif = QStringLiteral("http://h/emo/1.swf");
    struct Case {
        const char* what;
        uint32_t target;
        bool ticked;
        QString input;
        bool isEmotion;
        std::vector<QString> sent; // exact JSON, or a piece that must appear
        int ownLines;
        QString refusal;
        QString inputAfter;
    };
    // The blank check covers ordinary spaces: three of them are refused and the field is emptied,
    // while a single tab or U+3000 counts as text and is sent. A line to oneself is refused for
    // text and emotions alike. An emotion, sent or refused, leaves the typed text in the field.
    const std::vector<Case> cases = {
        {"everyone, text", 0, false, "hi", false, {hi}, 1, "", ""},
        {"spaces only", 0, false, "   ", false, {}, 0, "不能发送空消息", ""},
        {"a tab is content", 0, false, "\t", false, {R"("text":"\t")"}, 1, "", ""},
        {"U+3000 is content", 0, false, "　", false, {R"("text":"　")"}, 1, "", ""},
        {"to self, text", kOwn, false, "hi", false, {}, 0, "不能向自己发送讯息", ""},
        {"to self, emotion", kOwn, false, "hi", true, {}, 0, "不能向自己发送讯息", "hi"},
        {"emotion, empty input", 0, false, "", true,
         {R"({"cmd":"CHAT_TEXT","des_uin":0,"text":[{"type":"image","image":"http://h/emo/1.swf"}],"bSecret":false})"},
         1, "", ""},
        {"emotion, text kept", 0, false, "hi", true, {R"("type":"image")"}, 1, "", "hi"},
        {"everyone, box ticked", 0, true, "hi", false, {R"("des_uin":0)", R"("bSecret":false})"},
         1, "", ""},
        {"user 7, private", 7, true, "hi", false, {R"("des_uin":7,)", R"("bSecret":true})"}, 1,
         "", ""},
        {"a large number", 3000000000U, false, "hi", false, {R"("des_uin":3000000000,)"}, 1, "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        select(c.target);
        // A number that is not in the user list would be ignored, and the row would then test the
        // previous target.
        ASSERT_EQ(bar->selectUser(), c.target);
        bar->privateCheck()->setChecked(c.ticked);
        type(c.input);
        if (c.isEmotion)
            emotion(gif);
        else
            bar->sendChatClick();
        const auto texts = chatTexts();
        ASSERT_EQ(texts.size(), c.sent.empty() ? 0u : 1u);
        // A piece of 40 characters or more has to equal the whole message; a shorter one may be
        // found inside it. So a full expected JSON cannot pass as part of a longer message.
        for (const QString& piece : c.sent)
            EXPECT_TRUE(texts[0] == piece || (piece.size() < 40 && texts[0].contains(piece)))
                << texts[0].toStdString();
        EXPECT_EQ(int(own.size()), c.ownLines);
        EXPECT_EQ(refusals, c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
        EXPECT_EQ(bar->sendTextInput()->text(), c.inputAfter);
        // The flag keeps its last value when no own line is published, so it is read only where
        // one is expected.
        if (c.ownLines == 1) {
            EXPECT_TRUE(sentBeforeOwnLine);
        }
    }
    // The last private line to user 7: from "你" to the nick, the target's stamp only.
    reset();
    select(7);
    bar->privateCheck()->setChecked(true);
    type("hi");
    bar->sendChatClick();
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].from, "你");
    EXPECT_EQ(own[0].to, "小七");
    EXPECT_TRUE(own[0].secret);
    EXPECT_EQ(own[0].desStamp, "http://h/stamp7.png");
    // Everyone: public whatever the box shows.
    reset();
    select(0);
    type("hi");
    bar->sendChatClick();
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].to, "所有人");
    EXPECT_FALSE(own[0].secret);
    EXPECT_EQ(own[0].desStamp, "");
}

TEST_F(SendChatLayoutTest, AUserWhoLeftIsStillSentToWithoutAnOwnLine) {
    select(7);
    chat.userList().removeAll();
    // After removeAll() the lookup still returns an entry, but one whose number is 0. The send
    // below has to run in that case.
    ASSERT_EQ(chat.getuserInfo(7)->_uin.get(), 0u);
    type("hi");
    bar->sendChatClick();
    ASSERT_EQ(chatTexts().size(), 1u);
    EXPECT_TRUE(chatTexts()[0].contains(R"("des_uin":7,)"));
    EXPECT_TRUE(own.empty());
    EXPECT_EQ(bar->sendTextInput()->text(), "");
    // Still selectable: the row stays.
    select(0);
    select(7);
    EXPECT_EQ(bar->selectUser(), 7u);
}

TEST_F(SendChatLayoutTest, FollowsTheSelectedUser) {
    select(7);
    EXPECT_EQ(wheelRows(*bar->toPeopleList()), (QStringList{"所有人", "自己(42)", "小七(7)"}));
    EXPECT_EQ(bar->toPeopleString(), "小七");
    EXPECT_EQ(bar->toPeopleIndex(), 2);
    EXPECT_EQ(bar->toPeopleList()->selectedIndex(), 2);
    EXPECT_EQ(chat.chatFormat()._selectUser.get(), 7u);
    EXPECT_EQ(chat.chatFormat()._selectNick.get(), "小七");
    select(7);
    EXPECT_EQ(bar->selectUserList().size(), 3u);
    select(kOwn);
    EXPECT_EQ(bar->toPeopleIndex(), 1);
    EXPECT_EQ(bar->toPeopleString(), "自己");
    // 999 is not among the delivered users, so the target stays on the own row and no row is
    // added.
    select(999);
    EXPECT_EQ(bar->toPeopleIndex(), 1);
    EXPECT_EQ(bar->selectUserList().size(), 3u);
    // A later change of nick is not followed.
    chat.getuserInfo(7)->_nick = QStringLiteral("新名字");
    // The row keeps the nick it got when it was added, so the button still shows the old one.
    select(7);
    EXPECT_EQ(bar->toPeopleString(), "小七");
}

TEST_F(SendChatLayoutTest, WheelsPublishOnlyTheUsersChoice) {
    select(7);
    selected.clear();
    bar->toPeopleList()->setSelectedIndex(0);
    bar->fontSizeList_()->setSelectedIndex(2);
    bar->fontColorList_()->setSelectedIndex(3);
    EXPECT_TRUE(selected.empty());
    // The size wheel now stands on index 2, which is size 8, yet the chat format keeps the
    // default.
    EXPECT_EQ(chat.chatFormat()._fontSize.get(), 13u);

    // A tap on a wheel row.
    bar->toPeople()->openDropDown();
    SpinnerList& wheel = *bar->toPeopleList();
    // A real click needs the row inside the viewport. The wheel is then put on row 1, so that the
    // click on row 2 is a change of choice.
    wheel.scrollToItem(wheel.item(2));
    wheel.setSelectedIndex(1);
    QTest::qWait(1);
    const QRect r = wheel.visualItemRect(wheel.item(2));
    QTest::mouseClick(wheel.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(selected, (std::vector<quint32>{7}));
    EXPECT_EQ(bar->toPeopleIndex(), 2);
    EXPECT_EQ(bar->selectUser(), 7u);
    EXPECT_FALSE(bar->toPeople()->isDropDownOpen());

    bar->fontColorList_changeHandler(1);
    EXPECT_EQ(chat.chatFormat()._fontColor.get(), "0x00003f");
    bar->fontSizeList_changeHandler(0);
    EXPECT_EQ(chat.chatFormat()._fontSize.get(), 6u);
    EXPECT_EQ(bar->fontSizeString(), "字号:6");
}

TEST_F(SendChatLayoutTest, MoreBarOpensAndCloses) {
    QWidget* more = bar->moreBarContainer();
    bar->more_clickHandler();
    // The bar itself is not shown in this test, so isVisible() may be false for an opened
    // container; isHidden() tells whether it was hidden explicitly.
    EXPECT_TRUE(more->isVisible() || !more->isHidden());
    EXPECT_FALSE(more->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_TRUE(bar->rotationTween());
    EXPECT_EQ(bar->rotationTween()->endValue().toDouble(), 135.0);
    EXPECT_EQ(bar->rotationTween()->duration(), 500);
    EXPECT_EQ(bar->fadeTween()->endValue().toDouble(), 1.0);
    EXPECT_EQ(bar->fadeTween()->duration(), 200);
    // Jumping to the end time finishes an animation at once, so the test neither waits nor depends
    // on the clock.
    bar->rotationTween()->setCurrentTime(500);
    bar->fadeTween()->setCurrentTime(200);
    EXPECT_EQ(bar->rotaionMoreBtn()->rotation(), 135.0);
    EXPECT_EQ(bar->moreBarAlpha(), 1.0);

    bar->more_clickHandler();
    // Closing cuts off mouse input at once, while the container stays shown until the fade has run
    // out.
    EXPECT_TRUE(more->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(more->isHidden()) << "hidden when the fade ends";
    bar->rotationTween()->setCurrentTime(500);
    bar->fadeTween()->setCurrentTime(200);
    EXPECT_TRUE(more->isHidden());
    EXPECT_EQ(bar->rotaionMoreBtn()->rotation(), 0.0);

    // A third tap during a fade-out: the old fade's hide never runs.
    bar->more_clickHandler();
    bar->more_clickHandler();
    // A guarded pointer, since the old fade may be deleted when the third tap replaces it. Deleted
    // or stopped, it cannot reach its end and hide the container that was just reopened.
    QPointer<QPropertyAnimation> fadeOut = bar->fadeTween();
    bar->more_clickHandler();
    EXPECT_TRUE(fadeOut.isNull() || fadeOut->state() == QAbstractAnimation::Stopped);
    bar->fadeTween()->setCurrentTime(200);
    EXPECT_FALSE(more->isHidden());
    EXPECT_TRUE(bar->isMoreBarOpen());
}

TEST_F(SendChatLayoutTest, ReleaseStopsListeningAndEmptiesTheLists) {
    // Sets a filter first, so that finding none after release() proves that it was removed.
    chat.userList().setFilter([](const SortListUserInfo&) { return true; });
    bar->release();
    select(7);
    emotion("http://h/a.png");
    EXPECT_TRUE(chatTexts().empty());
    EXPECT_EQ(bar->selectUser(), 0u);
    EXPECT_TRUE(bar->selectUserList().empty());
    EXPECT_FALSE(chat.userList().hasFilter());
    EXPECT_EQ(chat.userList().length(), 0);
}

TEST_F(SendChatLayoutTest, Screens) {
    FakeTime time{localMs(20, 15, 3)};
    for (const QSize size : {QSize(980, 640), QSize(800, 480)}) {
        const QString suffix = size.width() == 800 ? "_800x480" : "";
        ChatFrame frame(nullptr, 1.0, &chat);
        frame.resize(size.width() * 45 / 100, size.height());
        frame.show();
        drain(time, 3);
        for (const char* line : {"大家好，今晚唱什么？", "来一首《月亮代表我的心》吧"}) {
            ChatMsgEvent e(ChatMsgEvent::CHATMSG_EVENT,
                           ChatMessage{ChatSegment::makeText("text", QString::fromUtf8(line),
                                                             "0x1e6fa8", "宋体", "13")},
                           "你", "所有人");
            ChatMsgEvent::chatMsgDispatcher().dispatchEvent(e);
            drain(time, 2);
        }
        auto* input = frame.inputBar();
        input->sendTextInput()->setText(QStringLiteral("大家晚上好！"));
        QTest::qWait(5);
        testing_support::saveScreenshot(&frame, "input_bar_closed" + suffix);
        input->more_clickHandler();
        input->rotationTween()->setCurrentTime(500);
        input->fadeTween()->setCurrentTime(200);
        testing_support::saveScreenshot(&frame, "input_bar_open" + suffix);
        input->toPeople()->openDropDown();
        QTest::qWait(5);
        // The drop-down is a window of its own and would be missing from a picture of the frame,
        // so it is captured directly.
        testing_support::saveScreenshot(input->toPeople()->dropDown(), "input_target_wheel" + suffix);
        input->toPeople()->closeDropDown();
        input->fontSize()->openDropDown();
        QTest::qWait(5);
        testing_support::saveScreenshot(input->fontSize()->dropDown(), "input_size_wheel" + suffix);
        input->fontSize()->closeDropDown();
        input->fontColor()->openDropDown();
        QTest::qWait(5);
        testing_support::saveScreenshot(input->fontColor()->dropDown(), "input_colour_wheel" + suffix);
        input->fontColor()->closeDropDown();
        // The emotion pop-over's shots are taken with the picker's own tests.
    }
}

} // namespace
