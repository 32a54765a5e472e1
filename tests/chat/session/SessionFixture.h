/*
 * Runs a chat session without a network and records what it does. The constructor installs a
 * factory that gives each log-in a FakeRoomTransport, and listens for the session's events. A test
 * then calls login(), plays the server through server().deliver(), and reads the models, the
 * events or the transport's written text.
 */
#pragma once

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/SortListUserInfo.h"
#include "fixtures/FakeRoomTransport.h"
#include "fixtures/FakeTime.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

// One event the session sent.
struct SentEvent {
    QString type;
    Json param;
};

// A session of its own on fake time, whose log-ins run on FakeRoomTransports.
class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        // Has to be in place before the first login(), which asks for a transport.
        chat.commandLayer().setTransportFactory([this](const ktv_ws_ex::StartArgs& a) {
            auto t = std::make_unique<FakeRoomTransport>(a);
            // Noted before the unique_ptr is returned, because ownership passes to the caller. The
            // fixture only watches the object.
            transports.push_back(t.get());
            return t;
        });
        // An event type left out of this list is never recorded, so an empty events vector says
        // nothing about it.
        for (const QString* type : {&ktv_ChatEvent::LOGINSUCCESS,
                                    &ktv_ChatEvent::LOGINFAIL,
                                    &ktv_ChatEvent::HANDLE_CLOSE,
                                    &ktv_ChatEvent::HANDLE_ERROR,
                                    &ktv_ChatEvent::USERLIST,
                                    &ktv_ChatEvent::MICLIST,
                                    &ktv_ChatEvent::MICSTATUS,
                                    &ktv_ChatEvent::MEMBERMANAGER,
                                    &ktv_ChatEvent::DICE,
                                    &ktv_ChatEvent::ROOMINFO,
                                    &ktv_ChatEvent::SERVERADDRINFO,
                                    &ktv_ChatEvent::CHATTEXT,
                                    &ktv_ChatEvent::PRIVATESYSTEMMESSAGE,
                                    &ktv_ChatEvent::PUBLICSYSTEMMESSAGE,
                                    &ktv_ChatEvent::BROADCAST,
                                    &ktv_ChatEvent::KMONEY,
                                    &ktv_ChatEvent::RESMONEY,
                                    &ktv_ChatEvent::DISPATCHFAIL,
                                    &ktv_ChatEvent::ECHO,
                                    &ktv_ChatEvent::MICSTART,
                                    &ktv_ChatEvent::MAINMIC,
                                    &ktv_ChatEvent::PERSONALMICOPEN,
                                    &ktv_ChatEvent::PERSONALMICCLOSE,
                                    &ktv_ChatEvent::MODEPATH,
                                    &ktv_ChatEvent::MODCMD,
                                    &ktv_ChatEvent::MODNOTIFY,
                                    &ktv_ChatEvent::MODLIST,
                                    &ktv_ChatEvent::ENTERGAMEFAIL,
                                    &ktv_ChatEvent::GAMEINVITE,
                                    &ktv_ChatEvent::LOGOLD,
                                    &ktv_ChatEvent::SENDJSON,
                                    &ktv_ChatEvent::DAOJUSYSTEMMESSAGE}) {
            chat.listen<ktv_ChatEvent>(*type, &owner, [this](ktv_ChatEvent& e) {
                events.push_back({e.type(), e.param});
            });
        }
    }

    void login(uint32_t room = 1001) {
        chat.login(QStringLiteral("ws://127.0.0.1:8165/client"), QStringLiteral("42"),
                   QStringLiteral("key"), room, true, QString(), QStringLiteral("me"));
    }
    // The newest log-in's transport. Needs an earlier login() and a transport that hasn't been
    // deleted yet.
    FakeRoomTransport& server() { return *transports.back(); }

    // The user numbers of the rows the user list shows, in order.
    std::vector<uint32_t> shownUins() {
        std::vector<uint32_t> out;
        // A row without a record gives 0xffffffff instead of being skipped, so the result keeps
        // one entry for each shown row.
        for (const auto& row : chat.userList().items())
            out.push_back(row->_data.get() ? row->_data.get()->_uin.get() : 0xffffffffu);
        return out;
    }
    // Copies the values out of the list's pointers, so that a test can compare them directly; an
    // item must not be null.
    std::vector<Json> values(ObservableList<Json>& list) {
        std::vector<Json> out;
        for (const auto& v : list.items())
            out.push_back(*v);
        return out;
    }
    // In the order sent, repeats included.
    QStringList eventTypes() const {
        QStringList out;
        for (const auto& e : events)
            out << e.type;
        return out;
    }

    // Declared before the session, so the fake time and the listeners' owner exist when it is
    // built and outlive it.
    FakeTime time;
    QObject owner;
    ktv_Chat chat;
    // Entries stay after their transport is deleted and merely turn null, so size() still counts
    // the transports made.
    std::vector<QPointer<FakeRoomTransport>> transports;
    // Grows through the whole test; clear it first to look at one step alone.
    std::vector<SentEvent> events;
};
