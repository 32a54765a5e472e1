#include "platform/net/UrlPolicy.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlPolicy, AllowsOnlyHttpAndHttpsWithSaneHostsAndPorts) {
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/a/b.jpg", true},
        {"https://pic.example.org/x?y=1", true},
        {"HTTP://Example.org/", true},
        {"http://[::1]:80/", true},
        {"file:///etc/passwd", false},
        {"data:image/png;base64,AAAA", false},
        {"qrc:/images/a.png", false},
        {"ftp://host/file", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"http:///path", false},
        {"http://bad\r\nhost/", false},
        {"http://bad host/", false},
        {"http://host:0/", false},
        {"http://host:65536/", false},
        {"http://host:99999999/", false},
        {"http://host:-1/", false},
        {"http://ho<st/", false},
        {"relative/path.jpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(urlpolicy::checked(QString::fromLatin1(c.address)).has_value(), c.allowed)
            << c.address;
}

TEST(UrlPolicy, PortsHostsAndBuiltAddresses) {
    EXPECT_EQ(urlpolicy::parsePort(QStringLiteral("1935")), 1935);
    EXPECT_EQ(urlpolicy::parsePort(QStringLiteral("65535")), 65535);
    EXPECT_EQ(urlpolicy::parsePort(QStringLiteral("0")), 0);
    EXPECT_EQ(urlpolicy::parsePort(QStringLiteral("65536")), 0);
    EXPECT_EQ(urlpolicy::parsePort(QStringLiteral("80a")), 0);
    EXPECT_EQ(urlpolicy::parsePort(QStringLiteral("")), 0);
    EXPECT_FALSE(urlpolicy::isValidHost(QStringLiteral("a/b")));
    EXPECT_FALSE(urlpolicy::isValidHost(QStringLiteral("a\nb")));
    EXPECT_FALSE(urlpolicy::isValidHost(QStringLiteral("a@b")));
    EXPECT_TRUE(urlpolicy::isValidHost(QStringLiteral("10.0.0.1")));

    auto url = urlpolicy::makeUrl(QStringLiteral("http"), QStringLiteral("10.0.0.1"), 8080);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(), QStringLiteral("http://10.0.0.1:8080/"));
    EXPECT_FALSE(urlpolicy::makeUrl(QStringLiteral("http"), QStringLiteral("h?x"), 80));
    EXPECT_FALSE(urlpolicy::makeUrl(QStringLiteral("http"), QStringLiteral("h"), 70000));
}

TEST(UrlPolicy, EncodesLikeAUriComponent) {
    EXPECT_EQ(urlpolicy::encodeURIComponent(QStringLiteral("AZaz09-._~!*'()")),
              QStringLiteral("AZaz09-._~!*'()"));
    EXPECT_EQ(urlpolicy::encodeURIComponent(QStringLiteral("a b&c=d/e?f#g+h")),
              QStringLiteral("a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh"));
    EXPECT_EQ(urlpolicy::encodeURIComponent(QStringLiteral("所")), QStringLiteral("%E6%89%80"));
    EXPECT_EQ(urlpolicy::encodeURIComponent(QStringLiteral("{\"k\":1}")),
              QStringLiteral("%7B%22k%22%3A1%7D"));
}

} // namespace
