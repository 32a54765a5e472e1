/*
 * Drives ServiceExtension through a fake native context and checks both directions of the traffic:
 * the function name and typed arguments a call hands to the context, and the typed events that
 * status texts from the context turn into. The extension is a singleton that gets its context from
 * an installed factory on first use, so a test calls ext() before it touches the fake. Outgoing
 * records are compared as exact JSON text, while incoming ones are heard through the service,
 * broadcast and process dispatchers. Two tests swap the factory, one for a context that can't be
 * had and one for the desktop context.
 */
#include "native/ServiceExtension.h"
#include "fixtures/FakeNativeService.h"
#include "native/BroadcastExtensionEvent.h"
#include "native/DesktopNativeContext.h"
#include "native/ProcessExtensionEvent.h"
#include "native/ServiceExtensionEvent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <functional>

namespace {

class ServiceExtensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops what an earlier test left in the singleton, so that the factory set next is the
        // one asked for this test's context.
        ServiceExtension::resetForTesting();
        // The lambda runs when the extension first needs a context, not here. A test can therefore
        // still put another factory in its place, as long as it does so before its first ext().
        ServiceExtension::setContextFactory([this] {
            auto c = std::make_unique<FakeNativeContext>();
            // Ownership goes to the extension with the returned pointer. This raw copy is only a
            // view for the test and is good until the extension lets its context go.
            fake = c.get();
            return c;
        });
    }
    void TearDown() override {
        ServiceExtension::resetForTesting();
        // The factory from SetUp captured this, so it is replaced before the fixture is destroyed.
        ServiceExtension::setContextFactory({});
        // Listeners are registered under owner, and their lambdas refer to local variables of the
        // test body, which has already returned. Removing them by owner keeps a later test's
        // events from reaching those dead variables.
        ServiceExtensionEvent::dispatcher().removeOwner(&owner);
        BroadcastExtensionEvent::dispatcher().removeOwner(&owner);
        ProcessExtensionEvent::dispatcher().removeOwner(&owner);
    }
    // Also called as a bare statement, just to make the context exist and fake point to it.
    ServiceExtension& ext() { return ServiceExtension::getInstance(); }

    FakeNativeContext* fake = nullptr;
    QObject owner;
};

