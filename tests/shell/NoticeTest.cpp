// The notice centre: queue, notice panel, answers and the upgrade badge.
#include "ShellFixture.h"

#include "chat/ktv_Chat.h"
#include "chat/model/UpdateInfo.h"
#include "event/NotifyPanelEvent.h"
#include "event/PanelEvent.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/Screenshot.h"
#include "panel/NotifyPanel.h"
#include "panel/UpgradePanel.h"
#include "views/LorimoView.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Adds notice helpers to ShellTest. Under start() the StubHall is active and answers
// RECEIVE_NOTIFY_EVENT with SHOW_NOTIFY_EVENT, so a panel is up as soon as the record has been
// emitted. After holdNotices() nothing answers, so notices gather in the queue until the test
// calls show().
class NoticeTest : public ShellTest {
protected:
    // A screen that does not let notices show.
    void holdNotices() {
        // Popping the hall matters as much as pushing the login screen:
        // StubHall::removedFromStage() drops its RECEIVE_NOTIFY_EVENT listener, and the StubScreen
        // that replaces it has none.
        lorimo->navigator().popAll();
        lorimo->navigator().pushView(ScreenId::Login);
    }
    static void show() {
        NotifyEvent e(NotifyEvent::SHOW_NOTIFY_EVENT);
        NotifyEvent::dispatcher().dispatchEvent(e);
    }
    // Needs an open panel: a failed EXPECT_TRUE does not stop the test, and the pointer is
    // dereferenced next. Checks for a missing panel ask lorimo->notifyPanel() directly.
    NotifyPanel& panel() {
        NotifyPanel* p = lorimo->notifyPanel();
        EXPECT_TRUE(p);
        return *p;
    }
    // Both values go in raw, so a quote or backslash in content would break the JSON. The
    // two-argument arg() replaces both markers in one pass, which keeps a "%2" inside tag from
    // being filled in as well. The fixed time is why the panel texts of these notices start with
    // "10:00\n".
    void broadcast(const QString& content, const char* tag = "broadcast") {
        fake().emitStatus(ServiceExtension::EVENT_BROADCAST,
                          QStringLiteral(R"({"cmd":"BROADCAST_MESSAGE","tag":"%1","content":"%2",)"
                                         R"("time":"10:00"})")
                              .arg(QString::fromUtf8(tag), content));
    }
    // Counts from the start of the test, or from the last fake().clearCalls().
    int cleanNotifies() const { return static_cast<int>(fake().callsOf("cleanNotify").size()); }
};

TEST_F(NoticeTest, EachKindOfNoticeHasItsTitleTextAndButtons) {
    struct Case {
        const char* channel;
        const char* record;
        const char* title;
        const char* text;
        const char* yes;
        const char* no;
    };
    // The text is the time, a newline, then the body. For a version record the body is the version
    // line followed by upgrade_content with "|" turned into a newline, so "a|b" becomes "a\nb". An
    // empty "no" label marks a one-button alert, which bAlert() must agree with. The newlines stay
    // even when the fields around them are absent.
    const Case cases[] = {
        {"broadcast_event",
         R"({"cmd":"BROADCAST_MESSAGE","tag":"broadcast","content":"今晚八点","time":"20:00"})",
         "广播消息", "20:00\n今晚八点", "好的", ""},
        {"broadcast_event",
         R"({"cmd":"BROADCAST_MESSAGE","tag":"room_recommend","content":"好房间","roomid":"88",)"
         R"("time":"t"})",
         "房间推荐", "t\n好房间", "进入", "取消"},
        {"service_event",
         R"({"cmd":"LORIMO_VERSION","lastest_version":"2.0","upgrade_content":"a|b","time":"t"})",
         "系统更新", "t\n最新版本2.0\na\nb", "升级", "取消"},
        // Absent texts are empty texts, never a crash.
        {"broadcast_event", R"({"cmd":"BROADCAST_MESSAGE","tag":"broadcast"})", "广播消息", "\n",
         "好的", ""},
        {"service_event", R"({"cmd":"LORIMO_VERSION"})", "系统更新", "\n最新版本\n", "升级",
         "取消"},
        {"broadcast_event", R"({"cmd":"BROADCAST_MESSAGE","tag":"broadcast","content":7})",
         "广播消息", "\n7", "好的", ""},
    };
    start();
    for (const Case& c : cases) {
        fake().emitStatus(QString::fromLatin1(c.channel), QString::fromUtf8(c.record));
        NotifyPanel& p = panel();
        EXPECT_EQ(p.title(), QString::fromUtf8(c.title)) << c.record;
        EXPECT_EQ(p.panelContent(), QString::fromUtf8(c.text)) << c.record;
        EXPECT_EQ(p.yes(), QString::fromUtf8(c.yes));
        EXPECT_EQ(p.no(), QString::fromUtf8(c.no));
        EXPECT_EQ(p.bAlert(), QString::fromUtf8(c.no).isEmpty());
        EXPECT_EQ(p.numStr(), "1/1");
        EXPECT_TRUE(PopUpManager::isModal(&p));
        // Closes the panel before the next record. Otherwise that notice would join the open panel
        // and numStr() would read "1/2" instead of "1/1".
        p.cancel();
        EXPECT_FALSE(lorimo->notifyPanel());
    }
}

