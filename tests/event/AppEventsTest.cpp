/*
 * Checks the app-wide event classes on the dispatchers they are published through. A table of
 * BusCase rows feeds one parameterised test, which subscribes three listeners, publishes, stops
 * the event halfway, publishes again and then compares a clone with its source. Two plain tests
 * pin the numeric kinds and defaults, and show how the order of subscription decides who hears a
 * user selection. The dispatchers are shared by the whole run, so each test that subscribes has to
 * take its listeners off again before it ends.
 */
#include "event/ActionControlEvent.h"
#include "event/OffLineEvent.h"
#include "event/PanelEvent.h"
#include "event/SystemMsgEvent.h"
#include "event/UnitEvent.h"
#include "event/UserSelectEvent.h"

#include <gtest/gtest.h>

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace {

// One row per app-wide event class: how to make one, where it is published and the exact text
// its listeners subscribe to.
struct BusCase {
    const char* name;
    // Held apart from expectedText so that the two can be compared: a changed constant fails the
    // test even though code that uses the constant would still agree with itself.
    QString typeConstant;
    QString expectedText;
    // Returns a reference, so the test can compare addresses and see that two calls reach the same
    // object.
    std::function<EventDispatcher&()> dispatcher;
    std::function<std::unique_ptr<Event>()> make;
    // Compares every field of an event with its clone.
    std::function<void(const Event&, const Event&)> sameFields;
};

// GoogleTest finds this by argument-dependent lookup and prints the class name for a failing row.
// Without it the parameter would be shown as raw bytes.
void PrintTo(const BusCase& c, std::ostream* os) {
    *os << c.name;
}

class AppBus : public ::testing::TestWithParam<BusCase> {};

TEST_P(AppBus, DeliversSynchronouslyInOrderAndHonoursStop) {
    const auto& c = GetParam();
    EXPECT_EQ(c.typeConstant, c.expectedText);
    // One dispatcher per class for the whole run.
    EXPECT_EQ(&c.dispatcher(), &c.dispatcher());

    // The listeners' owners live on the heap so that the test can end one subscription at a chosen
    // moment by destroying its owner.
    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    auto third = std::make_unique<QObject>();
    std::vector<int> ran;
    const Event* seen = nullptr;
    c.dispatcher().addEventListener(c.expectedText, first.get(), [&](Event& e) {
        ran.push_back(1);
        // Keeps the address, not a copy, to prove below that the listener was handed the very
        // object that was published.
        seen = &e;
    });
    c.dispatcher().addEventListener(c.expectedText, second.get(), [&](Event& e) {
        ran.push_back(2);
        e.stopPropagation();
    });
    c.dispatcher().addEventListener(c.expectedText, third.get(), [&](Event&) { ran.push_back(3); });

    auto event = c.make();
    // dispatchEvent answers false when a listener stopped the event and true when it ran to the
    // end, as the second dispatch below shows.
    EXPECT_FALSE(c.dispatcher().dispatchEvent(*event));
    // Both listeners ran inside the publish call; the one after the stop did not.
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(seen, event.get());

    // Without the stopping listener every subscriber hears it, still in order.
    second.reset();
    ran.clear();
    // A new event is needed here: the first one was stopped, and that state belongs to the event
    // and not to the dispatcher.
    auto again = c.make();
    EXPECT_TRUE(c.dispatcher().dispatchEvent(*again));
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));

    // A copy carries the type and every field, and none of the first dispatch's stop.
    auto copy = c.make();
    // Stopped before cloning, so that the check for a clear flag on the clone means something.
    copy->stopPropagation();
    std::unique_ptr<Event> cloned;
    if (auto* p = dynamic_cast<PanelEvent*>(copy.get()))
        cloned = p->clone();
    else if (auto* u = dynamic_cast<UserSelectEvent*>(copy.get()))
        cloned = u->clone();
    else if (auto* o = dynamic_cast<OffLineEvent*>(copy.get()))
        cloned = o->clone();
    else if (auto* a = dynamic_cast<ActionControlEvent*>(copy.get()))
        cloned = a->clone();
    else if (auto* n = dynamic_cast<UnitEvent*>(copy.get()))
        cloned = n->clone();
    else if (auto* m = dynamic_cast<SystemMsgEvent*>(copy.get()))
        cloned = m->clone();
    // clone() is called through the concrete class, so a new row also needs a branch in the chain
    // above. Without one, cloned stays null and the test ends here, before the pointer is used.
    ASSERT_TRUE(cloned);
    EXPECT_EQ(cloned->type(), c.expectedText);
    EXPECT_FALSE(cloned->isPropagationStopped());
    c.sameFields(*copy, *cloned);

    first.reset();
    third.reset();
    // The second owner went earlier, so the count must now be zero. A listener left behind would
    // hold references to this test's locals and fire in later tests.
    EXPECT_EQ(c.dispatcher().listenerCount(c.expectedText), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Events, AppBus,
    ::testing::Values(
        BusCase{"PanelEvent", PanelEvent::PANEL_EVENT, QStringLiteral("panel_event"),
                &PanelEvent::panelDispatcher,
                [] {
                    return std::make_unique<PanelEvent>(
                        PanelEvent::PANEL_EVENT, PanelEvent::OP_CLOSE, PanelEvent::PANEL_PLUGIN,
                        QVariant(QStringLiteral("lmLoginView")));
                },
                [](const Event& a, const Event& b) {
                    // A cast to a reference throws std::bad_cast on a mismatch, so a clone of the
                    // wrong class fails the test instead of being compared.
                    const auto& x = dynamic_cast<const PanelEvent&>(a);
                    const auto& y = dynamic_cast<const PanelEvent&>(b);
                    EXPECT_EQ(y._op, x._op);
                    EXPECT_EQ(y._panelKind, x._panelKind);
                    EXPECT_EQ(y._dataObject, x._dataObject);
                }},
        BusCase{"UserSelectEvent", UserSelectEvent::USERSELECT_EVENT,
                QStringLiteral("userselectselect_event"), &UserSelectEvent::userSelectDispatcher,
                [] {
                    // The largest quint32, which the clone must carry unchanged.
                    return std::make_unique<UserSelectEvent>(UserSelectEvent::USERSELECT_EVENT,
                                                             4294967295u);
                },
                [](const Event& a, const Event& b) {
                    EXPECT_EQ(dynamic_cast<const UserSelectEvent&>(b)._selectUser,
                              dynamic_cast<const UserSelectEvent&>(a)._selectUser);
                }},
        BusCase{"OffLineEvent", OffLineEvent::OFFLINE_EVENT, QStringLiteral("offline_event"),
                &OffLineEvent::dispatcher,
                [] { return std::make_unique<OffLineEvent>(OffLineEvent::OFFLINE_EVENT); },
                [](const Event&, const Event&) {}},
        BusCase{"ActionControlEvent", ActionControlEvent::ACTIONCONTROL_EVENT,
                QStringLiteral("actioncontrol_event"), &ActionControlEvent::dispatcher,
                [] {
                    return std::make_unique<ActionControlEvent>(
                        ActionControlEvent::ACTIONCONTROL_EVENT, ActionControlEvent::ACTION_DOWN);
                },
                [](const Event& a, const Event& b) {
                    EXPECT_EQ(dynamic_cast<const ActionControlEvent&>(b)._controlKind,
                              dynamic_cast<const ActionControlEvent&>(a)._controlKind);
                }},
        BusCase{"UnitEvent", UnitEvent::UNIT_EVENT, QStringLiteral("unit_event"),
                &UnitEvent::unitDispatcher,
                [] {
                    return std::make_unique<UnitEvent>(UnitEvent::UNIT_EVENT,
                                                       UnitEvent::UNIT_MANAGER);
                },
                [](const Event& a, const Event& b) {
                    EXPECT_EQ(dynamic_cast<const UnitEvent&>(b)._unit,
                              dynamic_cast<const UnitEvent&>(a)._unit);
                }},
        BusCase{"SystemMsgEvent", SystemMsgEvent::SYSTEMMSG_EVENT,
                QStringLiteral("systemmsg_event"), &SystemMsgEvent::systemMsgDispatcher,
                [] {
                    return std::make_unique<SystemMsgEvent>(SystemMsgEvent::SYSTEMMSG_EVENT,
                                                            QString::fromUtf8("不能送给自己"));
                },
                [](const Event& a, const Event& b) {
                    EXPECT_EQ(dynamic_cast<const SystemMsgEvent&>(b)._msg,
                              dynamic_cast<const SystemMsgEvent&>(a)._msg);
                }}));

