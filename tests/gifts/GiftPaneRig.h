/*
 * Builds a complete room session in one process for the pane tests: a fake room server, a local
 * HTTP server for the pictures, a fake native service and a real ktv_Chat between them. A test
 * normally calls enter() first, then standardRoom(), and then creates panes with make() or
 * makeAll(), which hand the shared chat to each pane. Data sent by the fake room arrives
 * asynchronously, so the helpers wait for its effect on the chat before they return. What the
 * panes do is read back from the commands the room received, the lines published and the calls on
 * the native service.
 */
#pragma once

#include "chat/ChatUserList.h"
#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "chat/model/StampInfo.h"
#include "event/SystemMsgEvent.h"
#include "event/UserSelectEvent.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeNativeService.h"
#include "fixtures/FakeRoom.h"
#include "model/GiftObject.h"
#include "native/ServiceExtension.h"
#include "ui/SealFrame.h"
#include "ui/SendGiftFrame.h"
#include "ui/SendPropFrame.h"
#include "utils/FileHelper.h"
#include "utils/RoomContext.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

// The three panes over a session of the test's own, logged in as 123456 on the fake room
// server; icons on the local HTTP fixture, the native service faked. The lines published on
// SystemMsgEvent are kept.
class GiftPaneTest : public ::testing::Test {
protected:
    // The same number is written out in the login snapshot and in standardRoom(); all three must
    // agree, or enter() waits in vain and the own row is missing.
    static constexpr uint32_t kOwn = 123456;

    GiftPaneTest() {
        // Stamp pictures are stored to the disk cache.
        FileHelper::setUserDirectory(dir.path());
        for (const char* name :
             {"rose", "heart", "star", "cake", "balloon", "crown", "hammer", "flower"})
            http.route(QStringLiteral("/gift/%1.gif").arg(QLatin1String(name)),
                       FakeHttpServer::Reply::bytes(gifBytes(QLatin1String(name)), "image/gif"));
        // One picture answers for every stamp id.
        http.route(QStringLiteral("/stamp/*"), seal());
        room.snapshot << R"({"cmd":"LOGIN_SUCESS","uin":123456,"nick":"我","bTourists":false})";
        ServiceExtension::resetForTesting();
        // The extension owns the context; native only points to it so that tests can read its
        // calls. The factory captures this, which is why the destructor resets the extension.
        ServiceExtension::setContextFactory([this] {
            auto c = std::make_unique<FakeNativeContext>();
            native = c.get();
            return c;
        });
        (void)ServiceExtension::getInstance();
        SystemMsgEvent::systemMsgDispatcher().listen<SystemMsgEvent>(
            SystemMsgEvent::SYSTEMMSG_EVENT, &owner,
            [this](SystemMsgEvent& e) { lines << e._msg; });
    }
    // The panes go first, while the chat, the room context and the user directory they were built
    // on still exist. The global state is reset afterwards so that nothing leaks into the next
    // test.
    ~GiftPaneTest() override {
        gift.reset();
        prop.reset();
        seal_.reset();
        RoomContext::dispose();
        ServiceExtension::resetForTesting();
        FileHelper::setUserDirectory(QString());
    }