TEST_F(NoticeTest, OnlyBroadcastsOfAnotherTagAreDropped) {
    start();
    holdNotices();
    // The tag is neither "broadcast" nor "room_recommend", so the record must not even reach the
    // queue; show() then has nothing to open.
    broadcast(QStringLiteral("x"), "advert");
    show();
    EXPECT_FALSE(lorimo->notifyPanel());
    EXPECT_EQ(lorimo->queuedNotices(), 0u);
    // The version record carries no tag at all and must still pass, because the tag filter applies
    // to broadcasts. A count of 1 proves that the advert sent before it left no trace.
    broadcast(QStringLiteral("x"), "advert");
    fake().emitStatus(ServiceExtension::EVENT_SERVICE,
                      QStringLiteral(R"({"cmd":"LORIMO_VERSION"})"));
    show();
    EXPECT_EQ(panel().count(), 1);
    EXPECT_EQ(panel().title(), QStringLiteral("系统更新"));
}

TEST_F(NoticeTest, QueuedNoticesPageThroughOnePanel) {
    start();
    holdNotices();
    QObject owner;
    int received = 0;
    // The arrival event is sent once per notice even while no screen shows it. That is how a
    // screen such as the hall learns that it may ask for the panel.
    NotifyEvent::dispatcher().listen<NotifyEvent>(NotifyEvent::RECEIVE_NOTIFY_EVENT, &owner,
                                                  [&](NotifyEvent&) { ++received; });
    for (const char* c : {"今晚八点人气歌手空降大厅", "周末K歌大赛开始报名", "新人练歌房开放"})
        broadcast(QString::fromUtf8(c));
    EXPECT_EQ(received, 3);
    EXPECT_FALSE(lorimo->notifyPanel());
    EXPECT_EQ(lorimo->queuedNotices(), 3u);
    // Showing moves the whole queue into one panel: three queued notices become "1/3" and the
    // queue is empty again.
    show();
    EXPECT_EQ(lorimo->queuedNotices(), 0u);
    EXPECT_EQ(PopUpManager::count(), 1);
    NotifyPanel& p = panel();
    EXPECT_EQ(p.numStr(), "1/3");
    QStringList seen;
    // The loop pages before it reads, so the first entry is the second notice, and the third step
    // wraps from "3/3" back to "1/3". section('\n', 1) cuts off the time line, leaving the
    // content.
    for (int i = 0; i < 3; ++i) {
        p.showNext();
        seen << p.numStr() + QLatin1Char(' ') + p.panelContent().section('\n', 1);
    }
    EXPECT_EQ(seen, (QStringList{"2/3 周末K歌大赛开始报名", "3/3 新人练歌房开放",
                                 "1/3 今晚八点人气歌手空降大厅"}));
    // A fourth one joins the open panel; the shown notice stays.
    broadcast(QStringLiteral("四"));
    show();
    EXPECT_EQ(PopUpManager::count(), 1);
    EXPECT_EQ(p.numStr(), "1/4");
    EXPECT_EQ(p.panelContent(), QStringLiteral("10:00\n今晚八点人气歌手空降大厅"));
    // The panel is centred on the stage.
    EXPECT_EQ(p.x(), (980 - p.width()) / 2);
    // The start() window is 980 by 640, so the middle is at 320. The tolerance of 2 absorbs the
    // rounding of the integer halves.
    EXPECT_NEAR(p.y() + p.height() / 2, 320, 2);
}

