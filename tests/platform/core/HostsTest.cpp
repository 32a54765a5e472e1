/*
 * Checks that the three host names come from the build configuration, that an environment variable
 * does not change them, and that the testing override replaces them until it is reset.
 */
#include "platform/core/Hosts.h"

#include "BuildConfig.h"

#include <gtest/gtest.h>

TEST(Hosts, BuildValuesUntilATestOverridesThem) {
    EXPECT_EQ(hosts::webRoot(), QString::fromUtf8(buildconfig::kWebRootHost));
    EXPECT_EQ(hosts::chatProxy(), QString::fromUtf8(buildconfig::kChatProxyHost));
    EXPECT_EQ(hosts::gameList(), QString::fromUtf8(buildconfig::kGameListHost));

    // An environment variable is not a way in.
    qputenv("LORIMO_WEB_ROOT_HOST", "evil.example");
    EXPECT_EQ(hosts::webRoot(), QString::fromUtf8(buildconfig::kWebRootHost));
    qunsetenv("LORIMO_WEB_ROOT_HOST");

    hosts::setForTesting({"web.test", "chat.test", "games.test"});
    EXPECT_EQ(hosts::webRoot(), "web.test");
    EXPECT_EQ(hosts::chatProxy(), "chat.test");
    EXPECT_EQ(hosts::gameList(), "games.test");
    // The override is shared by the process, so it is undone before the test ends.
    hosts::resetForTesting();
    EXPECT_EQ(hosts::chatProxy(), QString::fromUtf8(buildconfig::kChatProxyHost));
}