    // A missing file is recorded as a failure and gives empty bytes. EXPECT is needed here, since
    // a fatal ASSERT cannot be used in a function that returns a value.
    static QByteArray gifBytes(const QString& name) {
        QFile f(QStringLiteral(LORIMO_SOURCE_DIR "/tests/gifts/data/") + name +
                QStringLiteral(".gif"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }
    // A stamp: a square red seal, its character cut out in white.
    static FakeHttpServer::Reply seal() {
        QImage img(44, 44, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // image is saved.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xc8, 0x1e, 0x2d));
            p.drawRoundedRect(QRectF(2, 2, 40, 40), 7, 7);
            p.setPen(QPen(QColor(255, 255, 255), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(6, 6, 32, 32), 4, 4);
            QFont font = p.font();
            font.setPixelSize(20);
            font.setBold(true);
            p.setFont(font);
            p.drawText(QRectF(6, 6, 32, 32), Qt::AlignCenter, QStringLiteral("棒"));
        }
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        img.save(&out, "PNG");
        return FakeHttpServer::Reply::bytes(png, "image/png");
    }

    QString icon(const char* name) const {
        return http.url(QStringLiteral("/gift/%1.gif").arg(QLatin1String(name))).toString();
    }
    // Fills in what the tests use and leaves the remaining constructor arguments empty or 0.
    static GiftObjectPtr item(const QString& cmd, const QString& name, uint32_t price,
                              const QString& ico, uint32_t kind) {
        return std::make_shared<GiftObject>(cmd, QString(), 0, ico, price, name, 0, kind);
    }
    void fillCatalogues() {
        const struct {
            const char* cmd;
            const char* name;
            uint32_t price;
            const char* pic;
        } gifts[] = {{"rose", "玫瑰", 10, "rose"},         {"heart", "爱心", 50, "heart"},
                     {"star", "幸运星", 100, "star"},      {"cake", "生日蛋糕", 500, "cake"},
                     {"balloon", "气球", 20, "balloon"},   {"crown", "皇冠", 1000, "crown"},
                     {"flower", "一束鲜花", 200, "flower"}};
        for (const auto& g : gifts)
            chat.giftList().addItem(item(QLatin1String(g.cmd), QString::fromUtf8(g.name), g.price,
                                         icon(g.pic), GiftObject::KIND_GIFT));
        chat.unitList().addItem(item(QStringLiteral("hammer"), QStringLiteral("小锤子"), 30,
                                     icon("hammer"), GiftObject::KIND_PROP));
        // Shares its command and picture with the balloon gift, but has another name, price and
        // kind, and sits in the other list.
        chat.unitList().addItem(item(QStringLiteral("balloon"), QStringLiteral("飞天气球"), 80,
                                     icon("balloon"), GiftObject::KIND_PROP));
        const struct {
            uint32_t id;
            uint32_t type;
            uint32_t price;
            const char* name;
        } stamps[] = {{15, 2, 500, "大明星"}, {16, 2, 0, "点赞"},    {17, 2, 10, "好声音"},
                      {18, 3, 20, "麦霸"},    {19, 3, 30, "人气王"}, {20, 3, 50, "最佳拍档"}};
        for (const auto& s : stamps)
            chat.stampList().addItem(std::make_shared<StampInfo>(
                QString(), http.url(QStringLiteral("/stamp/%1.png").arg(s.id)).toString(), s.id,
                s.type, QStringLiteral("印章"), s.price, QString::fromUtf8(s.name)));
    }

    void enter() {
        // Two waits: first the login has to reach the server, then its answer has to set the own
        // number. A failed ASSERT leaves just this helper, and the test goes on.
        chat.login(room.server.url("/client"), QString::number(kOwn), QStringLiteral("key"), 1001,
                   true, QString(), QStringLiteral("我"));
        ASSERT_TRUE(fixtures::waitUntil([&] { return !room.logins.isEmpty(); }));
        ASSERT_TRUE(fixtures::waitUntil([&] { return chat.myInfo()._Uin.get() == kOwn; }));
    }
    void send(const QByteArray& text) { room.send(text); }
    // Sends a user-list command and waits until the list holds rows rows.
    void users(const QByteArray& text, int rows) {
        // Compares the unfiltered length, so a pane's filter does not matter. The everyone row
        // counts as well: three users make 4 rows. The command must change the row count,
        // otherwise the wait can end before it arrives.
        send(text);
        ASSERT_TRUE(fixtures::waitUntil([&] { return chat.userList().sourceLength() == rows; }))
            << text.constData();
    }
    // The room of the tests: the everyone row, the own row, 小明 (100) and 3000000000.
    void standardRoom() {
        // The order values 50, 40 and 30 give the rows from top to bottom below the everyone row.
        // 3000000000 is above the signed 32-bit maximum of 2147483647, so a signed conversion
        // would show up.
        users(R"({"cmd":"USERLIST","op":"LIST","curNum":3,"list":[)"
              R"({"uin":123456,"order":50,"nick":"我"},{"uin":100,"order":40,"nick":"小明"},)"
              R"({"uin":3000000000,"order":30,"nick":"大客户"}]})",
              4);
    }
    // Pass an amount that differs from the current one; with an equal amount the wait can end
    // before the notice arrives.
    void money(uint32_t m) {
        send(R"({"cmd":"CMD_KMONEY","kmoney":)" + QByteArray::number(m) + "}");
        ASSERT_TRUE(fixtures::waitUntil([&] { return chat.myInfo()._Money.get() == m; }));
    }

    template <class Pane>
    Pane& make(std::unique_ptr<Pane>& slot, double scale = 1) {
        slot = std::make_unique<Pane>(nullptr, scale, &chat);
        slot->resize(static_cast<int>(280 * scale), static_cast<int>(320 * scale));
        slot->show();
        // Creation is completed by the event loop, not by the constructor, so events have to run
        // before the pane is used.
        QCoreApplication::processEvents();
        EXPECT_TRUE(slot->isCreated());
        return *slot;
    }
    void makeAll(double scale = 1) {
        make(gift, scale);
        make(prop, scale);
        make(seal_, scale);
    }

    // Settles the pane's recipient drop-down on the row of this number.
    static void pickUin(RecipientPickerPane& pane, uint32_t uin, const ChatUserList& list) {
        // Searches the filtered view, whose positions match the rows of the drop-down. The first
        // match wins, so 0 finds the everyone row at the top.
        for (int k = 0; k < list.length(); ++k)
            if (ChatUserList::recordOf(*list.getItemAt(k))->_uin.get() == uin)
                return pane.pickRow(k);
        ADD_FAILURE() << "no row " << uin;
    }
    // Waits until the room server has received n commands of this name.
    QList<QByteArray> waitCmd(const QByteArray& cmd, int n) {
        // A timeout is not reported here; callers check the size of the result. The count covers
        // everything since room.received was last cleared.
        fixtures::waitUntil([&] { return cmds(cmd).size() >= n; });
        return cmds(cmd);
    }
    // A nested command is found by its inner name, but the whole message comes back, envelope
    // included.
    QList<QByteArray> cmds(const QByteArray& cmd) const { return room.receivedCmd(cmd); }
    // A marker the server receives after everything sent before it.
    void syncRoom() {
        // Needed before checking that a command was not sent: once the marker has arrived,
        // anything sent earlier would have arrived too.
        const int before = static_cast<int>(cmds("CMD_DICE").size());
        chat.SendDice(true);
        ASSERT_TRUE(fixtures::waitUntil([&] { return cmds("CMD_DICE").size() > before; }));
    }
    // From now on, the numbers published on UserSelectEvent, in order.
    const std::vector<uint32_t>& recordSelections() {
        UserSelectEvent::userSelectDispatcher().listen<UserSelectEvent>(
            UserSelectEvent::USERSELECT_EVENT, &owner,
            [this](UserSelectEvent& e) { selections.push_back(e._selectUser); });
        // A reference to the live list, so later selections appear in it without another call.
        return selections;
    }
    std::vector<FakeNativeContext::Call> flows() const {
        return native->callsOf(QStringLiteral("checkGiftFlow"));
    }

    QTemporaryDir dir;
    FakeHttpServer http;
    fixtures::FakeRoom room;
    QStringList lines;
    std::vector<uint32_t> selections;
    // Receiver of the rig's event listeners. It is declared after lines and selections, so it is
    // destroyed before the lists they write to.
    QObject owner;
    FakeNativeContext* native = nullptr;
    // Declared before the panes, which hold its address, so it outlives them.
    ktv_Chat chat;
    std::unique_ptr<SendGiftFrame> gift;
    std::unique_ptr<SendPropFrame> prop;
    std::unique_ptr<SealFrame> seal_;
};
