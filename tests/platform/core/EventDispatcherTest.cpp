/*
 * Pins down how an EventDispatcher calls its listeners: in the order they subscribed, and by rules
 * that hold even when a listener changes the dispatcher while it is calling them. A dispatch
 * leaves out listeners that were removed or whose owner died before their turn, and those added on
 * the way. A listener can end it early, which dispatchEvent reports as false.
 */
#include "platform/core/EventDispatcher.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <vector>

namespace {

// The type text equals kType, so listeners registered under kType get this class and
// listen<NumberEvent> can hand them the value.
struct NumberEvent : Event {
    explicit NumberEvent(int v)
        : Event(QStringLiteral("number"))
        , value(v) {}
    int value;
};

const QString kType = QStringLiteral("number");

TEST(EventDispatcher, CallsListenersInSubscriptionOrderWithTheirEvent) {
    EventDispatcher d;
    QObject a, b;
    std::vector<QString> calls;
    // The listener owned by b goes in first, so the expected b7 before a7 follows the subscribing
    // order and not the declaration of the owners.
    d.listen<NumberEvent>(kType, &b,
                          [&](NumberEvent& e) { calls.push_back("b" + QString::number(e.value)); });
    d.listen<NumberEvent>(kType, &a,
                          [&](NumberEvent& e) { calls.push_back("a" + QString::number(e.value)); });
    d.addEventListener(QStringLiteral("other"), &a, [&](Event&) { calls.push_back("other"); });
    NumberEvent e(7);
    EXPECT_TRUE(d.dispatchEvent(e));
    EXPECT_EQ(calls, (std::vector<QString>{"b7", "a7"}));
    EXPECT_TRUE(d.hasEventListener(kType));
    EXPECT_FALSE(d.hasEventListener(QStringLiteral("none")));
}

// Each case mutates the dispatcher from inside the first listener and says which of the
// three listeners ran.
struct ReentryCase {
    const char* name;
    std::function<void(EventDispatcher&, std::vector<std::unique_ptr<QObject>>&,
                       std::vector<EventDispatcher::ListenerId>&, Event&)>
        inFirst;
    std::vector<int> expected;
};

// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const ReentryCase& c, std::ostream* os) {
    *os << c.name;
}

class EventDispatcherReentry : public ::testing::TestWithParam<ReentryCase> {};

TEST_P(EventDispatcherReentry, HonoursChangesMadeDuringDispatch) {
    EventDispatcher d;
    std::vector<std::unique_ptr<QObject>> owners;
    for (int i = 0; i < 3; ++i)
        owners.push_back(std::make_unique<QObject>());
    std::vector<int> ran;
    std::vector<EventDispatcher::ListenerId> ids;
    const auto& param = GetParam();
    ids.push_back(d.addEventListener(kType, owners[0].get(), [&](Event& e) {
        ran.push_back(0);
        // Runs inside the dispatch, after all three ids have been stored, so a case can use ids[1]
        // although this lambda was made before that listener existed.
        param.inFirst(d, owners, ids, e);
    }));
    ids.push_back(d.addEventListener(kType, owners[1].get(), [&](Event&) { ran.push_back(1); }));
    ids.push_back(d.addEventListener(kType, owners[2].get(), [&](Event&) { ran.push_back(2); }));
    NumberEvent e(1);
    d.dispatchEvent(e);
    EXPECT_EQ(ran, param.expected) << param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventDispatcherReentry,
    ::testing::Values(
        ReentryCase{"nothing", [](auto&, auto&, auto&, Event&) {}, {0, 1, 2}},
        ReentryCase{"remove a later listener by id",
                    [](EventDispatcher& d, auto&, auto& ids, Event&) { d.removeListener(ids[1]); },
                    {0, 2}},
        ReentryCase{"remove a later owner's listeners",
                    [](EventDispatcher& d, auto& owners, auto&, Event&) {
                        d.removeEventListener(kType, owners[2].get());
                    },
                    {0, 1}},
        ReentryCase{"destroy a later owner",
                    [](EventDispatcher&, auto& owners, auto&, Event&) { owners[1].reset(); },
                    {0, 2}},
        ReentryCase{"add a listener: not part of this dispatch",
                    [](EventDispatcher& d, auto& owners, auto&, Event&) {
                        // The failing body proves that the new listener is not reached in the
                        // running dispatch.
                        d.addEventListener(kType, owners[0].get(), [](Event&) { FAIL(); });
                    },
                    {0, 1, 2}},
        ReentryCase{"remove itself",
                    [](EventDispatcher& d, auto&, auto& ids, Event&) { d.removeListener(ids[0]); },
                    {0, 1, 2}},
        ReentryCase{"stop propagation",
                    [](EventDispatcher&, auto&, auto&, Event& e) { e.stopPropagation(); },
                    {0}},
        ReentryCase{
            "remove all", [](EventDispatcher& d, auto&, auto&, Event&) { d.removeAll(); }, {0}}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "stop
        // propagation" becomes stop_propagation. Two cases must not turn into the same name.
        std::string n = info.param.name;
        for (auto& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST(EventDispatcher, DropsListenersOfADestroyedOwnerAndReportsStop) {
    EventDispatcher d;
    auto owner = std::make_unique<QObject>();
    QObject keeper;
    int calls = 0;
    d.addEventListener(kType, owner.get(), [&](Event&) { ++calls; });
    d.addEventListener(kType, &keeper, [&](Event& e) {
        ++calls;
        e.stopPropagation();
    });
    owner.reset();
    // The count falls when the owner dies, without waiting for a dispatch.
    EXPECT_EQ(d.listenerCount(kType), 1);
    NumberEvent e(1);
    EXPECT_FALSE(d.dispatchEvent(e));
    EXPECT_EQ(calls, 1);
}

TEST(EventDispatcher, SurvivesBeingDestroyedByItsOwnListener) {
    auto d = std::make_unique<EventDispatcher>();
    bool secondRan = false;
    // Destroys the dispatcher while its dispatchEvent is still on the stack. That call must then
    // return without touching its members or going on to the second listener.
    d->addEventListener(kType, nullptr, [&](Event&) { d.reset(); });
    d->addEventListener(kType, nullptr, [&](Event&) { secondRan = true; });
    NumberEvent e(1);
    d->dispatchEvent(e);
    EXPECT_FALSE(secondRan);
}

} // namespace
