/*
 * Drives a real list widget with a fake clock and a fake picture server, and checks how paragraphs
 * travel from a waiting queue to visible rows. A paragraph leaves the queue when the clock moves
 * by one pop span and becomes a row on the next turn of the event loop, so the tests advance time
 * and then process events before they look at rows. The same fixture covers the row and queue
 * caps, the release of GIFs, scrolling, and pictures that arrive late.
 */
#include "ChatViewRig.h"

#include "fixtures/Screenshot.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextImageFormat>
#include <QTest>

using namespace chatview;

namespace {

class ChatListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed small height matters to the scroll tests, which need 30 short notices to
        // overflow the viewport.
        list.resize(360, 200);
        list.show();
        QCoreApplication::processEvents();
    }
    // Also runs after a test that has already released the list, so release() must stand a second
    // call.
    void TearDown() override { list.release(); }

    static ChatParagraph notice(const QString& text) {
        return ChatMsgConvertUtil::getPE(ChatMsgConvertUtil::getWaring(text));
    }
    // The caller keeps a shared handle, so it can still ask hasPlayer() after the list has dropped
    // the row.
    std::shared_ptr<GIFVisualElement> loadingGif() {
        auto gif = std::make_shared<GIFVisualElement>();
        gif->setUrl(pictures.url("/e.gif"));
        gif->load();
        return gif;
    }
    // A notice followed by an animated GIF.
    static ChatParagraph noticeWith(const QString& text, std::shared_ptr<GIFVisualElement> gif) {
        ChatMessage line = ChatMsgConvertUtil::getWaring(text);
        ChatSegment image;
        image.type = "image";
        image.image = std::move(gif);
        line.push_back(image);
        return ChatMsgConvertUtil::getPE(line);
    }
    // Both halves are needed: the clock step takes one paragraph off the queue, and the event loop
    // then appends its row.
    void tick() {
        time.advance(ChatList::POP_SPAN);
        QCoreApplication::processEvents();
    }
    // The newest row lies wholly inside the list.
    bool newestVisible() {
        // Needs at least one row. The rectangle is in viewport coordinates, so a row scrolled off
        // above has a negative top.
        const QRect r = list.visualRect(list.model()->index(list.rowCount() - 1, 0));
        return r.top() >= 0 && r.bottom() <= list.viewport()->height();
    }

    // Members are destroyed in reverse order, so the list goes before the server and the clock it
    // depends on. Noon gives the "(12:00:00)" that row texts are compared with.
    FakeTime time{localMs(12, 0, 0)};
    PictureServer pictures;
    ChatList list;
};

// The other tests count with these constants and would follow a changed value, so the numbers
// themselves are pinned here.
TEST_F(ChatListTest, ProductionConstants) {
    EXPECT_EQ(ChatList::MAX_LINE, 100);
    EXPECT_EQ(ChatList::MAX_HEIGHT, 400);
    EXPECT_EQ(ChatLineDocument::MAX_HEIGHT, 400);
    EXPECT_EQ(ChatList::POP_SPAN, 20);
    EXPECT_EQ(ChatList::MAX_QUEUE, 500);
}

TEST_F(ChatListTest, ParagraphsAreShownOnePerTickInOrder) {
    for (int i = 0; i < 5; ++i)
        list.addListItem(notice(QString::number(i)));
    // Events alone must move nothing, as the clock has not advanced yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.queueLength(), 5);
    for (int i = 0; i < 5; ++i) {
        // With i = 2 the queue falls from 3 to 2 at once, while the list still has 2 rows until
        // events are processed.
        time.advance(ChatList::POP_SPAN);
        EXPECT_EQ(list.queueLength(), 4 - i);
        EXPECT_EQ(list.rowCount(), i); // appended on the next turn of the event loop
        QCoreApplication::processEvents();
        ASSERT_EQ(list.rowCount(), i + 1);
        EXPECT_EQ(readable(list, i), "(12:00:00)【系统消息:" + QString::number(i) + "】");
    }
    // The timer rests while there is nothing to compose, and wakes for the next paragraph.
    tick();
    EXPECT_FALSE(list.isTimerActive());
    list.addListItem(notice("again"));
    EXPECT_TRUE(list.isTimerActive());
    tick();
    EXPECT_EQ(list.rowCount(), 6);
}

