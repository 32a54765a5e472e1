/*
 * Checks that redaction takes secrets out of log lines. It works by known field names in queries
 * and JSON, and by values registered as secret at run time, either for the whole run or for the
 * life of a SecretScope. The registered values are shared by the process and its threads, so each
 * test clears them at both ends.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <thread>

namespace {

TEST(LogRedaction, HidesSecretsInQueriesJsonAndRegisteredValues) {
    logging::clearSecretsForTesting();
    logging::addSecret(QStringLiteral("0123456789abcdef0123456789abcdef"));
    struct Case {
        QString in;
        QString mustLose;
        QString mustKeep;
    };
    // Each row names a part that must vanish and a neighbour that must survive, so a redaction
    // that blanks the whole line fails as well.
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

// Back ends log from their own threads while the UI thread registers new secrets: a line that
// carries a secret registered before it was written never shows it.
TEST(LogRedaction, LinesFromAnotherThreadNeverShowARegisteredSecret) {
    logging::clearSecretsForTesting();
    constexpr int kSecrets = 400;
    // Filled before the thread starts and not altered afterwards. The digits are padded to four
    // places, secret-0007-k for instance, so no value is part of another.
    QStringList values;
    for (int i = 0; i < kSecrets; ++i)
        values.push_back(QStringLiteral("secret-%1-k").arg(i, 4, 10, QLatin1Char('0')));
    std::atomic<int> registered{0};
    std::atomic<bool> started{false};
    // The logging thread only raises flags and counts; the verdicts come after the join, on the
    // test's own thread.
    std::atomic<bool> leaked{false};
    std::atomic<int> lines{0};
    const auto check = [&](const QString& value) {
        const QString out = logging::redact(QStringLiteral("call with ") + value + " ok");
        if (out.contains(value))
            leaked = true;
        ++lines;
    };
    std::thread logger([&] {
        started = true;
        while (registered.load() < kSecrets) {
            const int known = registered.load();
            if (known > 0)
                check(values[known - 1]);
        }
        for (const QString& value : values)
            check(value);
    });
    // Holds registration back until the logger runs, so that the two overlap.
    while (!started.load())
        std::this_thread::yield();
    for (int i = 0; i < kSecrets; ++i) {
        logging::addSecret(values[i]);
        // Raised only after addSecret has returned: a logger that reads n here may count on
        // values[n - 1] being registered. Storing it first would report leaks that are none.
        registered.store(i + 1);
    }
    logger.join();
    EXPECT_FALSE(leaked.load());
    EXPECT_GE(lines.load(), kSecrets);
    logging::clearSecretsForTesting();
}

TEST(LogRedaction, ASessionsSecretsGoWithItUnlessKeptElsewhere) {
    logging::clearSecretsForTesting();
    const QString line = QStringLiteral("a room-pass-1 b account-key-1 c");
    {
        logging::SecretScope room;
        room.add(QStringLiteral("room-pass-1"));
        room.add(QStringLiteral("account-key-1"));
        logging::addSecret(QStringLiteral("account-key-1"));
        {
            logging::SecretScope other;
            // The same secret is now held twice. When this inner scope ends, the outer one still
            // holds it, so it stays hidden.
            other.add(QStringLiteral("room-pass-1"));
        }
        EXPECT_EQ(logging::redact(line), QStringLiteral("a *** b *** c"));
    }
    // The room's own secret is forgotten at its log-out; the account's stays for the run.
    EXPECT_EQ(logging::redact(line), QStringLiteral("a room-pass-1 b *** c"));
    logging::clearSecretsForTesting();
}

} // namespace
