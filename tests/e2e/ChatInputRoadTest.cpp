// The chat input bar against a whole stand-in, through the app's own screens: a typed line and a
// tapped emotion each go to the room server and show once (the server's relay of the own line
// is not shown again), and the chosen size and colour carry over into the next room.
#include "StandinRoad.h"
#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/ChatFormatInfo.h"
#include "chat/model/MyInfo.h"
#include "component/ChatLineDocument.h"
#include "component/ChatList.h"
#include "component/CustomCalloutButton.h"
#include "component/GIFVisualElement.h"
#include "fixtures/FakeNativeService.h"
#include "fixtures/FakeRoomServer.h"
#include "fixtures/Screenshot.h"
#include "fixtures/TestStage.h"
#include "item/EmotionImageItem.h"
#include "model/ListItem.h"
#include "native/ServiceExtension.h"
#include "platform/core/Hosts.h"
#include "platform/store/LocalStore.h"
#include "platform/store/MemorySecretStore.h"
#include "platform/store/SecretStore.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/SpinnerList.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"
#include "standin/Standin.h"
#include "standin/driver/Driver.h"
#include "ui/ChatFrame.h"
#include "ui/EmotionInnerPanel.h"
#include "ui/EmotionPanel.h"
#include "ui/HallDirectory.h"
#include "ui/SendChatLayout.h"
#include "utils/ChatParagraph.h"
#include "utils/FileHelper.h"
#include "utils/HallContext.h"
#include "views/Screens.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The own line's text as the chat list shows it, pictures as "[img]" (shown) or "[ ]" (not yet).
QString readable(const ListItem* item) {
    if (!item || !item->spriteVisualElement)
        return {};
    QString out;
    for (const ChatParagraphItem& part : item->spriteVisualElement->document().paragraph().items) {
        if (const auto* s = std::get_if<ChatSpan>(&part))
            out += s->text;
        else if (const auto* l = std::get_if<ChatLink>(&part))
            out += l->span.text;
        else if (const auto* p = std::get_if<ChatPicture>(&part))
            out +=
                p->gif() && p->gif()->isShowing() ? QStringLiteral("[img]") : QStringLiteral("[ ]");
    }
    return out;
}

class ChatInputRoad : public StandinRoad {
protected:
    ChatInputRoad()
        : StandinRoad([] { return std::make_unique<FakeNativeContext>(); }) {
        // The server's copy of every own chat line.
        chat().listen<ktv_ChatEvent>(ktv_ChatEvent::CHATTEXT, &probe, [this](ktv_ChatEvent& e) {
            if (toU32(e.param, "srcuin") == chat().myInfo()._Uin.get())
                relays.push_back(json::field(e.param, "textObj"));
        });
    }
    ~ChatInputRoad() override { chat().removeOwner(&probe); }

    // Through the hall into the room, as a new guest the first time and a stored one after.
    [[nodiscard]] bool enterRoom(quint32 room) {
        if (!d.waitUntil([&] { return active() == ScreenId::Hall; }) ||
            !d.waitForRoomTiles(standin::Directory::kPageSize) || !d.tapRoom(room) ||
            !d.waitUntil(
                [&] { return active() == ScreenId::RoomEntry || active() == ScreenId::Room; }))
            return false;
        // A new guest: the form, once it proposes a nick.
        if (active() == ScreenId::RoomEntry) {
            auto* nick = qobject_cast<QLineEdit*>(d.waitFor(QStringLiteral("userName"), 0, 3000));
            if (nick && d.waitUntil([&] { return !nick->text().isEmpty(); }))
                d.tap(QStringLiteral("enterButton"));
        }
        return d.waitUntil([&] { return active() == ScreenId::Room; }) &&
               d.waitFor(QStringLiteral("sendTextInput"));
    }
    bool leaveRoom() {
        return KeyRouter::instance().dispatchBack() && d.tap(QStringLiteral("confirmButton")) &&
               d.waitUntil([&] { return active() == ScreenId::Hall; });
    }
    [[nodiscard]] ChatFrame* chatFrame() const {
        return static_cast<ChatFrame*>(d.find(QStringLiteral("ChatFrame")));
    }
    // Rows of the chat list that contain the text.
    [[nodiscard]] QStringList rowsWith(const QString& text) const {
        QStringList out;
        const ChatList* list = chatFrame() ? chatFrame()->list() : nullptr;
        for (int i = 0; list && i < list->rowCount(); ++i)
            if (const QString row = readable(list->itemAt(i)); row.contains(text))
                out << row;
        return out;
    }
    // A tap on a wheel's row, as a finger does it.
    static void tapRow(SpinnerList& wheel, int row) {
        wheel.scrollToItem(wheel.item(row), QAbstractItemView::PositionAtCenter);
        QTest::qWait(1);
        QTest::mouseClick(wheel.viewport(), Qt::LeftButton, {},
                          wheel.visualItemRect(wheel.item(row)).center());
    }
    void shot(const QString& name, QWidget* popOver = nullptr) {
        QCoreApplication::processEvents();
        QPixmap screen = stageWidget->grab();
        if (popOver) {
            // A pop-over is a window of its own: drawn over the stage where it shows.
            QPainter(&screen).drawPixmap(stageWidget->mapFromGlobal(popOver->mapToGlobal(QPoint())),
                                         popOver->grab());
        }
        ASSERT_TRUE(screen.save(testing_support::screensDir() + QLatin1Char('/') + name +
                                QStringLiteral(".png")));
    }