TEST_F(NoticeTest, OneAnswerDropsEveryNoticeAndTheQueueDecidesCleanNotify) {
    start();
    holdNotices();
    broadcast(QStringLiteral("a"));
    broadcast(QStringLiteral("b"), "room_recommend");
    show();
    // Held in a QPointer because the panel is still read after it was answered: count() below
    // needs the closed panel to stay alive until the event loop runs.
    QPointer<NotifyPanel> first = lorimo->notifyPanel();
    // One more waits in the queue while the panel is answered.
    broadcast(QStringLiteral("c"));
    QObject owner;
    std::vector<std::pair<QString, bool>> answers;
    // One listener per kind of notice, both writing to the same list, so the list shows which
    // kinds were answered, how, and in what order.
    for (const QString* t :
         {&NotifyPanelEvent::BROADCAST_EVENT, &NotifyPanelEvent::ROOM_RECOMMEND_EVENT}) {
        NotifyPanelEvent::dispatcher().listen<NotifyPanelEvent>(
            *t, &owner, [&](NotifyPanelEvent& e) { answers.emplace_back(e.type(), e.bConfirm); });
    }
    // Paging moves from "a" to the recommendation "b". The cancel therefore reports
    // ROOM_RECOMMEND_EVENT with false, and "a" is dropped without an answer of its own.
    first->showNext();
    first->cancel();
    EXPECT_EQ(answers, (std::vector<std::pair<QString, bool>>{
                           {NotifyPanelEvent::ROOM_RECOMMEND_EVENT, false}}));
    EXPECT_FALSE(lorimo->notifyPanel());
    EXPECT_EQ(first->count(), 0);
    // "c" is still queued, so the native side must not be told to clean up yet.
    EXPECT_EQ(cleanNotifies(), 0);
    show();
    ASSERT_TRUE(lorimo->notifyPanel());
    EXPECT_NE(lorimo->notifyPanel(), first.data());
    EXPECT_EQ(panel().numStr(), "1/1");
    // Now the queue is empty too, so this answer sends the single cleanNotify. It also adds the
    // second entry to answers.
    panel().confirm();
    EXPECT_EQ(cleanNotifies(), 1);
    // A press that still reaches the old panel does nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(NoticeTest, AnAcceptedRecommendationOpensTheRoomEntryFromTheHall) {
    start();
    recordRoomRequests();
    fake().emitStatus(ServiceExtension::EVENT_BROADCAST,
                      QStringLiteral(R"({"cmd":"BROADCAST_MESSAGE","tag":"room_recommend",)"
                                     R"("content":"K歌之王","roomid":"88","time":"21:30"})"));
    // The answer travels as a RoomLoginEvent. The recorder notes room 88, and StubHall clears the
    // navigator and pushes the room entry with that number as its data, which leaves a length of
    // 1.
    panel().confirm();
    EXPECT_EQ(roomRequests, std::vector<uint32_t>{88});
    EXPECT_EQ(lorimo->navigator().length(), 1);
    EXPECT_EQ(active()->screenId(), ScreenId::RoomEntry);
    EXPECT_EQ(active()->data().toUInt(), 88u);
    EXPECT_FALSE(lorimo->notifyPanel());
    // A recommendation without a room sends no request.
    holdNotices();
    fake().emitStatus(ServiceExtension::EVENT_BROADCAST,
                      QStringLiteral(R"({"cmd":"BROADCAST_MESSAGE","tag":"room_recommend"})"));
    show();
    panel().confirm();
    // Still the one request from the first half: a missing roomid adds nothing.
    EXPECT_EQ(roomRequests.size(), 1u);
}