TEST_F(ServiceExtensionTest, EveryCallReachesTheServiceWithItsValuesExactly) {
    struct Case {
        std::function<void(ServiceExtension&)> make;
        QString function;
        // Expected arguments in order. Their types count too: {200} holds an int and {"g.zip"} a
        // QString.
        QVariantList args;
    };
    const QString digest = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
    const Case cases[] = {
        {[](auto& e) { e.startService(); }, "startService", {}},
        {[](auto& e) { e.stopService(); }, "stopService", {}},
        {[](auto& e) { (void)e.isNeedHelp(); }, "isNeedHelp", {}},
        {[](auto& e) { e.setForegroundStatus(ServiceExtension::FOREGROUND_STATUS_HOME); },
         "setForegroundStatus",
         {1}},
        {[&](auto& e) { e.checkUser("123", digest, "nick\"x\\\n", true); },
         "checkUser",
         {QString(R"({"cmd":"USER_CHECK","uin":"123","pwd":")") + digest +
          R"(","nick":"nick\"x\\\n","identity":"tourist","gender":null})"}},
        {[](auto& e) { e.checkUser("9", "", "小明", false, QStringLiteral("1")); },
         "checkUser",
         {QString::fromUtf8(
             R"({"cmd":"USER_CHECK","uin":"9","pwd":"","nick":"小明","identity":"member","gender":"1"})")}},
        {[](auto& e) { e.checkVersion("1.3.7"); },
         "checkVersion",
         {R"({"cmd":"VERSION_INFO","version":"1.3.7"})"}},
        {[](auto& e) { e.checkArea("a\",\"b"); },
         "checkArea",
         {R"({"cmd":"HALL_AREA","hall_area":"a\",\"b"})"}},
        {[](auto& e) { e.checkRoom("10086", "in"); },
         "checkRoom",
         {R"({"cmd":"ROOM_CHECK","roomid":"10086","action":"in"})"}},
        {[](auto& e) { e.checkGiftFlow("77", "rose", 3, 300); },
         "checkGiftFlow",
         {R"({"cmd":"GIFT_FLOW","to_uin":"77","gift_num":3,"gift_name":"rose","amount":300})"}},
        {[](auto& e) { e.cleanNotify(); }, "cleanNotify", {}},
        {[](auto& e) { e.checkMessageBox(); }, "checkMessageBox", {}},
        {[](auto& e) { e.upgrade("http://h/u?os=1"); }, "upgrade", {"http://h/u?os=1"}},
        {[](auto& e) { e.setupPlugin("http://h/g.zip", "halvex/", "g.zip"); },
         "setupPlugin",
         {"http://h/g.zip", "halvex/", "g.zip"}},
        {[](auto& e) { e.uninstallPlugin("halvex/g"); }, "uninstallPlugin", {"halvex/g"}},
        {[](auto& e) { e.vibrate(); }, "vibrate", {200}},
        {[](auto& e) { e.turnBackground(); }, "turnBackground", {}},
        {[](auto& e) { (void)e.getVersion(); }, "getVersion", {}},
        {[](auto& e) { (void)e.getInfo(); }, "getInfo", {}},
        {[](auto& e) { e.friendExt().addFriend("5", 2, "hi"); },
         "addFriend",
         {R"({"cmd":"ADD_FRIEND","friend_uin":"5","group_id":2,"auth_msg":"hi","tag":""})"}},
        {[](auto& e) { e.friendExt().friendApplyAllowed("5", 2); },
         "friendApplyAllowed",
         {R"({"cmd":"FRIEND_APPLY_ALLOWED","friend_uin":"5","group_id":2})"}},
        {[](auto& e) { e.friendExt().deleteFriend("5"); },
         "deleteFriend",
         {R"({"cmd":"DELETE_FRIEND","friend_uin":"5"})"}},
        {[](auto& e) { e.friendExt().getGroupList(); },
         "getGroupList",
         {R"({"cmd":"GET_GROUP_LIST"})"}},
        {[](auto& e) { e.friendExt().updateFriendNick("5", "n"); },
         "updateFriendNick",
         {R"({"cmd":"UPDATE_FRIEND_NICK","friend_uin":"5","new_nick":"n"})"}},
        {[](auto& e) { e.friendExt().sendChatText("5", "t", false); },
         "sendChatText",
         {R"({"cmd":"SEND_CHAT_TEXT","friend_uin":"5","chat_text":"t","message_type":"temp_message"})"}},
    };
    for (const Case& c : cases) {
        ext();
        // Has to follow ext(), since fake is null before the first row creates the context.
        // Clearing here leaves just the calls of this row to be counted.
        fake->clearCalls();
        c.make(ext());
        // Checks for exactly one call, so a duplicate fails as well as a missing one. It stops the
        // test because the next line reads the first entry.
        ASSERT_EQ(fake->calls().size(), 1u) << c.function.toStdString();
        const auto& got = fake->calls().front();
        EXPECT_EQ(got.function, c.function);
        // The loop below indexes got.args by the expected count, so a shorter list must stop the
        // test here.
        ASSERT_EQ(got.args.size(), c.args.size()) << c.function.toStdString();
        for (qsizetype i = 0; i < c.args.size(); ++i) {
            // Integers go as integers and texts as texts, not merely as equal values.
            EXPECT_EQ(got.args[i].typeId(), c.args[i].typeId()) << c.function.toStdString();
            EXPECT_EQ(got.args[i], c.args[i])
                << c.function.toStdString() << " " << got.args[i].toString().toStdString();
        }
    }
}