TEST(AppEvents, KindsAndDefaults) {
    EXPECT_EQ(PanelEvent::OP_OPEN, QStringLiteral("op_open"));
    EXPECT_EQ(PanelEvent::OP_CLOSE, QStringLiteral("op_close"));
    // Panel kinds are 1, 2 and 4, while the unit kinds further down count 1, 2, 3, 4. The exact
    // numbers are pinned, so renumbering either set fails here.
    EXPECT_EQ(PanelEvent::PANEL_SET, 1u);
    EXPECT_EQ(PanelEvent::PANEL_MANAGER, 2u);
    EXPECT_EQ(PanelEvent::PANEL_PLUGIN, 4u);
    EXPECT_EQ(ActionControlEvent::ACTION_UP, 1u);
    EXPECT_EQ(ActionControlEvent::ACTION_DOWN, 2u);
    EXPECT_EQ(UnitEvent::UNIT_GAME, 1u);
    EXPECT_EQ(UnitEvent::UNIT_DICE, 2u);
    EXPECT_EQ(UnitEvent::UNIT_SET, 3u);
    EXPECT_EQ(UnitEvent::UNIT_MANAGER, 4u);
    // A null and an empty QString compare equal, so this accepts either as the default message.
    EXPECT_EQ(SystemMsgEvent(SystemMsgEvent::SYSTEMMSG_EVENT)._msg, QString());

    const PanelEvent open(PanelEvent::PANEL_EVENT, PanelEvent::OP_OPEN, PanelEvent::PANEL_SET);
    EXPECT_TRUE(open._dataObject.isNull());
    // Stronger than isNull(), which is also true for a variant holding a null pointer: the payload
    // has no type at all. The clone must keep that state.
    EXPECT_FALSE(open._dataObject.isValid());
    const auto copy = open.clone();
    EXPECT_EQ(copy->type(), PanelEvent::PANEL_EVENT);
    EXPECT_EQ(copy->_op, PanelEvent::OP_OPEN);
    EXPECT_EQ(copy->_panelKind, PanelEvent::PANEL_SET);
    EXPECT_FALSE(copy->_dataObject.isValid());

    // The two buses that share the name "dispatcher" are separate buses.
    EXPECT_NE(static_cast<void*>(&OffLineEvent::dispatcher()),
              static_cast<void*>(&ActionControlEvent::dispatcher()));
}