TEST_F(NoticeTest, AnAcceptedUpgradeHandsBackTheLatestAddressEscaped) {
    start();
    holdNotices();
    // Two version records with different addresses and devices. Both stay in the queue as notices,
    // while updateInfo() ends up with the values of the second one.
    fake().emitStatus(ServiceExtension::EVENT_SERVICE,
                      QStringLiteral(R"({"cmd":"LORIMO_VERSION","download_url":"http://d/old.apk",)"
                                     R"("lastest_version":"1.9","brand":"a","model":"b",)"
                                     R"("osversion":"4"})"));
    fake().emitStatus(
        ServiceExtension::EVENT_SERVICE,
        QStringLiteral(
            R"({"cmd":"LORIMO_VERSION","download_url":"http://d/new.apk",)"
            R"("lastest_version":"2.0","brand":"三星","model":"SM-G9 5&x=1",)"
            R"("osversion":"4.4/2","upgrade_content":"更快|更稳","time":"2014-05-01"})"));
    show();
    const UpdateInfo& u = ktv_Chat::getInstance().updateInfo();
    EXPECT_TRUE(u._bUpdate.get());
    EXPECT_EQ(u._verString.get(), "2.0");
    panel().confirm(); // the first, older notice is the one shown
    // The address comes from updateInfo(), not from the notice on screen, so confirming the 1.9
    // notice still upgrades to new.apk. The values are percent-encoded as UTF-8: "4.4/2" gives
    // "4.4%2F2", and "SM-G9 5&x=1" gives "SM-G9%205%26x%3D1", so an "&" or "=" in a model name
    // cannot start a new parameter. argOf() also requires exactly one upgrade call.
    EXPECT_EQ(argOf("upgrade"),
              QStringLiteral("http://d/new.apk?os=4.4%2F2&brand=%E4%B8%89%E6%98%9F"
                             "&model=SM-G9%205%26x%3D1"));
    EXPECT_EQ(cleanNotifies(), 1);

    // An address that already has a query is continued with "&", one without gets "?". An empty
    // address stays empty instead of becoming a bare query string.
    const std::pair<const char*, const char*> joins[] = {
        {"http://d/a.apk?ch=7", "http://d/a.apk?ch=7&os=o&brand=b&model=m"},
        {"https://d/a.apk", "https://d/a.apk?os=o&brand=b&model=m"},
        {"", ""},
    };
    for (const auto& [base, url] : joins)
        EXPECT_EQ(Lorimo::upgradeAddress(QString::fromUtf8(base), "o", "b", "m"),
                  QString::fromUtf8(url));
}

TEST_F(NoticeTest, AnUpgradeWithoutAddressOnlyClosesThePanel) {
    start();
    fake().emitStatus(ServiceExtension::EVENT_SERVICE,
                      QStringLiteral(R"({"cmd":"LORIMO_VERSION","lastest_version":"3.0"})"));
    // With no download_url there is nothing to hand over, so no upgrade call goes out, yet the
    // panel closes and the notices are cleaned as after an ordinary answer.
    panel().confirm();
    EXPECT_TRUE(fake().callsOf("upgrade").empty());
    EXPECT_FALSE(lorimo->notifyPanel());
    EXPECT_EQ(cleanNotifies(), 1);
}

TEST_F(NoticeTest, AFullQueueLetsTheOldestBroadcastGoBeforeAnyVersionNotice) {
    start();
    holdNotices();
    fake().emitStatus(ServiceExtension::EVENT_SERVICE,
                      QStringLiteral(R"({"cmd":"LORIMO_VERSION","lastest_version":"2.0"})"));
    // Together with the version notice this is one more than the queue holds. Broadcast "0" has to
    // go although the version notice is older, so the panel starts with the version notice and its
    // next page is broadcast "1".
    for (size_t i = 0; i < Lorimo::kMaxQueued; ++i)
        broadcast(QString::number(i));
    EXPECT_EQ(lorimo->queuedNotices(), Lorimo::kMaxQueued);
    show();
    NotifyPanel& p = panel();
    ASSERT_EQ(p.count(), static_cast<int>(Lorimo::kMaxQueued));
    EXPECT_EQ(p.title(), QStringLiteral("系统更新"));
    p.showNext();
    EXPECT_EQ(p.panelContent(), QStringLiteral("10:00\n1"));
}