TEST_F(ServiceExtensionTest, BooleanAnswersCountOnlyWhenTheyAreBooleans) {
    const QVariant answers[] = {QVariant(true), QVariant(QStringLiteral("true")), QVariant(1),
                                QVariant(), QVariant(false)};
    for (const QVariant& a : answers) {
        ext();
        fake->setAnswer("isNeedHelp", a);
        fake->setAnswer("setupPlugin", a);
        fake->setAnswer("uninstallPlugin", a);
        // QVariant::toBool() is true for the text "true" and for the int 1, so the type has to be
        // tested as well. Of the five answers only QVariant(true) gives true; the invalid variant
        // and the two lookalikes count as false.
        const bool expected = a.typeId() == QMetaType::Bool && a.toBool();
        EXPECT_EQ(ext().isNeedHelp(), expected) << a.toString().toStdString();
        EXPECT_EQ(ext().setupPlugin("u", "p", "f"), expected);
        EXPECT_EQ(ext().uninstallPlugin("p"), expected);
    }
    // Text answers are just as strict: the int 5 is not turned into "5" but gives empty text.
    fake->setAnswer("getVersion", QStringLiteral("2.0"));
    fake->setAnswer("getInfo", 5);
    EXPECT_EQ(ext().getVersion(), "2.0");
    EXPECT_EQ(ext().getInfo(), "");
}

TEST_F(ServiceExtensionTest, MissingExtensionAnswersDefaultsForTheWholeRun) {
    // Replaces the fixture's factory before the first ext(), so the extension is given a null
    // context. The fake pointer stays null throughout this test.
    ServiceExtension::setContextFactory([] { return std::unique_ptr<NativeContext>(); });
    ServiceExtension& e = ext();
    EXPECT_TRUE(e.isMissing());
    // Without a context these four commands still answer true, while the questions and plugin
    // calls below answer false or empty text. A true from startService is therefore no proof that
    // a service exists; isMissing() tells that.
    EXPECT_TRUE(e.startService());
    EXPECT_TRUE(e.stopService());
    EXPECT_TRUE(e.vibrate());
    EXPECT_TRUE(e.turnBackground());
    EXPECT_FALSE(e.isNeedHelp());
    EXPECT_FALSE(e.setupPlugin("u", "p", "f"));
    EXPECT_FALSE(e.uninstallPlugin("p"));
    EXPECT_EQ(e.getVersion(), "");
    EXPECT_EQ(e.getInfo(), "");
    // Nothing comes back to compare here. The point is that these calls return normally with no
    // context behind them.
    e.checkUser("1", "d", "n", true);
    e.checkRoom("1", "in");
    e.setForegroundStatus(1);
    e.friendExt().getGroupList();

    // A later factory does not reopen the context of this run.
    bool opened = false;
    // The flag tells a factory that was never asked from one whose result was thrown away.
    ServiceExtension::setContextFactory([&] {
        opened = true;
        return std::make_unique<FakeNativeContext>();
    });
    EXPECT_TRUE(ext().isMissing());
    EXPECT_FALSE(opened);
}

