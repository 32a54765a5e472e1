#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(LogRedaction, HidesSecretsInQueriesJsonAndRegisteredValues) {
    logging::clearSecretsForTesting();
    logging::addSecret(QStringLiteral("0123456789abcdef0123456789abcdef"));
    struct Case {
        QString in;
        QString mustLose;
        QString mustKeep;
    };
    const Case cases[] = {
        {QStringLiteral("ws://h:1/?uin=5&session=SKEY123&roomid=9&pwd=roompass&nick=x"),
         QStringLiteral("SKEY123"), QStringLiteral("roomid=9")},
        {QStringLiteral("ws://h:1/?uin=5&session=SKEY123&pwd=roompass"), QStringLiteral("roompass"),
         QStringLiteral("uin=5")},
        {QStringLiteral(R"({"cmd":"USER_CHECK","uin":"5","pwd":"d1gest","nick":"n"})"),
         QStringLiteral("d1gest"), QStringLiteral(R"("nick":"n")")},
        {QStringLiteral(R"({"MD5pass" : "abc\"def", "uin":1})"), QStringLiteral("abc"),
         QStringLiteral(R"("uin":1)")},
        {QStringLiteral(R"(stored {"SessionKey":"k-e-y-1"})"), QStringLiteral("k-e-y-1"),
         QStringLiteral("stored")},
        {QStringLiteral(
             "http://h/orvane/sso/sso_api.php?parameter={\"Tag\":\"PlatFormUserLogin\"}"),
         QStringLiteral("PlatFormUserLogin"), QStringLiteral("sso_api.php")},
        {QStringLiteral("digest 0123456789abcdef0123456789abcdef seen"),
         QStringLiteral("0123456789abcdef0123456789abcdef"), QStringLiteral("seen")},
    };
    for (const auto& c : cases) {
        const QString out = logging::redact(c.in);
        EXPECT_FALSE(out.contains(c.mustLose)) << out.toStdString();
        EXPECT_TRUE(out.contains(c.mustKeep)) << out.toStdString();
    }
    logging::clearSecretsForTesting();
}

} // namespace