TEST_F(NoticeTest, InTheRoomNoticesWaitForItsPanelsAndARecommendationLeavesForItsEntry) {
    // Replaces the StubScreen that ShellTest registered for the room with the real LorimoView,
    // whose reactions to panels and recommendations are needed here. It has to happen before the
    // room is pushed; the fixture's constructor registers the stub again for the next test.
    ViewNavigator::registerScreen(ScreenId::Room, [] { return new LorimoView; });
    start();
    lorimo->navigator().popAll();
    lorimo->navigator().pushView(ScreenId::Room);
    const auto panelOp = [](const QString& op) {
        PanelEvent e(PanelEvent::PANEL_EVENT, op, PanelEvent::PANEL_SET);
        PanelEvent::panelDispatcher().dispatchEvent(e);
    };
    // With a panel reported open, the room leaves arriving notices in the queue. OP_CLOSE releases
    // them together, hence "1/3".
    panelOp(PanelEvent::OP_OPEN);
    broadcast(QStringLiteral("a"));
    broadcast(QStringLiteral("b"));
    fake().emitStatus(ServiceExtension::EVENT_BROADCAST,
                      QStringLiteral(R"({"cmd":"BROADCAST_MESSAGE","tag":"room_recommend",)"
                                     R"("content":"来","roomid":"88"})"));
    EXPECT_FALSE(lorimo->notifyPanel());
    panelOp(PanelEvent::OP_CLOSE);
    NotifyPanel& p = panel();
    EXPECT_EQ(p.numStr(), "1/3");
    p.showNext();
    p.showNext();
    EXPECT_EQ(p.title(), QStringLiteral("房间推荐"));
    // Forgets the calls made on the way into the room, so that callNames() below holds just what
    // the answer caused, in order: cleanNotify first, then checkRoom.
    fake().clearCalls();
    recordRoomRequests();
    panel().confirm();
    // The shell answers first: its request finds no listener in the room, which then leaves
    // for the entry of the recommended room itself.
    EXPECT_EQ(roomRequests, std::vector<uint32_t>{88});
    EXPECT_EQ(lorimo->navigator().length(), 1);
    EXPECT_EQ(active()->screenId(), ScreenId::RoomEntry);
    EXPECT_EQ(active()->data().toUInt(), 88u);
    EXPECT_EQ(callNames(), (QStringList{"cleanNotify", "checkRoom"}));
    EXPECT_EQ(PopUpManager::count(), 0);
}

TEST_F(NoticeTest, TheBadgeFollowsTheProgressUntilCancelled) {
    start();
    QPointer<UpgradePanel> badge;
    for (int percent : {10, 50, 100}) {
        fake().emitStatus(
            ServiceExtension::EVENT_PROCESS,
            QStringLiteral(R"({"cmd":"UPGRADE_PROGRESS","percent":%1})").arg(percent));
        ASSERT_TRUE(lorimo->upgradePanel());
        // The first report creates the badge. Later ones must update that same object, so the
        // pointer is taken once and compared from then on.
        if (!badge)
            badge = lorimo->upgradePanel();
        EXPECT_EQ(lorimo->upgradePanel(), badge.data());
        EXPECT_EQ(badge->text(), QString::number(percent) + QLatin1Char('%'));
    }
    EXPECT_EQ(badge->geometry(), QRect(857, 80, 80, 40));
    EXPECT_FALSE(PopUpManager::isModal(badge));
    fake().emitStatus(ServiceExtension::EVENT_PROCESS,
                      QStringLiteral(R"({"cmd":"UPGRADE_CANCEL"})"));
    EXPECT_FALSE(lorimo->upgradePanel());
    // Delivers pending deleteLater() requests now, so the QPointer can show that the cancelled
    // badge is really gone and not just hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(badge);
    // Progress after a cancel starts over with a new badge.
    fake().emitStatus(ServiceExtension::EVENT_PROCESS,
                      QStringLiteral(R"({"cmd":"UPGRADE_PROGRESS","percent":1})"));
    ASSERT_TRUE(lorimo->upgradePanel());
    EXPECT_EQ(lorimo->upgradePanel()->text(), "1%");
}

TEST_F(NoticeTest, NoticeTextsAreShownAsPlainText) {
    start();
    broadcast(QStringLiteral("<b>粗</b><img src='file:///etc/passwd'>"));
    EXPECT_EQ(panel().panelContent(),
              QStringLiteral("10:00\n<b>粗</b><img src='file:///etc/passwd'>"));
    // QLabel's default AutoText would treat a string like this as rich text. Checking the format
    // of the labels covers the title and other texts along with the content.
    for (const QLabel* l : panel().findChildren<QLabel*>())
        EXPECT_EQ(l->textFormat(), Qt::PlainText);
}

