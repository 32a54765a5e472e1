// Identifiers, interface queries, the plug-in life cycle and the message contract's defaults.
#include "common/module/imessage/IMessageModule.h"
#include "common/module/imessage/IMessageRoot.h"
#include "fixtures/LogCapture.h"
#include "game/Debug.h"
#include "game/Plugin.h"
#include "game/plugin/IMain.h"
#include "game/plugin/PluginError.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <concepts>
#include <type_traits>

// Kinds compare only within themselves, and only the host can make the passkey.
static_assert(!std::equality_comparable_with<CLSID, PLUID>);
// Detects whether a.IsEqual(b) compiles, so the asserts below can prove that a mixed call is
// rejected by the compiler instead of answering false at run time.
template <class A, class B>
concept CanIsEqual = requires(const A& a, const B& b) {
    a.IsEqual(b);
};
static_assert(CanIsEqual<CLSID, CLSID> && CanIsEqual<PLUID, PLUID>);
static_assert(!CanIsEqual<CLSID, PLUID> && !CanIsEqual<PLUID, CLSID>);
static_assert(std::equality_comparable<CLSID> && std::equality_comparable<PLUID>);
static_assert(!std::is_default_constructible_v<MainArcane>);
// Text becomes an identifier only by explicit construction, so a QString passed by mistake where a
// CLSID is due does not compile.
static_assert(!std::is_convertible_v<QString, CLSID>);