    QObject probe;
    std::vector<Json> relays;
};

TEST_F(ChatInputRoad, ALineAndAnEmotionShowOnceAndTheSizeAndColourCarryOver) {
    ASSERT_TRUE(start("127.0.0.121", false)) << backend.error().toStdString();
    ASSERT_TRUE(enterRoom(100001)) << names();

    // A typed line: the own line at once, and the server's copy of it not shown again.
    const QString line = QStringLiteral("大家好，我先来一首！");
    ASSERT_TRUE(d.type(QStringLiteral("sendTextInput"), line));
    ASSERT_TRUE(d.tap(QStringLiteral("sendButton")));
    ASSERT_TRUE(d.waitUntil([&] { return rowsWith(line).size() == 1; }));
    EXPECT_TRUE(rowsWith(line)[0].contains(QStringLiteral("你")));
    EXPECT_TRUE(rowsWith(line)[0].contains(QStringLiteral("所有人")));
    ASSERT_TRUE(d.waitUntil([&] { return relays.size() == 1; }));
    EXPECT_EQ(toText(relays[0][0], "text"), line);
    fixtures::spin(300);
    EXPECT_EQ(rowsWith(line).size(), 1);
    EXPECT_TRUE(
        qobject_cast<QLineEdit*>(d.find(QStringLiteral("sendTextInput")))->text().isEmpty());

    // A tapped emotion: the 24 pictures come from the stand-in, the line shows it once.
    ASSERT_TRUE(d.tap(QStringLiteral("emotionSelect")));
    ASSERT_TRUE(d.waitUntil([&] {
        const QList<QWidget*> items = d.findAll(QStringLiteral("EmotionImageItem"));
        return items.size() == 24 && std::all_of(items.begin(), items.end(), [](QWidget* w) {
                   return static_cast<EmotionImageItem*>(w)->hasPicture();
               });
    })) << d.findAll(QStringLiteral("EmotionImageItem")).size();
    auto* item = static_cast<EmotionImageItem*>(d.find(QStringLiteral("EmotionImageItem"), 2));
    const QString address = item->url();
    QWidget* popOver = item->window();
    // The bar is at the foot of the screen: the pop-over opens above it.
    EXPECT_LE(popOver->geometry().bottom(), stageWidget->geometry().bottom());
    shot(QStringLiteral("emotion_road_01_picker"), popOver);
    ASSERT_TRUE(d.tap(QStringLiteral("EmotionImageItem"), 2));
    ASSERT_TRUE(d.waitUntil([&] { return relays.size() == 2; }));
    EXPECT_EQ(toText(relays[1][0], "type"), QStringLiteral("image"));
    EXPECT_EQ(toText(relays[1][0], "image"), address);
    ASSERT_TRUE(d.waitUntil([&] { return rowsWith(QStringLiteral("[img]")).size() == 1; }))
        << rowsWith(QStringLiteral("你")).join(QLatin1Char(QChar::LineFeed)).toStdString();
    fixtures::spin(300);
    EXPECT_EQ(rowsWith(QStringLiteral("[img]")).size(), 1);
    EXPECT_EQ(rowsWith(QStringLiteral("[ ]")).size(), 0);
    auto* bar = chatFrame()->inputBar();
    bar->emotionSelect()->closeDropDown();
    shot(QStringLiteral("emotion_road_02_sent"));

    // Size 20 and a colour, chosen on the wheels of the more bar.
    ASSERT_TRUE(d.tap(QStringLiteral("rotaionMoreBtn")));
    ASSERT_TRUE(d.tap(QStringLiteral("fontSize")));
    auto* sizes = qobject_cast<SpinnerList*>(d.waitFor(QStringLiteral("fontSizeList")));
    ASSERT_TRUE(sizes);
    tapRow(*sizes, 14);
    ASSERT_TRUE(d.tap(QStringLiteral("fontColor")));
    auto* colours = qobject_cast<SpinnerList*>(d.waitFor(QStringLiteral("fontColorList")));
    ASSERT_TRUE(colours);
    const int violet = SendChatLayout::getColors().indexOf(QStringLiteral("0x7f00ff"));
    tapRow(*colours, violet);
    EXPECT_EQ(bar->fontSizeString(), QStringLiteral("字号:20"));
    EXPECT_EQ(bar->fontColorString(), QStringLiteral("0x7f00ff"));

    // Out, and into another room: the new bar starts on them, and the line carries them.
    ASSERT_TRUE(leaveRoom());
    ASSERT_TRUE(enterRoom(100002)) << d.visibleNames().join(QLatin1Char(' ')).toStdString();
    bar = chatFrame()->inputBar();
    EXPECT_EQ(bar->fontSizeString(), QStringLiteral("字号:20"));
    EXPECT_EQ(bar->fontSizeIndex(), 14);
    EXPECT_EQ(bar->fontColorString(), QStringLiteral("0x7f00ff"));
    EXPECT_EQ(bar->fontColorIndex(), violet);
    EXPECT_EQ(bar->toPeopleString(), QStringLiteral("所有人"));
    relays.clear();
    const QString next = QStringLiteral("换个房间继续聊");
    ASSERT_TRUE(d.type(QStringLiteral("sendTextInput"), next));
    ASSERT_TRUE(d.tap(QStringLiteral("sendButton")));
    ASSERT_TRUE(d.waitUntil([&] { return relays.size() == 1; }));
    EXPECT_EQ(toText(relays[0][0], "font_size"), QStringLiteral("20"));
    EXPECT_EQ(toText(relays[0][0], "color"), QStringLiteral("0x7f00ff"));
    ASSERT_TRUE(d.waitUntil([&] { return rowsWith(next).size() == 1; }));
    fixtures::spin(300);
    EXPECT_EQ(rowsWith(next).size(), 1);
    shot(QStringLiteral("emotion_road_03_next_room"));
    ASSERT_TRUE(leaveRoom());

    // The small screen: the picker over the bar, its pictures already held.
    openStage({800, 480});
    ASSERT_TRUE(enterRoom(100003)) << names();
    ASSERT_TRUE(d.tap(QStringLiteral("emotionSelect")));
    ASSERT_TRUE(d.waitUntil([&] {
        const QList<QWidget*> items = d.findAll(QStringLiteral("EmotionImageItem"));
        return items.size() == 24 && std::all_of(items.begin(), items.end(), [](QWidget* w) {
                   return static_cast<EmotionImageItem*>(w)->hasPicture();
               });
    }));
    popOver = d.find(QStringLiteral("EmotionImageItem"))->window();
    EXPECT_LE(popOver->geometry().bottom(), stageWidget->geometry().bottom());
    EXPECT_GE(popOver->geometry().top(), stageWidget->geometry().top());
    shot(QStringLiteral("emotion_road_04_picker_800x480"), popOver);
    chatFrame()->inputBar()->emotionSelect()->closeDropDown();
    ASSERT_TRUE(leaveRoom());
}

} // namespace