TEST_F(ServiceExtensionTest, StatusRecordsArriveAsTypedEvents) {
    ext();
    // One shape for the events of all three dispatchers; kind says which listener filled it. The
    // persent of -1 marks an event that has no such value, as a process record without "percent"
    // gives 0.
    struct Heard {
        QString kind, type;
        Json data;
        Broadcast broadcast;
        int persent = -1;
        QString description, tag;
    };
    std::vector<Heard> heard;
    // Each of these types is listened to on all three dispatchers, so a record sent to the wrong
    // one shows as a wrong kind, and one sent to two as a size of 2. The empty type is there to
    // catch a record with an empty "cmd" if it were dispatched.
    const QStringList types = {"ANE_READY",
                               "LORIMO_VERSION",
                               "ENTER_ROOM",
                               "BROADCAST_MESSAGE",
                               "UPGRADE_PROGRESS",
                               "UPGRADE_CANCEL",
                               "PLUGIN_PROGRESS",
                               "PLUGIN_ERROR",
                               "PLUGIN_UNINSTALL_COMPLETE",
                               ""};
    for (const QString& t : types) {
        ServiceExtensionEvent::dispatcher().listen<ServiceExtensionEvent>(
            t, &owner, [&](ServiceExtensionEvent& e) {
                heard.push_back({"service", e.type(), e.data, {}, -1, {}, {}});
            });
        BroadcastExtensionEvent::dispatcher().listen<BroadcastExtensionEvent>(
            t, &owner, [&](BroadcastExtensionEvent& e) {
                heard.push_back({"broadcast", e.type(), {}, e.data, -1, {}, {}});
            });
        ProcessExtensionEvent::dispatcher().listen<ProcessExtensionEvent>(
            t, &owner, [&](ProcessExtensionEvent& e) {
                heard.push_back({"process", e.type(), {}, {}, e.persent, e.description, e.tag});
            });
    }
    // Clears first, so heard holds only what this one text caused. The result can be read as soon
    // as it returns, because emitStatus dispatches inside the call, without a turn of the event
    // loop.
    auto send = [&](const char* channel, const char* text) {
        heard.clear();
        fake->emitStatus(QString::fromLatin1(channel), QString::fromUtf8(text));
    };

    send("service_event", R"({"cmd":"ANE_READY"})");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, "service");
    EXPECT_EQ(heard[0].type, "ANE_READY");

    // Service events carry the parsed record under the keys it was sent with, so "lastest_version"
    // has to be read in exactly that spelling.
    send("service_event",
         R"({"cmd":"LORIMO_VERSION","download_url":"http://d/x","lastest_version":"1.4"})");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].data["lastest_version"], "1.4");
    EXPECT_EQ(heard[0].data["download_url"], "http://d/x");

    send("service_event", R"({"cmd":"ENTER_ROOM","roomid":"555"})");
    ASSERT_EQ(heard.size(), 1u);
    // The room id came as the text "555"; toU32 reads it as the number 555.
    EXPECT_EQ(toU32(heard[0].data, "roomid"), 555u);

    // Broadcast records are unpacked into a typed struct, where the text "555" has already become
    // a number.
    send("broadcast_event", R"({"cmd":"BROADCAST_MESSAGE","tag":"room_recommend",)"
                            R"("content":"来玩","img_url":"http://p/1.png","time":"12:00",)"
                            R"("roomid":"555"})");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, "broadcast");
    EXPECT_EQ(heard[0].broadcast.tag, Broadcast::TAG_ROOM_RECOMMEND);
    EXPECT_EQ(heard[0].broadcast.content, QString::fromUtf8("来玩"));
    EXPECT_EQ(heard[0].broadcast.img_url, "http://p/1.png");
    EXPECT_EQ(heard[0].broadcast.time, "12:00");
    EXPECT_EQ(heard[0].broadcast.roomid, 555u);

    // The room id may also be a JSON number, and the keys left out here don't keep the event from
    // arriving.
    send("broadcast_event", R"({"cmd":"BROADCAST_MESSAGE","tag":"broadcast","roomid":12})");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].broadcast.roomid, 12u);

    struct ProcessCase {
        const char* text;
        const char* type;
        int persent;
        const char* msg;
        const char* tag;
    };
    // "percent" may be a number or a text and loses its fraction: 42.7 and "42" both give 42, and
    // a missing one gives 0. "msg" arrives as description, and where "msg" or "tag" is absent the
    // event holds empty text.
    const ProcessCase processCases[] = {
        {R"({"cmd":"UPGRADE_PROGRESS","percent":42.7})", "UPGRADE_PROGRESS", 42, "", ""},
        {R"({"cmd":"UPGRADE_PROGRESS","percent":"42"})", "UPGRADE_PROGRESS", 42, "", ""},
        {R"({"cmd":"UPGRADE_PROGRESS"})", "UPGRADE_PROGRESS", 0, "", ""},
        {R"({"cmd":"UPGRADE_CANCEL"})", "UPGRADE_CANCEL", 0, "", ""},
        {R"({"cmd":"PLUGIN_PROGRESS","tag":"g.zip","percent":50})", "PLUGIN_PROGRESS", 50, "",
         "g.zip"},
        {R"({"cmd":"PLUGIN_ERROR","tag":"g.zip","msg":"no space"})", "PLUGIN_ERROR", 0, "no space",
         "g.zip"},
        {R"({"cmd":"PLUGIN_UNINSTALL_COMPLETE","tag":"g"})", "PLUGIN_UNINSTALL_COMPLETE", 0, "",
         "g"},
    };
    for (const auto& c : processCases) {
        send("process_event", c.text);
        ASSERT_EQ(heard.size(), 1u) << c.text;
        EXPECT_EQ(heard[0].kind, "process");
        EXPECT_EQ(heard[0].type, c.type);
        EXPECT_EQ(heard[0].persent, c.persent) << c.text;
        EXPECT_EQ(heard[0].description, c.msg);
        EXPECT_EQ(heard[0].tag, c.tag);
    }

    // Dropped: other channels, texts that are not records with a "cmd" text. An unknown cmd
    // is dispatched under its own type, which nobody here listens to.
    const std::pair<const char*, const char*> silent[] = {
        {"friend_event", R"({"cmd":"ANE_READY"})"},
        {"other_event", R"({"cmd":"ANE_READY"})"},
        {"service_event", "not json"},
        {"service_event", R"(["ANE_READY"])"},
        {"service_event", R"({"type":"ANE_READY"})"},
        {"service_event", R"({"cmd":7})"},
        {"service_event", R"({"cmd":""})"},
        {"service_event", R"({"cmd":"SOMETHING_NEW"})"},
        {"process_event", R"({"cmd":null,"percent":5})"},
        {"broadcast_event", ""},
        {"broadcast_event", R"({"cmd":"BROADCAST_MESSAGE")"},
    };
    // The first two rows carry the very record that was heard on service_event above, so the
    // channel alone makes them silent. The last row lacks its closing brace and must not be read
    // in part.
    for (const auto& [channel, text] : silent) {
        send(channel, text);
        EXPECT_TRUE(heard.empty()) << channel << " " << text;
    }
}