TEST_F(ChatListTest, TheCapDropsTheOldestRowAndReleasesItsGifs) {
    auto gif = loadingGif();
    list.addListItem(noticeWith("first", gif));
    // With "first" this queues 101 paragraphs, one above the row cap. After 100 ticks the list is
    // exactly full and "100" still waits; the next tick adds it and pushes out "first", which
    // leaves "1" on top.
    for (int i = 1; i <= ChatList::MAX_LINE; ++i)
        list.addListItem(notice(QString::number(i)));
    for (int i = 0; i < ChatList::MAX_LINE; ++i)
        tick();
    ASSERT_EQ(list.rowCount(), ChatList::MAX_LINE);
    EXPECT_TRUE(gif->hasPlayer());
    // A weak pointer does not keep the graphic alive, so expired() shows that its last owner let
    // go.
    std::weak_ptr<ChatLineGraphic> oldest = list.itemAt(0)->spriteVisualElement;
    tick();
    EXPECT_EQ(list.rowCount(), ChatList::MAX_LINE);
    EXPECT_FALSE(gif->hasPlayer());
    EXPECT_TRUE(oldest.expired());
    EXPECT_EQ(readable(list, 0), "(12:00:00)【系统消息:1】");
}

TEST_F(ChatListTest, TheQueueKeepsTheNewestParagraphs) {
    auto gif = loadingGif();
    list.addListItem(noticeWith("dropped", gif));
    // The 501st paragraph exceeds the cap before any tick, so the oldest is dropped without ever
    // being a row, and its GIF must still lose its player.
    for (int i = 0; i < ChatList::MAX_QUEUE; ++i)
        list.addListItem(notice(QString::number(i)));
    EXPECT_EQ(list.queueLength(), ChatList::MAX_QUEUE);
    EXPECT_FALSE(gif->hasPlayer());
    tick();
    EXPECT_EQ(readable(list, 0), "(12:00:00)【系统消息:0】");
}

TEST_F(ChatListTest, FollowsTheNewestRowOnceTheContentIsHigherThanTheList) {
    for (int i = 0; i < 30; ++i) {
        list.addListItem(notice("line " + QString::number(i)));
        tick();
        if (list.contentHeight() <= list.viewport()->height())
            EXPECT_EQ(list.verticalScrollBar()->value(), 0) << i;
        else
            EXPECT_TRUE(newestVisible()) << i;
    }
    EXPECT_GT(list.verticalScrollBar()->value(), 0);
}

TEST_F(ChatListTest, ATapSelectsNothingAndHoldsOnlyTheNextScroll) {
    for (int i = 0; i < 30; ++i) {
        list.addListItem(notice("line " + QString::number(i)));
        tick();
    }
    // From the top, following the newest row would change the value, so a value that stays 0
    // proves the hold.
    list.verticalScrollBar()->setValue(0);
    const QPoint at = list.visualRect(list.model()->index(0, 0)).center();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list.pressedRow(), 0);
    EXPECT_EQ(list.selectedIndex(), -1);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list.pressedRow(), -1);
    EXPECT_EQ(list.selectedIndex(), -1);
    // The tap is used up by this one paragraph; the next scrolls past both.
    list.addListItem(notice("held"));
    tick();
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
    list.addListItem(notice("follows"));
    tick();
    EXPECT_TRUE(newestVisible());
}

