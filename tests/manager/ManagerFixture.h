/*
 * Runs a chat session against a fake room server and turns its asynchronous traffic into steps a
 * test can call one after the other. A test calls enter() first, then open(), then works the
 * panel; feed() pushes a server command in, and sent() returns what went out. Both send a marker
 * behind the real traffic and wait for it, so no fixed delays are needed. The server callbacks and
 * event listeners set up in the constructor fill login, received, echoes and panelEvents, which
 * the helpers and the tests read.
 */
#pragma once

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/MyInfo.h"
#include "chat/model/RoomInfo.h"
#include "chat/model/UserInfo.h"
#include "component/CustomImageButton.h"
#include "component/InputCalloutComponent.h"
#include "component/ListCalloutComponent.h"
#include "component/ManagerLeftView.h"
#include "component/ManagerRightView.h"
#include "component/TitledListSection.h"
#include "event/PanelEvent.h"
#include "fixtures/FakeRoomServer.h"
#include "panel/ManagerView.h"
#include "platform/core/Hosts.h"
#include "platform/ui/PopUpManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <ostream>
#include <utility>
#include <vector>

// gtest picks this overload up when a comparison fails, so the message shows the text itself in
// quotes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// A session of its own logged in as user 42, a manager, to a fake room server in both roles
// ("/client" dispatches to "/chat"); the panel on a 980 x 640 stage.
class ManagerTest : public ::testing::Test {
protected:
    static constexpr const char* kMark = R"({"cmd":"TEST_MARK"})";

    ManagerTest() {
        hosts::setForTesting(hosts::Hosts{QStringLiteral("web.example"), {}, {}});
        // Two connections follow each other: "/client" is answered with the address of "/chat",
        // and the one whose path carries "uin=" becomes login, the connection that feed() writes
        // to.
        server.onOpen = [this](FakeRoomServer::Conn& c) {
            if (c.path.startsWith("/client")) {
                FakeRoomServer::sendText(c, R"({"cmd":"DISPATCH_LOGIN","arr":[")" +
                                                server.url("/chat").toUtf8() + "\"]}");
            } else if (c.path.contains("uin=")) {
                login = &c;
                FakeRoomServer::sendText(c, R"({"cmd":"LOGIN_SUCESS","uin":42,"nick":"me"})");
            }
        };
        // Echo messages are dropped here, so the marks that feed() sends leave no trace in what
        // sent() returns.
        server.onText = [this](FakeRoomServer::Conn& c, const QByteArray& text) {
            if (&c == login && !text.contains("CMD_ECHO"))
                received << text;
        };
        PanelEvent::panelDispatcher().listen<PanelEvent>(
            PanelEvent::PANEL_EVENT, &owner, [this](PanelEvent& e) {
                panelEvents.push_back({e._op, e._panelKind});
            });
        chat.listen<ktv_ChatEvent>(ktv_ChatEvent::ECHO, &owner,
                                   [this](ktv_ChatEvent&) { ++echoes; });
        stage.resize(980, 640);
        PopUpManager::setStage(&stage);
        stage.show();
    }
    ~ManagerTest() override {
        PopUpManager::setStage(nullptr);
        // Runs the pending deleteLater() calls now, while chat and stage still exist; the members
        // are destroyed after this body.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        chat.logout();
        hosts::resetForTesting();
    }

    // Logged in with the room record, the member lists and the main-mic allow list.
    void enter(const QByteArray& roomInfo =
                   R"({"cmd":"SEND_ROOMINFO","status":0,"id":1001,"name":"欢乐歌房",)"
                   R"("passwd":"","description":"每晚八点开唱","captime":300000,)"
                   R"("salutatory":"欢迎光临"})") {
        chat.setUserLoginStatus(true);
        chat.myInfo()._Uin = 42;
        chat.login(server.url("/client"), QStringLiteral("42"), QStringLiteral("key"), 1001, true,
                   QString(), QStringLiteral("me"));
        // The connection comes up asynchronously, and feed() needs login to be set.
        ASSERT_TRUE(fixtures::waitUntil([&] { return login != nullptr; }));
        feed(roomInfo);
        feed(R"({"cmd":"USERLIST","op":"LIST","list":[{"uin":42,"nick":"me","manager":1},)"
             R"({"uin":7,"nick":"seven","manager":1}]})");
        feed(R"({"cmd":"SEND_MEMBER_MANAGER_DENEY","member":[11,"12"],"manager":[7],)"
             R"("deney":[99]})");
        feed(R"({"cmd":"MAINVIDEO","op":"MLIST","list":[21,22]})");
        ASSERT_EQ(chat.mainMicAllowList().length(), 2);
        ASSERT_EQ(chat.getuserInfo(42)->_manager.get(), 1u);
        // Drops the login traffic, so the first sent() of a test starts from nothing.
        received.clear();
    }

    // One server command, delivered and handled before this returns: the echo sent after it
    // arrives after it.
    void feed(const QByteArray& text) {
        ASSERT_TRUE(login);
        // Taken before sending, so that an echo counted earlier cannot end the wait.
        const int before = echoes;
        FakeRoomServer::sendText(*login, text);
        FakeRoomServer::sendText(*login, R"({"cmd":"CMD_ECHO","id":"mark"})");
        ASSERT_TRUE(fixtures::waitUntil([&] { return echoes > before; }));
    }

    // What the server received since the last call, in order.
    QStringList sent() {
        // The mark leaves behind the commands already sent, so once it has arrived they have
        // arrived too.
        chat.SendJSON(QString::fromLatin1(kMark));
        EXPECT_TRUE(fixtures::waitUntil([&] { return received.contains(kMark); }));
        QStringList out;
        while (!received.isEmpty()) {
            const QByteArray t = received.takeFirst();
            // The mark is taken out but not returned; texts behind it stay queued for the next
            // call.
            if (t == kMark)
                break;
            out << QString::fromUtf8(t);
        }
        return out;
    }

    void open(double scale = 1, QSize size = {980, 640}) {
        panel = new ManagerView(nullptr, &chat, scale);
        panel->resize(size);
        ASSERT_TRUE(PopUpManager::addPopUp(panel, true));
        panel->move(0, 0);
    }
    ManagerRightView& right() { return *panel->rightView(); }
    ManagerLeftView& left() { return *panel->leftView(); }
    ListCalloutComponent& listEditor() { return *right().listCallout(); }
    InputCalloutComponent& textEditor() { return *right().inputCallout(); }
    // Chooses the menu row with this id.
    void choose(int id) { left().manalist()->tapRow(id - 1); }
    // Null when the control found is not a W, so callers can assert on the result.
    template <class W>
    W* control(const char* name) {
        return qobject_cast<W*>(right().control(QString::fromLatin1(name)));
    }

    // Declared before chat and therefore destroyed after it: the session never outlives its
    // server.
    FakeRoomServer server;
    FakeRoomServer::Conn* login = nullptr;
    QList<QByteArray> received;
    int echoes = 0;
    QObject owner;
    ktv_Chat chat;
    QWidget stage;
    // Turns null by itself once the panel is deleted, which lets a test check the deletion.
    QPointer<ManagerView> panel;
    std::vector<std::pair<QString, quint32>> panelEvents;
};