TEST_F(ServiceExtensionTest, PostedStatusIsDispatchedInRegistrationOrder) {
    ext();
    QStringList order;
    // Both listeners share type and owner, so this also shows that a second registration adds to
    // the first and doesn't replace it.
    ServiceExtensionEvent::dispatcher().addEventListener(ServiceExtensionEvent::ANE_READY, &owner,
                                                         [&](Event&) { order << "first"; });
    ServiceExtensionEvent::dispatcher().addEventListener(ServiceExtensionEvent::ANE_READY, &owner,
                                                         [&](Event&) { order << "second"; });
    fake->postStatus(ServiceExtension::EVENT_SERVICE, R"({"cmd":"ANE_READY"})");
    // Unlike emitStatus, postStatus only queues the text: listeners run in the next turn of the
    // event loop, not under the caller's feet.
    EXPECT_TRUE(order.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (QStringList{"first", "second"}));
}

TEST_F(ServiceExtensionTest, DesktopStandInReportsReadyOnceAndInstallsNothing) {
    ServiceExtension::setContextFactory([] { return std::make_unique<DesktopNativeContext>(); });
    int ready = 0;
    // Listening starts before the context exists, so an event sent too early would be counted too.
    ServiceExtensionEvent::dispatcher().addEventListener(ServiceExtensionEvent::ANE_READY, &owner,
                                                         [&](Event&) { ++ready; });
    ServiceExtension& e = ext();
    EXPECT_FALSE(e.isMissing());
    QCoreApplication::processEvents();
    EXPECT_EQ(ready, 0); // nothing before startService
    e.startService();
    EXPECT_EQ(ready, 0); // not inside the call
    QCoreApplication::processEvents();
    EXPECT_EQ(ready, 1);
    // A second start is not announced again. Code that waits for ANE_READY therefore has to be
    // listening before the first start is delivered.
    e.startService();
    QCoreApplication::processEvents();
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(e.isNeedHelp());
    EXPECT_FALSE(e.setupPlugin("http://h/g.zip", "halvex/", "g.zip"));
    EXPECT_FALSE(e.uninstallPlugin("halvex/g"));
    // A missing context answers empty text here, so a version is one way the desktop context
    // differs from none at all.
    EXPECT_FALSE(e.getVersion().isEmpty());
    e.checkUser("1", "d41d8cd98f00b204e9800998ecf8427e", "n", false);
    e.checkMessageBox();
}

} // namespace