TEST_F(NoticeTest, TheNoticePictureComesFromThePanelsOwnLoader) {
    FakeHttpServer http;
    // The picture is encoded in memory; QBuffer writes straight into png, which the local server
    // then hands out.
    QImage img(60, 60, QImage::Format_RGB32);
    img.fill(QColor(0x30, 0xa0, 0xe0));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    http.route(QStringLiteral("/pic.png"), FakeHttpServer::Reply::bytes(png, "image/png"));
    start();
    // Here the brace closes before "time", which makes the record invalid JSON.
    fake().emitStatus(
        ServiceExtension::EVENT_BROADCAST,
        QStringLiteral(R"({"cmd":"BROADCAST_MESSAGE","tag":"broadcast","content":"有图",)"
                       R"("img_url":"%1"},"time":"t")")
            .arg(http.url(QStringLiteral("/pic.png")).toString()));
    // (A record that does not parse is dropped whole.)
    EXPECT_FALSE(lorimo->notifyPanel());
    fake().emitStatus(
        ServiceExtension::EVENT_BROADCAST,
        QStringLiteral(R"({"cmd":"BROADCAST_MESSAGE","tag":"broadcast","content":"有图",)"
                       R"("img_url":"%1","time":"t"})")
            .arg(http.url(QStringLiteral("/pic.png")).toString()));
    NotifyPanel& p = panel();
    // The picture arrives asynchronously, so it cannot be there right after the notice opens.
    // qWaitFor() keeps the event loop running for up to 5 seconds until it is.
    EXPECT_FALSE(p.showsPicture());
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.showsPicture(); }, 5000));
    // A picture that fails leaves the default one.
    broadcast(QStringLiteral("无图"));
    // This notice has no img_url, so paging to it must take the earlier picture away. The short
    // wait gives a late result the chance to turn up before the check.
    p.showNext();
    QTest::qWait(20);
    EXPECT_FALSE(p.showsPicture());
}

TEST_F(NoticeTest, Screens) {
    for (QSize size : {QSize(980, 640), QSize(800, 480)}) {
        const QString suffix = size.width() == 800 ? QStringLiteral("_800x480") : QString();
        start(size);
        broadcast(QStringLiteral("欢迎来到Lorimo！今晚八点，人气歌手空降大厅，快来围观吧。"));
        testing_support::saveScreenshot(&lorimo->window(),
                                        QStringLiteral("notice_panel_broadcast") + suffix);
        fake().emitStatus(ServiceExtension::EVENT_BROADCAST,
                          QStringLiteral(R"({"cmd":"BROADCAST_MESSAGE","tag":"room_recommend",)"
                                         R"("content":"K歌之王正在开唱，快来捧场！",)"
                                         R"("roomid":"88","time":"21:30"})"));
        panel().showNext();
        // The hall shows notices at once, so the recommendation joined the open panel as its
        // second page. Stopping here avoids saving a picture of the wrong notice.
        ASSERT_EQ(panel().numStr(), "2/2");
        testing_support::saveScreenshot(&lorimo->window(),
                                        QStringLiteral("notice_panel_recommend") + suffix);
        panel().cancel();
        fake().emitStatus(
            ServiceExtension::EVENT_SERVICE,
            QStringLiteral(
                R"({"cmd":"LORIMO_VERSION","download_url":"http://d/new.apk",)"
                R"("lastest_version":"2.0","upgrade_content":"新增K歌房间推荐|修复若干问题|)"
                R"(优化视频流畅度","time":"2014-05-01"})"));
        testing_support::saveScreenshot(&lorimo->window(),
                                        QStringLiteral("notice_panel_version") + suffix);
        panel().cancel();
        fake().emitStatus(ServiceExtension::EVENT_PROCESS,
                          QStringLiteral(R"({"cmd":"UPGRADE_PROGRESS","percent":42})"));
        testing_support::saveScreenshot(&lorimo->window(),
                                        QStringLiteral("notice_badge_progress") + suffix);
        // Takes the shell down in the same order as ~ShellTest(), so the second window size starts
        // with a new shell and a new native context.
        lorimo.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ServiceExtension::resetForTesting();
    }
}

} // namespace
