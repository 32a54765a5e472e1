// The log channel: levels, conditions, scope, listeners and the console.
#include "game/Debug.h"
#include "GameTestSupport.h"
#include "fixtures/LogCapture.h"
#include "game/Plugin.h"
#include "game/plugin/PluginError.h"

#include <gtest/gtest.h>

#include <QObject>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using gametest::RecordingListener;

// Reaches a plugin's log channel through its Debug interface; the tests below make every
// per-channel call this way.
Debug* channelOf(Plugin& p) {
    return interface_cast<Debug>(&p);
}

// Runs a log call; answers the text it raised, or "" when it raised nothing.
QString raised(const std::function<void()>& call) {
    // Only PluginError is turned into text. Another exception type passes through and fails the
    // test. The prefix keeps a raise with an empty text, "raised:", distinct from no raise at all,
    // "".
    try {
        call();
    } catch (const PluginError& e) {
        return QStringLiteral("raised:") + e.text();
    }
    return {};
}

// Two plugins give two separate channels, so a test can tell a call on one channel from a call
// that reaches them all.
class DebugTest : public ::testing::Test {
protected:
    // The flag is static and outlives the fixture, so it is put back after each test; otherwise a
    // test that turns it off would silence debug output in the next.
    void TearDown() override { Debug::setDebuggingRuntime(true); }
    Plugin a;
    Plugin b;
    RecordingListener la;
    RecordingListener lb;
};

TEST_F(DebugTest, LevelsCallTheListenerWriteTheLineAndRaiseWhereTheyShould) {
    Debug::setDebuggingRuntime(true);
    channelOf(a)->addListener(&la);
    channelOf(b)->addListener(&lb);
    // One log level in both forms, on a single channel and for all channels, with the console tag
    // it writes and whether it raises.
    struct Row {
        const char* level;
        std::function<void(Debug*, const QString&)> onChannel;
        std::function<void(const QString&)> global;
        const char* line;
        bool raises;
    };
    // The parentheses around assert keep the standard assert macro from expanding, since a
    // function-like macro needs its name directly before the opening bracket. The spelling
    // "waring" is shared by the method, the listener text and the console tag, and all three are
    // pinned here.
    const Row rows[] = {
        {"assert", [](Debug* d, const QString& m) { (d->assert)(false, m); },
         [](const QString& m) { (Debug::Global::assert)(false, m); }, "[assert]:", true},
        {"waring", [](Debug* d, const QString& m) { d->waring(m); },
         [](const QString& m) { Debug::Global::waring(m); }, "[waring]:", false},
        {"error", [](Debug* d, const QString& m) { d->error(m); },
         [](const QString& m) { Debug::Global::error(m); }, "[error]:", true},
        {"log", [](Debug* d, const QString& m) { d->log(m); },
         [](const QString& m) { Debug::Global::log(m); }, "[log]:", false},
        {"debug", [](Debug* d, const QString& m) { d->debug(m); },
         [](const QString& m) { Debug::Global::debug(m); }, "[debug]:", false},
    };
    for (const Row& row : rows) {
        const QString level = QString::fromLatin1(row.level);
        const QString expectedRaise = row.raises ? QStringLiteral("raised:消息") : QString();
        la.lines.clear();
        lb.lines.clear();
        {
            // Each capture covers one call, so the exact comparison below also proves that nothing
            // else was written.
            LogCapture console;
            EXPECT_EQ(raised([&] { row.onChannel(channelOf(a), QStringLiteral("消息")); }),
                      expectedRaise)
                << row.level;
            // Holds for the raising levels too: the listener and the console get the message even
            // though the call ends in an exception.
            EXPECT_EQ(la.lines, QStringList{level + QStringLiteral(":消息")}) << row.level;
            EXPECT_TRUE(lb.lines.isEmpty()) << row.level; // another channel hears nothing
            EXPECT_EQ(console.lines(),
                      QStringList{QLatin1String(row.line) + QStringLiteral("消息")});
        }
        la.lines.clear();
        {
            LogCapture console;
            EXPECT_EQ(raised([&] { row.global(QStringLiteral("全部")); }),
                      row.raises ? QStringLiteral("raised:全部") : QString())
                << row.level;
            EXPECT_EQ(la.lines, QStringList{level + QStringLiteral(":全部")}) << row.level;
            EXPECT_EQ(lb.lines, QStringList{level + QStringLiteral(":全部")}) << row.level;
            // One console line in all, although two channels heard the message: a global log of
            // "全部" reaches la and lb once each and writes a single "[log]:全部".
            EXPECT_EQ(console.lines(),
                      QStringList{QLatin1String(row.line) + QStringLiteral("全部")});
        }
    }
}

