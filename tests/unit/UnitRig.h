#pragma once

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/MyInfo.h"
#include "component/CustomImageButton.h"
#include "component/DiceButton.h"
#include "event/ShakeEvent.h"
#include "event/SystemMsgEvent.h"
#include "event/UnitEvent.h"
#include "fixtures/FakeAccelerometer.h"
#include "fixtures/FakeRoom.h"
#include "platform/core/Json.h"
#include "platform/ui/StageWidget.h"
#include "ui/UnitFrame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QTest>

#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// The own user (42) in a room of the fake server, with a unit bar on the session, the shake
// detector on a fake accelerometer, and every bus the bar publishes on recorded.
class UnitTest : public ::testing::Test {
protected:
    static constexpr uint32_t kOwn = 42;
    static inline const QByteArray kMemberDice = R"({"cmd":"CMD_DICE","pf":false})";
    static inline const QByteArray kShakenDice = R"({"cmd":"CMD_DICE","pf":true})";

    UnitTest() {
        UnitEvent::unitDispatcher().listen<UnitEvent>(
            UnitEvent::UNIT_EVENT, &owner, [this](UnitEvent& e) { units.push_back(e._unit); });
        SystemMsgEvent::systemMsgDispatcher().listen<SystemMsgEvent>(
            SystemMsgEvent::SYSTEMMSG_EVENT, &owner,
            [this](SystemMsgEvent& e) { notices << e._msg; });
        ShakeEvent::shakeDispatcher().listen<ShakeEvent>(
            ShakeEvent::SHAKE, &owner, [this](ShakeEvent& e) { shakes.push_back(e._shakeKind); });
    }
    ~UnitTest() override {
        holder.reset();
        chat.logout();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Logs in; ownRow: the own row's "manager", or -1 for no own row in the list.
    void enter(bool tourist, int ownRow = 0) {
        room.snapshot = {
            QByteArray(R"({"cmd":"LOGIN_SUCESS","uin":42,"nick":"星辰","bTourists":)") +
                (tourist ? "true" : "false") + "}",
            R"({"cmd":"USERLIST","op":"LIST","curNum":3,"list":[)" +
                (ownRow >= 0 ? QByteArray(R"({"uin":42,"order":5,"nick":"星辰","manager":)") +
                                   QByteArray::number(ownRow) + "},"
                             : QByteArray()) +
                R"({"uin":7,"order":30,"nick":"阿杰","manager":1}]})",
        };
        chat.login(room.server.url("/client"), QStringLiteral("42"), QStringLiteral("key"), 1001,
                   true, QString(), QStringLiteral("星辰"));
        ASSERT_TRUE(fixtures::waitUntil([&] { return chat.getuserInfo(7)->_uin.get() == 7; }));
        ASSERT_EQ(chat.myInfo()._Uin.get(), kOwn);
        ASSERT_EQ(chat.myInfo()._bTourists.get(), tourist);
    }
    // The bar inside a stage widget, as the room screen holds it; not yet set up.
    UnitFrame& makeBar(double scale = 1, QSize size = {80, 225}) {
        holder = std::make_unique<StageWidget>();
        holder->resize(size);
        bar = new UnitFrame(holder.get(), scale, &chat);
        bar->setGeometry(QRect(QPoint(0, 0), size));
        holder->show();
        holder->enterStage();
        return *bar;
    }
    // Runs the deferred set-up.
    void setUp() {
        QCoreApplication::sendPostedEvents(bar, QEvent::MetaCall);
        ASSERT_TRUE(bar->isSetUp());
    }
    UnitFrame& barFor(bool tourist, int ownRow = 0) {
        enter(tourist, ownRow);
        makeBar();
        setUp();
        return *bar;
    }
    void tap(quint32 unit, QPoint at = {}) {
        QWidget* area = bar->tapArea(unit);
        QTest::mouseClick(area, Qt::LeftButton, {}, at.isNull() ? area->rect().center() : at);
    }
    DiceButton& dice() const { return *bar->diceBT; }
    // Moves the spin to ms; it is paused first, so that only the test moves it on.
    void spinTo(int ms) {
        ASSERT_TRUE(dice().tween());
        runTo(dice().tween(), ms);
    }
    static void runTo(QVariantAnimation* a, int ms) {
        if (a->state() == QAbstractAnimation::Running)
            a->pause();
        a->setCurrentTime(ms);
    }
    // Waits for n dice commands, then a little more to see that no further one comes.
    bool diceSent(int n) {
        const bool reached =
            fixtures::waitUntil([&] { return room.receivedCmd("CMD_DICE").size() >= n; }, 2000);
        fixtures::spin(30);
        return reached && room.receivedCmd("CMD_DICE").size() == n;
    }
    void leaveStage() { holder->leaveStage(); }

    fixtures::FakeRoom room;
    FakeAccelerometer accel;
    QObject owner;
    ktv_Chat chat;
    std::unique_ptr<StageWidget> holder;
    UnitFrame* bar = nullptr;
    std::vector<quint32> units;
    QStringList notices;
    std::vector<quint32> shakes;
};