TEST_F(ChatListTest, AStampThatArrivesLaterGrowsItsRow) {
    const QString stamp = pictures.url("/tall.png");
    pictures.http.route("/tall.png", [] {
        // The reply is held back so that the row is first made without the picture. The lambda is
        // called on the spot, so route() gets a finished reply.
        auto r = FakeHttpServer::Reply::bytes(stampPng(20, 60), "image/png");
        r.hold = true;
        return r;
    }());
    for (int i = 0; i < 12; ++i)
        list.addListItem(notice("line " + QString::number(i)));
    ChatMessage line = ChatMsgConvertUtil::getWaring("stamp");
    ChatSegment seal;
    seal.type = "sealimage";
    seal.image = stamp;
    line.insert(line.begin() + 1, seal);
    list.addListItem(ChatMsgConvertUtil::getPE(line));
    for (int i = 0; i < 13; ++i)
        tick();
    ASSERT_EQ(list.rowCount(), 13);
    const int before = list.itemAt(12)->height;
    ASSERT_TRUE(pictures.http.waitForRequests(1));
    pictures.http.releaseHeld();
    ASSERT_TRUE(pictures.http.waitFor([&] { return list.itemAt(12)->height > before; }));
    EXPECT_GE(list.itemAt(12)->height, 60);
    QCoreApplication::processEvents();
    EXPECT_TRUE(newestVisible());

    // A picture the loader already holds is measured before the row is made.
    list.addListItem(ChatMsgConvertUtil::getPE(line));
    tick();
    EXPECT_GE(list.itemAt(13)->height, 60);
    EXPECT_TRUE(newestVisible());
}

TEST_F(ChatListTest, PictureBoxesAreBoundedToTheLine) {
    struct Case {
        double width, height;
        int boxWidth, lineHeight;
    };
    // Width is cut to the document's 300 and height to 400, each on its own without keeping
    // proportions; 40 by 30 fits and stays unchanged.
    const Case cases[] = {{1e9, 20, 300, 20}, {20, 5000, 20, 400}, {40, 30, 40, 30}};
    for (const Case& c : cases) {
        ChatSegment s;
        s.type = "image";
        s.image = std::make_shared<const QImage>(10, 10, QImage::Format_ARGB32);
        s.width = c.width;
        s.height = c.height;
        ChatLineDocument doc(ChatMsgConvertUtil::getPE({s}), 300);
        EXPECT_EQ(doc.height(), c.lineHeight) << c.width << "x" << c.height;
        const QTextImageFormat f = doc.begin().begin().fragment().charFormat().toImageFormat();
        EXPECT_EQ(int(f.width()), c.boxWidth);
    }
}

TEST_F(ChatListTest, AGifFrameRedrawsItsRow) {
    auto gif = loadingGif();
    list.addListItem(noticeWith("gif", gif));
    tick();
    ASSERT_EQ(list.rowCount(), 1);
    ASSERT_TRUE(pictures.http.waitFor([&] { return gif->isShowing(); }));
    QSignalSpy frames(list.itemAt(0)->spriteVisualElement.get(), &ChatLineGraphic::frameChanged);
    EXPECT_TRUE(pictures.http.waitFor([&] { return frames.count() > 0; }, 2000));
}

TEST_F(ChatListTest, TextForm) {
    ChatMessage line{ChatSegment::makeText("text", ChatMsgConvertUtil::GetCurrentTime()),
                     ChatSegment::makeText("linkState", "[A]")};
    ChatSegment seal;
    seal.type = "sealimage";
    seal.image = pictures.url("/s.png");
    line.push_back(seal);
    list.addListItem(ChatMsgConvertUtil::getPE(line));
    tick();
    // The time and the stamp appear in this form, while the link "[A]" leaves no trace.
    EXPECT_EQ(list.itemAt(0)->content,
              "<span>(12:00:00)<span/><img src='" + pictures.url("/s.png") + "' />");
}

TEST_F(ChatListTest, ReleaseStopsEverything) {
    auto gif = loadingGif();
    list.addListItem(noticeWith("gif", gif));
    list.addListItem(notice("b"));
    list.addListItem(notice("queued"));
    // Two ticks leave two rows and one waiting paragraph, so release() has to deal with both.
    tick();
    tick();
    ASSERT_EQ(list.rowCount(), 2);
    list.release();
    EXPECT_FALSE(list.isTimerActive());
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(gif->hasPlayer());
    list.addListItem(notice("late"));
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(list.rowCount(), 0);
}

} // namespace
