/*
 * Gives each test a logged-in chat on local fake servers, a pane on fake time, and builders for
 * the room's messages. The constructor wires the server callbacks and picture routes, enter logs
 * in and waits for the room connection, and send and sendUsers then write to that connection. What
 * the client sends back is collected in received, where pageRequests looks. Tests call enter
 * before sending, and makeFrame before bind.
 */
#pragma once

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/RoomInfo.h"
#include "event/UserSelectEvent.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeRoomServer.h"
#include "fixtures/FakeTime.h"
#include "platform/core/Hosts.h"
#include "ui/UserListFrame.h"
#include "utils/RoomContext.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>
#include <vector>

// A room on the fake room server, logged in by a session of the test's own, with pictures and
// the stamp catalogue on the local HTTP fixture. Commands the client writes are kept, echoes
// left out.
class UserListTest : public ::testing::Test {
protected:
    static constexpr uint32_t kWaiting = UserListFrame::USER_ITME_STATUS_WAITFORLOAD;
    static constexpr uint32_t kLoading = UserListFrame::USER_ITME_STATUS_LOADING;

    UserListTest() {
        hosts::setForTesting(hosts::Hosts{http.address(), {}, {}});
        // Offers stamps 3 and 4 with relative picture paths, which are served by the /s/ route
        // below.
        http.route(QStringLiteral("/emotion"),
                   FakeHttpServer::Reply::json(R"({"Flag":100,"t":{"TypeID":"1","TypeName":"T",)"
                                               R"("List":[{"StampID":3,"StampIco":"s/3.png"},)"
                                               R"({"StampID":4,"StampIco":"s/4.png"}]}})"));
        http.route(QStringLiteral("/s/*"), seal());
        for (int k = 0; k < 6; ++k)
            http.route(QStringLiteral("/head/%1.png").arg(k), head(kHeadColours[k]));
        server.onOpen = [this](FakeRoomServer::Conn& c) {
            // Login takes two connections: the first is told the address of the chat server, and
            // the second, with the uin in its path, becomes the room.
            if (c.path.startsWith("/client")) {
                FakeRoomServer::sendText(c, R"({"cmd":"DISPATCH_LOGIN","arr":[")" +
                                                server.url("/chat").toUtf8() + "\"]}");
            } else if (c.path.contains("uin=")) {
                room = &c;
                FakeRoomServer::sendText(
                    c, R"({"cmd":"LOGIN_SUCESS","uin":42,"nick":"me","bTourists":false})");
            }
        };
        server.onText = [this](FakeRoomServer::Conn& c, const QByteArray& text) {
            if (&c == room && !text.contains("CMD_ECHO"))
                received << text;
        };
        // Counts user-list events so that sendUsers can tell when the chat has taken in a change.
        // It stays subscribed for the whole test, which is why a listener count of 1 means the
        // pane has gone.
        chat.listen<ktv_ChatEvent>(ktv_ChatEvent::USERLIST, &owner,
                                   [this](ktv_ChatEvent&) { ++userLists; });
    }
    ~UserListTest() override {
        // Members are destroyed after this body has run, so without the reset the pane would
        // outlive the room context and the test hosts. It does nothing when no pane was made.
        frame.reset();
        RoomContext::dispose();
        hosts::resetForTesting();
    }

    static FakeHttpServer::Reply pngReply(const QImage& img) {
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        return FakeHttpServer::Reply::bytes(bytes, "image/png");
    }
    // A head picture: a face on a background of the user's colour.
    static FakeHttpServer::Reply head(QColor c) {
        QImage img(80, 80, QImage::Format_ARGB32);
        img.fill(c);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 225));
        p.drawEllipse(QRectF(26, 14, 28, 30));
        // Qt counts angles in sixteenths of a degree, so 180 * 16 is a half circle: the upper
        // half, drawn as shoulders.
        p.drawChord(QRectF(12, 48, 56, 56), 0, 180 * 16);
        // The painter has to let go of the image before it is encoded.
        p.end();
        return pngReply(img);
    }
    // A stamp: a round red seal.
    static FakeHttpServer::Reply seal() {
        QImage img(48, 48, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xd9, 0x2b, 0x2b), 3));
        p.setBrush(QColor(0xff, 0xf1, 0xe6));
        p.drawEllipse(QRectF(3, 3, 42, 42));
        QFont f = p.font();
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(3, 3, 42, 42), Qt::AlignCenter, QStringLiteral("赞"));
        p.end();
        return pngReply(img);
    }
    // Six colours, matching the six head routes and the uin % 6 in entry; the three must change
    // together.
    static inline const QColor kHeadColours[] = {
        QColor(0x3d, 0x9b, 0xe9), QColor(0xf0, 0x8c, 0x5a), QColor(0x6c, 0xc4, 0x7a),
        QColor(0xb0, 0x7c, 0xe8), QColor(0xe8, 0x6a, 0x9a), QColor(0x4c, 0xb8, 0xb8)};

    // Logged in, with the address message (and so the stamp catalogue) when asked.
    void enter(bool stamps = true) {
        chat.login(server.url("/client"), QStringLiteral("42"), QStringLiteral("key"), 1001, true,
                   QString(), QStringLiteral("me"));
        // The pointer is set when the second connection opens, and send dereferences it, so
        // nothing may be sent before this wait is over.
        ASSERT_TRUE(fixtures::waitUntil([&] { return room != nullptr; }));
        if (stamps) {
            send(R"({"cmd":"SEND_SVRADDRINFO","main":11,"mng1":12,"mng2":13,"svrInfo":[)"
                 R"({"name":"emotionList","addr":")" +
                 http.url(QStringLiteral("/emotion")).toString().toUtf8() + "\"}]}");
            // The catalogue arrives by a separate HTTP request, so its two stamps are awaited
            // before a test relies on them.
            ASSERT_TRUE(fixtures::waitUntil([&] { return chat.stampList().length() == 2; }));
        }
    }
    void send(const QByteArray& text) { FakeRoomServer::sendText(*room, text); }
    // Sends a command that changes the user list and waits for its "UserList".
    void sendUsers(const QByteArray& text) {
        // Read before sending, so that an event from an earlier command is not mistaken for the
        // answer to this one.
        const int before = userLists;
        send(text);
        ASSERT_TRUE(fixtures::waitUntil([&] { return userLists > before; })) << text.constData();
    }

    static QString nickOf(uint32_t i) {
        static const QStringList nicks = {
            QStringLiteral("星辰"),           QStringLiteral("小雨"),
            QStringLiteral("阿杰"),           QStringLiteral("月光宝盒"),
            QStringLiteral("大伟"),           QStringLiteral("晴天娃娃"),
            QStringLiteral("海风"),           QStringLiteral("小鹿乱撞"),
            QStringLiteral("夜空中最亮的星"), QStringLiteral("糖糖"),
            QStringLiteral("老王"),           QStringLiteral("麦霸一号")};
        // Twelve nicks repeat by number, so 100 and 112 share the one at index 4.
        return nicks[static_cast<int>(i % nicks.size())];
    }
    // A server user entry with everything a row shows.
    QByteArray entry(uint32_t uin, int order) const {
        const uint32_t i = uin % 12;
        const char* origin = i % 3 == 0 ? "brennix-an_1.0.0.2" : i % 3 == 1 ? "brennix-ios" : "web";
        return QStringLiteral(R"({"uin":%1,"order":%2,"nick":"%3","pic":"%4","R":%5,"G":%6,)"
                              R"("B":%7,"origin":"%8","capflag":"%9","moneylv":"%10",)"
                              R"("vip":"%11","personalmic":"%12","Stampid":%13,"manager":%14})")
            .arg(uin)
            .arg(order)
            .arg(nickOf(uin))
            .arg(http.url(QStringLiteral("/head/%1.png").arg(uin % 6)).toString())
            .arg((i * 40) % 200)
            .arg((i * 70) % 160)
            .arg((i * 90) % 220)
            .arg(QLatin1String(origin))
            .arg(i % 2)
            .arg(i % 4 == 0 ? 0 : i % 4 + 1)
            .arg(i % 5 == 0 ? 3 : 0)
            .arg(i % 6 == 0 ? 1 : 0)
            .arg(i % 4 == 1 ? 3 : 0)
            .arg(uin % 5 == 2 ? 1 : 0)
            .toUtf8();
    }
    // A "USERLIST" "LIST" of count users numbered from first, in falling order.
    QByteArray page(uint32_t first, int count, int curNum) const {
        QByteArray list;
        for (int k = 0; k < count; ++k) {
            if (k)
                list += ',';
            // The order falls with the number, so page(100, 37, ...) runs from 4900 to 4864 and a
            // later page from 200 starts at 4800, below it.
            list += entry(first + static_cast<uint32_t>(k), 5000 - static_cast<int>(first) - k);
        }
        return R"({"cmd":"USERLIST","op":"LIST","curNum":)" + QByteArray::number(curNum) +
               R"(,"list":[)" + list + "]}";
    }

    // The pane, shown at its design size times the scale, with its clock on fake time.
    UserListFrame& makeFrame(double scale = 1) {
        // The fake clock must be in place before the pane is built, and is kept if a test makes a
        // second pane.
        if (!clock)
            clock.emplace();
        frame = std::make_unique<UserListFrame>(nullptr, scale, &chat);
        frame->resize(static_cast<int>(UserListFrame::DESIGN_WIDTH * scale),
                      static_cast<int>(UserListFrame::DESIGN_HEIGHT * scale));
        frame->show();
        return *frame;
    }
    // 20 users of a room of 100, bound, and a page asked for by a pull.
    UserListFrame& waitingForAPage();

    // Needs a pane from makeFrame. Advancing by exactly the delay makes the user tab bind without
    // a real wait.
    void bind() {
        frame->start();
        clock->advance(UserListFrame::BIND_DELAY_MS);
    }

    // Rows of the session's list with a load-more number, shown or not.
    int loadMoreRows() {
        int n = 0;
        // Walks the unfiltered items, so a row hidden by a picker's filter still counts and a
        // duplicate can't go unnoticed.
        for (const auto& r : chat.userList().sourceItems()) {
            const uint32_t u = r->_data.get()->_uin.get();
            n += u == kWaiting || u == kLoading;
        }
        return n;
    }
    // In order of arrival. Requests cross a socket, so tests wait for the count they expect before
    // reading an entry.
    QStringList pageRequests() const {
        QStringList out;
        for (const auto& t : received)
            if (t.contains("CMD_LIST_DYNAMIC"))
                out << QString::fromUtf8(t);
        return out;
    }

    FakeHttpServer http;
    FakeRoomServer server;
    FakeRoomServer::Conn* room = nullptr;
    QList<QByteArray> received;
    int userLists = 0;
    QObject owner;
    // Declared after the servers and before the clock and pane, so it is destroyed after the pane
    // and before the servers it talks to.
    ktv_Chat chat;
    std::optional<FakeTime> clock;
    std::unique_ptr<UserListFrame> frame;
};