namespace {

TEST(GuidTest, NormalisesAnyTextToTheFixedShape) {
    struct Row {
        const char16_t* given;
        const char* expected;
    };
    // The expected values show fixed offsets: groups start at characters 0, 9, 14, 19 and 24, the
    // last one is read as eight digits and then four, and the character between groups is skipped
    // whatever it is. So the 32-digit text loses its 8, D, 2 and 7, and its second group is 9ABC.
    // Each piece reads like strtol in base 16: leading space, a sign and 0x are accepted, reading
    // stops at the first bad character (12zz gives 0012), and a minus wraps to the width of the
    // piece (-fff gives FFFFF001).
    const Row rows[] = {
        {u"fcb84c53-076d-49ed-9a05-436597688ce4", "FCB84C53-076D-49ED-9A05-436597688CE4"},
        {u"ABC", "00000ABC-0000-0000-0000-000000000000"},
        {u"", "00000000-0000-0000-0000-000000000000"},
        {u"hello", "00000000-0000-0000-0000-000000000000"},
        {u"12345678-12zz-0000-0000-000000000000", "12345678-0012-0000-0000-000000000000"},
        {u"12345678_1234_5678_9abc_def012345678", "12345678-1234-5678-9ABC-DEF012345678"},
        {u"0123456789ABCDEF0123456789ABCDEF", "01234567-9ABC-EF01-3456-89ABCDEF0000"},
        {u"00000000-0000-0000-0000-zz23456789ab", "00000000-0000-0000-0000-0000000089AB"},
        {u"00000000--001-0000-0000-000000000000", "00000000-FFFF-0000-0000-000000000000"},
        {u"00000000-0x1f-0000-0000-000000000000", "00000000-001F-0000-0000-000000000000"},
        {u"00000000-0000-0000-0000-0000000000001", "00000000-0000-0000-0000-000000000000"},
        {u" 1f", "0000001F-0000-0000-0000-000000000000"},
        {u"-fff", "FFFFF001-0000-0000-0000-000000000000"},
        {u"ABCDEFGHIJ", "00ABCDEF-0000-0000-0000-000000000000"},
        {u"0x", "00000000-0000-0000-0000-000000000000"},
        {u"\t+0X2a", "0000002A-0000-0000-0000-000000000000"},
        {u"ｆｆ", "00000000-0000-0000-0000-000000000000"}, // full-width letters are no digits
        {u"D067EFBB-1781-4ae2-887E-E28C975AD504", "D067EFBB-1781-4AE2-887E-E28C975AD504"},
    };
    for (const Row& row : rows) {
        const QString given = QString::fromUtf16(row.given);
        const GUID id(given);
        EXPECT_EQ(id.toString(), QString::fromLatin1(row.expected)) << given.toStdString();
        EXPECT_EQ(id.IsValid(), id.toString() != GUID::ERROR().toString()) << given.toStdString();
    }

    // The texts are pinned because a host and a module built with different ones would not find
    // each other's interfaces.
    const std::pair<const CLSID*, const char*> constants[] = {
        {&Unknown::IID(), "FCB84C53-076D-49ED-9A05-436597688CE4"},
        {&PluginBase::IID(), "AE581B29-8C87-4DEF-BBAE-25294437918C"},
        {&IMain::IID(), "0AD8B7E0-84BF-4F14-9AB7-74887A6F6611"},
        {&Debug::IID(), "2FF92F66-01DB-4900-A29C-6028C525168F"},
        {&IMessageRoot::IID(), "584F9580-5EDD-4DCA-AE70-703CFA97F595"},
    };
    for (const auto& [id, text] : constants) {
        EXPECT_EQ(id->toString(), QString::fromLatin1(text));
        EXPECT_TRUE(id->IsValid());
    }
    EXPECT_EQ(IMain::PID().toString(), QStringLiteral("D067EFBB-1781-4AE2-887E-E28C975AD504"));
    EXPECT_FALSE(GUID::ERROR().IsValid());
    EXPECT_FALSE(CLSID::ERROR().IsValid());
    EXPECT_FALSE(PLUID::ERROR().IsValid());
}

TEST(GuidTest, EqualityIgnoresCaseWithinOneKind) {
    EXPECT_TRUE(CLSID(QStringLiteral("ae581b29-8c87-4def-bbae-25294437918c")) == PluginBase::IID());
    EXPECT_TRUE(
        PLUID(QStringLiteral("d067efbb-1781-4AE2-887e-e28c975ad504")).IsEqual(IMain::PID()));
    // Unreadable text falls back to the error value and does not raise, so a bad identifier shows
    // up only through IsValid() or a comparison with ERROR().
    EXPECT_TRUE(CLSID::ERROR() == CLSID(QStringLiteral("hello")));
    EXPECT_FALSE(CLSID(QStringLiteral("1")) == CLSID(QStringLiteral("2")));
}

TEST(GuidTest, CreateGivesFreshUpperCaseIdentifierTexts) {
    const QRegularExpression shape(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString a = GUID::create();
    const QString b = GUID::create();
    EXPECT_TRUE(shape.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(shape.match(b).hasMatch()) << b.toStdString();
    EXPECT_NE(a, b);
}

// An interface that is not supported is answered with null, not with a raise, so callers can use
// the query itself to ask for support.
TEST(PluginTest, AnswersItsChannelAndItselfAndNothingElse) {
    Plugin plugin;
    Unknown* channel = plugin.QueryInterface(Debug::IID());
    ASSERT_NE(channel, nullptr);
    EXPECT_NE(dynamic_cast<Debug*>(channel), nullptr);
    EXPECT_EQ(plugin.QueryInterface(PluginBase::IID()), &plugin);
    EXPECT_EQ(plugin.QueryInterface(Unknown::IID()), &plugin);
    EXPECT_EQ(plugin.QueryInterface(IMessageRoot::IID()), nullptr);
    EXPECT_EQ(plugin.QueryInterface(IMain::IID()), nullptr);
    EXPECT_EQ(plugin.GetDescribe(), QStringLiteral("Unknown"));
    EXPECT_EQ(Plugin::VERSION(), QStringLiteral("1.0.0.0"));
    // A bare Plugin carries no valid identifier, so a subclass has to override GetPLUID() before a
    // host can register it.
    EXPECT_FALSE(plugin.GetPLUID().IsValid());
}

// The base classes are usable as they stand: creating, finding, counting and walking modules
// simply give nothing. recvMessage() is the exception, so a module that does not override it is
// noticed at its first message and does not lose it silently.
TEST(MessageContractTest, DefaultsGiveNothingAndRecvMessageRaises) {
    IMessageRoot root;
    EXPECT_EQ(root.createModule(QString(), nullptr, nullptr), nullptr);
    EXPECT_EQ(root.getModule(QStringLiteral("x")), nullptr);
    EXPECT_EQ(root.numModule(), 0u);
    root.deleteModule(QStringLiteral("x"));
    int calls = 0;
    root.forEach([&](IMessageModule*) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(root.QueryInterface(IMessageRoot::IID()), nullptr);
    EXPECT_EQ(root.QueryInterface(Unknown::IID()), &root);

    IMessageModule module;
    EXPECT_EQ(module.getModuleId(), QString());
    // Caught by hand because the text is checked as well as the type. FAIL() stands after the call
    // and is reached only if nothing was raised.
    try {
        module.recvMessage(Json{{"cmd", "x"}});
        FAIL() << "recvMessage must raise";
    } catch (const PluginError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("未重载消息接口"));
    }
}

} // namespace
