/*
 * Checks that two event types keep their type string and payload through clone(), and that a
 * listener on a dispatcher gets the event as its own class. JSON payloads are compared as written
 * text, which makes key order part of the check.
 */
#include "chat/event/VideoUpdateEvent.h"
#include "chat/ktv_ChatEvent.h"

#include <gtest/gtest.h>

#include <QObject>

namespace {

TEST(ChatEvent, CarriesItsParamInReceivedKeyOrderAndClonesIt) {
    auto msg = json::parse(std::string_view(R"({"cmd":"CMD_MOD","z":1,"a":{"y":2,"b":3}})"));
    ASSERT_TRUE(msg);
    // Without a second argument the param is null, not an empty object.
    ktv_ChatEvent none(ktv_ChatEvent::ECHO);
    EXPECT_TRUE(none.param.is_null());

    ktv_ChatEvent e(ktv_ChatEvent::MODCMD, *msg);
    auto copy = e.clone();
    EXPECT_EQ(copy->type(), QStringLiteral("ModCmd"));
    EXPECT_EQ(json::write(copy->param), R"({"cmd":"CMD_MOD","z":1,"a":{"y":2,"b":3}})");

    EventDispatcher session;
    QObject owner;
    QString seen;
    session.listen<ktv_ChatEvent>(ktv_ChatEvent::SENDJSON, &owner,
                                  [&](ktv_ChatEvent& ev) { seen = toText(ev.param, "jsonStr"); });
    // The value is a string that happens to hold JSON; it must arrive as that string, not as a
    // parsed object.
    ktv_ChatEvent sent(ktv_ChatEvent::SENDJSON, Json{{"jsonStr", R"({"cmd":"CHAT_TEXT"})"}});
    session.dispatchEvent(sent);
    EXPECT_EQ(seen, QStringLiteral(R"({"cmd":"CHAT_TEXT"})"));
}

TEST(VideoUpdateEvent, CloneKeepsTypeAndKindAndGoesOnTheSharedDispatcher) {
    VideoUpdateEvent e(VideoUpdateEvent::VIDEOUPDATE_EVENT, VideoUpdateEvent::SMALLVIDEOSTATUC);
    auto copy = e.clone();
    EXPECT_EQ(copy->type(), QStringLiteral("videoupdate_event"));
    EXPECT_EQ(copy->_kind, QStringLiteral("smallvideostatus"));

    QObject owner;
    QStringList kinds;
    auto& d = VideoUpdateEvent::videoUpdateDispatcher();
    // Two calls must give one object, or listeners and senders would miss one another.
    EXPECT_EQ(&d, &VideoUpdateEvent::videoUpdateDispatcher());
    d.listen<VideoUpdateEvent>(VideoUpdateEvent::VIDEOUPDATE_EVENT, &owner,
                               [&](VideoUpdateEvent& ev) { kinds << ev._kind; });
    VideoUpdateEvent main(VideoUpdateEvent::VIDEOUPDATE_EVENT, VideoUpdateEvent::MAINVIDEO);
    d.dispatchEvent(main);
    // The clone is sent through its pointer, so its kept type is what finds the listener.
    d.dispatchEvent(*copy);
    EXPECT_EQ(kinds, (QStringList{"mainvideo", "smallvideostatus"}));
}

} // namespace