TEST_F(DebugTest, AssertActsOnlyOnFalseConditions) {
    channelOf(a)->addListener(&la);
    QObject object;
    // Everything that counts as false: zero in both number types, NaN, an empty string, an invalid
    // variant and null pointers.
    const QVariant falsy[] = {QVariant(false),
                              QVariant(0),
                              QVariant(0.0),
                              QVariant(std::numeric_limits<double>::quiet_NaN()),
                              QVariant(QString()),
                              QVariant(),
                              QVariant::fromValue(static_cast<QObject*>(nullptr)),
                              QVariant::fromValue(nullptr)};
    for (const QVariant& c : falsy) {
        la.lines.clear();
        la.conditions.clear();
        LogCapture console;
        EXPECT_EQ(raised([&] { (channelOf(a)->assert)(c, QStringLiteral("条件")); }),
                  QStringLiteral("raised:条件"))
            << c.typeName();
        EXPECT_EQ(la.lines, QStringList{QStringLiteral("assert:条件")});
        // Ends the test when the list is not exactly one long, because the next line indexes it.
        ASSERT_EQ(la.conditions.size(), 1);
        // Compares types and not values, which works for the NaN row as well, since NaN never
        // equals itself.
        EXPECT_EQ(la.conditions[0].metaType(), c.metaType());
        EXPECT_EQ(console.lines(), QStringList{QStringLiteral("[assert]:条件")});
    }
    // The text "0" counts as true because it is not empty, whereas QVariant::toBool() would call
    // it false. Likewise -0.5 is true, though cut to an integer it would be 0.
    const QVariant truthy[] = {QVariant(true), QVariant(1), QVariant(QStringLiteral("0")),
                               QVariant::fromValue(&object), QVariant(-0.5)};
    la.lines.clear();
    LogCapture console;
    for (const QVariant& c : truthy) {
        EXPECT_EQ(raised([&] { (channelOf(a)->assert)(c, QStringLiteral("条件")); }), QString());
        EXPECT_EQ(raised([&] { (Debug::Global::assert)(c); }), QString());
    }
    EXPECT_TRUE(la.lines.isEmpty());
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(DebugTest, DebugDoesNothingOutsideADebuggingRuntime) {
    channelOf(a)->addListener(&la);
    // With the flag off, neither form of debug may reach a listener or the console.
    Debug::setDebuggingRuntime(false);
    LogCapture console;
    channelOf(a)->debug(QStringLiteral("x"));
    Debug::Global::debug(QStringLiteral("y"));
    EXPECT_TRUE(la.lines.isEmpty());
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(DebugTest, ClassOperationsFollowTheRegistryAndForgetDestroyedChannels) {
    QStringList order;
    // Both listeners write into one shared list, which makes the order between channels visible.
    struct Named : RecordingListener {
        Named(QStringList& o, QString n)
            : out(o)
            , name(std::move(n)) {}
        void log(const QString& m) override { out << name + u':' + m; }
        QStringList& out;
        QString name;
    };
    Named first(order, QStringLiteral("a"));
    Named second(order, QStringLiteral("b"));
    // Subscribed on b first on purpose: the expected "a:1", "b:1" shows that delivery follows the
    // order of the channels and not that of the addListener calls.
    channelOf(b)->addListener(&second);
    channelOf(a)->addListener(&first);
    Debug::Global::log(QStringLiteral("1"));
    EXPECT_EQ(order, (QStringList{QStringLiteral("a:1"), QStringLiteral("b:1")}));

    // Takes the channel out of the registry while the C++ object lives on as a fixture member, so
    // only b answers the next call.
    channelOf(a)->Destroy();
    order.clear();
    Debug::Global::log(QStringLiteral("2"));
    EXPECT_EQ(order, QStringList{QStringLiteral("b:2")});
}

TEST_F(DebugTest, ListenersAreKeptOnceAndOneThatRaisesIsSkipped) {
    Debug* d = channelOf(a);
    EXPECT_TRUE(d->addListener(&la));
    // A second add of the same listener is refused with false, and la hears the message below only
    // once.
    EXPECT_FALSE(d->addListener(&la));
    EXPECT_TRUE(d->removeListener(&lb)); // not there: still true

    struct Raising : RecordingListener {
        void log(const QString&) override { throw PluginError(QStringLiteral("坏")); }
    } raising;
    struct RaisingOther : RecordingListener {
        // Throws a plain int, which no handler for std::exception or PluginError would catch, so
        // delivery has to survive any thrown type.
        void log(const QString&) override { throw 7; }
    } other;
    RecordingListener after;
    // Taken off and added again behind the two that throw, to show that the listeners after a
    // failure are still reached.
    d->removeListener(&la);
    d->addListener(&raising);
    d->addListener(&other);
    d->addListener(&la);
    d->addListener(&after);
    LogCapture console;
    EXPECT_EQ(raised([&] { d->log(QStringLiteral("m")); }), QString());
    EXPECT_EQ(la.lines, QStringList{QStringLiteral("log:m")});
    EXPECT_EQ(after.lines, QStringList{QStringLiteral("log:m")});
    // One note per failing listener. The message's own line comes last, so it is written after the
    // listeners have run.
    EXPECT_EQ(console.lines().filter(QStringLiteral("failed at level log")).size(), 2);
    EXPECT_EQ(console.lines().last(), QStringLiteral("[log]:m"));
}

TEST_F(DebugTest, ListenersRemovedDuringADeliveryDoNotDisturbIt) {
    Debug* d = channelOf(a);
    RecordingListener removed;
    // Removes itself and a listener further down the list in the middle of a delivery.
    struct Remover : RecordingListener {
        void log(const QString& m) override {
            RecordingListener::log(m);
            channel->removeListener(this);
            channel->removeListener(victim);
        }
        Debug* channel = nullptr;
        IDebug* victim = nullptr;
    } remover;
    remover.channel = d;
    remover.victim = &removed;
    d->addListener(&la);
    d->addListener(&remover);
    d->addListener(&removed);
    d->addListener(&lb);
    // The list is la, remover, removed, lb. The removed listener must not be called any more, and
    // lb must not be skipped because the list got shorter.
    d->log(QStringLiteral("x"));
    EXPECT_EQ(la.lines.size(), 1);
    EXPECT_EQ(remover.lines.size(), 1);
    EXPECT_TRUE(removed.lines.isEmpty());
    EXPECT_EQ(lb.lines.size(), 1);
    d->log(QStringLiteral("y"));
    EXPECT_EQ(remover.lines.size(), 1);
    EXPECT_EQ(la.lines.size(), 2);
}

TEST_F(DebugTest, ConsoleBeforeInitKnowsNoCommand) {
    EXPECT_EQ(channelOf(a)->execCommand({QStringLiteral("help")}),
              QStringLiteral("Unknown command"));
    // An empty argument list gets the same answer as an unknown command.
    EXPECT_EQ(channelOf(a)->execCommand({}), QStringLiteral("Unknown command"));
}

} // namespace