// The user list stops its loading and load-more rows before any picker that subscribed after it
// can take them as a recipient.
TEST(AppEvents, UserListHidesItsMarkerRowsFromLaterPickers) {
    auto& bus = UserSelectEvent::userSelectDispatcher();
    QObject userList, picker;
    std::vector<quint32> picked;
    // Has to subscribe before the picker. Listeners run in subscription order, so a stop only
    // shields those that come later.
    bus.listen<UserSelectEvent>(UserSelectEvent::USERSELECT_EVENT, &userList,
                                [](UserSelectEvent& e) {
                                    // The bound catches the two highest quint32 values, 4294967294
                                    // and 4294967295. One below, 4294967293, still counts as an
                                    // ordinary user.
                                    if (e._selectUser >= 4294967294u)
                                        e.stopPropagation();
                                });
    bus.listen<UserSelectEvent>(UserSelectEvent::USERSELECT_EVENT, &picker,
                                [&](UserSelectEvent& e) { picked.push_back(e._selectUser); });
    // Of the four, the first and third are stopped at the user list, so picked receives 10001 and
    // then 4294967293.
    for (quint32 uin : {4294967295u, 10001u, 4294967294u, 4294967293u}) {
        UserSelectEvent e(UserSelectEvent::USERSELECT_EVENT, uin);
        bus.dispatchEvent(e);
    }
    EXPECT_EQ(picked, (std::vector<quint32>{10001u, 4294967293u}));
    // Both owners and the captured vector are locals, so the subscriptions are taken off the
    // shared bus before they go out of scope.
    bus.removeOwner(&userList);
    bus.removeOwner(&picker);
}

} // namespace
