/*
 * Feeds JSON literals to the AccountApi functions and checks how they judge the flag and which
 * MyInfo fields they then write. Most records are first filled by fillAccount, so a field that was
 * left alone is known by its old value. The refusal test goes further and compares fieldsOf
 * snapshots taken before and after the call. The tests send no request themselves; each answer is
 * parsed from text in place.
 */
#include "utils/AccountApi.h"
#include "AccountFields.h"
#include "chat/model/MyInfo.h"

#include <gtest/gtest.h>

namespace {

// The parse result is unwrapped without a check, so the literals passed in must be valid JSON.
Json answer(const char* text) {
    return json::parse(std::string_view(text)).value();
}

TEST(AccountApi, FlagIsTheNumberOneHundredOrARefusal) {
    // The flag counts as a JSON number and by value: 100 and 100.0 pass, while the text "100", the
    // list [100], true and a missing Flag are all refusals.
    const std::pair<const char*, bool> cases[] = {
        {R"({"Flag":100})", true},        {R"({"Flag":100.0})", true},
        {R"({"Flag":"100"})", false},     {R"({"Flag":101})", false},
        {R"({"Flag":100.5})", false},     {R"({"Flag":"abc"})", false},
        {R"({"Flag":null})", false},      {R"({"Flag":true})", false},
        {R"({"FlagString":"x"})", false}, {R"({"Flag":[100]})", false},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(AccountApi::isFlagOk(answer(text)), ok) << text;
}

TEST(AccountApi, AnAcceptedSignOnFillsTheAccount) {
    const char* full = R"({"Flag":100,"FlagString":"ok","Uin":"123456","Nick":"会员",)"
                       R"("SessionKey":"sk-0123456789","Openid":"openid-9","Answer":"ans",)"
                       R"("Question":"que","Mobile":"138","SafeMail":"a@b.c","Token":"tok-42"})";
    struct Case {
        const char* name;
        const char* answer;
        AccountApi::SignOnForm form;
        uint32_t uin;
        // Expected content of _PassPort after the call, which for a renewal is the text
        // fillAccount put there.
        QString passport;
    };
    // An accepted answer overwrites even with what it lacks: without Uin the old 11 becomes 0, and
    // without Openid a member log-in empties the passport. The text "-1" is kept modulo 2^32,
    // which gives 4294967295.
    const Case cases[] = {
        {"member log-in", full, AccountApi::SignOnForm::MemberLogIn, 123456u, "openid-9"},
        {"renewal keeps the passport", full, AccountApi::SignOnForm::Renewal, 123456u,
         "old-passport"},
        {"Uin as a number", R"({"Flag":100,"Uin":123456,"Openid":"p"})",
         AccountApi::SignOnForm::MemberLogIn, 123456u, "p"},
        {"Uin wraps at 32 bits", R"({"Flag":100,"Uin":"-1"})", AccountApi::SignOnForm::Renewal,
         4294967295u, "old-passport"},
        {"Uin absent", R"({"Flag":100})", AccountApi::SignOnForm::MemberLogIn, 0u, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MyInfo info;
        fillAccount(info);
        const AccountApi::SignOnResult r = AccountApi::takeSignOn(info, answer(c.answer), c.form);
        EXPECT_TRUE(r.accepted);
        EXPECT_EQ(info._Uin.get(), c.uin);
        // fillAccount sets _Uin to 11 and _SafeUin to 12, so finding one value in both shows that
        // the sign-on wrote both.
        EXPECT_EQ(info._SafeUin.get(), c.uin);
        EXPECT_EQ(info._PassPort.get(), c.passport);
        // fillAccount leaves this mark set, so false can only come from the accepted sign-on.
        EXPECT_FALSE(info._bVisitor.get());
        EXPECT_EQ(info._M5Dpass.get(), "0cc175b9c0f578b6a0ac8bbba1c5e4b0"); // not the API's
        EXPECT_EQ(info._Money.get(), 3u);
    }
    // This record skips fillAccount, so none of the texts checked below can be a leftover of its
    // values.
    MyInfo info;
    (void)AccountApi::takeSignOn(info, answer(full), AccountApi::SignOnForm::MemberLogIn);
    EXPECT_EQ(info._Nick.get(), QString::fromUtf8("会员"));
    EXPECT_EQ(info._SessionKey.get(), "sk-0123456789");
    EXPECT_EQ(info._Answer.get(), "ans");
    EXPECT_EQ(info._Question.get(), "que");
    EXPECT_EQ(info._Mobile.get(), "138");
    EXPECT_EQ(info._SafeMail.get(), "a@b.c");
    EXPECT_EQ(info._Token.get(), "tok-42");
}

TEST(AccountApi, RefusalsChangeNoFieldOfTheAccount) {
    // Three kinds of refusal: another number, the right number as text, and no flag at all. Each
    // still carries usable fields, so a fill that began before the flag was checked would show.
    const char* refusals[] = {
        R"({"Flag":101,"FlagString":"密码错误","Uin":5,"SessionKey":"sk-x","Nick":"n"})",
        R"({"Flag":"100","FlagString":"as text","Uin":5,"SessionKey":"sk-x","Nick":"n"})",
        R"({"Uin":5,"SessionKey":"sk-x","Nick":"n","Openid":"o"})",
    };
    for (const char* text : refusals) {
        SCOPED_TRACE(text);
        for (auto form : {AccountApi::SignOnForm::MemberLogIn, AccountApi::SignOnForm::Renewal}) {
            MyInfo info;
            fillAccount(info);
            const QStringList before = fieldsOf(info);
            const AccountApi::SignOnResult r = AccountApi::takeSignOn(info, answer(text), form);
            EXPECT_FALSE(r.accepted);
            // The last answer has no FlagString, so its expected reason is whatever toText gives
            // for an absent key.
            EXPECT_EQ(r.reason, toText(answer(text), "FlagString"));
            EXPECT_EQ(fieldsOf(info), before);
        }
        MyInfo info;
        fillAccount(info);
        // A successful guest save sets this mark, as fillAccount does. It has to start as false,
        // or a mark set by a refused answer would go unnoticed.
        info._bVisitor = false;
        const QStringList before = fieldsOf(info);
        EXPECT_FALSE(AccountApi::takeSaveGuest(info, answer(text)));
        EXPECT_EQ(fieldsOf(info), before);
    }
}

TEST(AccountApi, GuestRegistrationAndNickProposal) {
    MyInfo info;
    fillAccount(info);
    info._bVisitor = false;
    ASSERT_TRUE(AccountApi::takeSaveGuest(
        info, answer(R"({"Flag":100,"Uin":"900001","Nick":"游客9","SessionKey":"gk-0001",)"
                     R"("Openid":"ignored"})")));
    EXPECT_EQ(info._Uin.get(), 900001u);
    EXPECT_EQ(info._Nick.get(), QString::fromUtf8("游客9"));
    EXPECT_EQ(info._SessionKey.get(), "gk-0001");
    EXPECT_TRUE(info._bVisitor.get());
    // A guest record never carries a member's credentials.
    EXPECT_EQ(info._PassPort.get(), "");
    EXPECT_EQ(info._M5Dpass.get(), "");
    // Still the value from fillAccount: a guest save writes _Uin only, whereas takeSignOn writes
    // both numbers.
    EXPECT_EQ(info._SafeUin.get(), 12u);

    // The proposal never looks at the flag.
    const std::pair<const char*, const char*> nicks[] = {
        {R"({"Flag":0,"Nick":"甲"})", "甲"},
        {R"({"Flag":100,"Nick":"乙 & 丙"})", "乙 & 丙"},
        {R"({"Flag":"refused","FlagString":"no","Nick":"丁"})", "丁"},
        {R"({"Flag":100})", ""},
        {R"({})", ""},
    };
    for (const auto& [text, nick] : nicks)
        EXPECT_EQ(AccountApi::randNickOf(answer(text)), QString::fromUtf8(nick)) << text;
}

} // namespace
