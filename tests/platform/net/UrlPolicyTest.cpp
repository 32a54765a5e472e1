/*
 * Checks which addresses the urlpolicy functions accept and in what form they come out. Tables of
 * literal addresses drive the web and socket cases, and single expectations cover ports, hosts,
 * escaping and queries. Refusal shows as an empty result, except that parsePort answers 0. The
 * tests share no state, so their order doesn't matter.
 */
#include "platform/net/UrlPolicy.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlPolicy, AllowsOnlyHttpAndHttpsWithSaneHostsAndPorts) {
    struct Case {
        const char* address;
        bool allowed;
    };
    // Ports 0 and 65536 lie just outside the accepted range of 1 to 65535, and the upper-case HTTP
    // row shows that the scheme's case doesn't matter.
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
    // 0 can stand for refusal because it is no usable port. "80a" must give 0 as well, not the 80
    // it starts with.
    EXPECT_EQ(urlpolicy::parsePort(QStringLiteral("0")), 0);
    EXPECT_EQ(urlpolicy::parsePort(QStringLiteral("65536")), 0);
    EXPECT_EQ(urlpolicy::parsePort(QStringLiteral("80a")), 0);
    EXPECT_EQ(urlpolicy::parsePort(QStringLiteral("")), 0);
    EXPECT_FALSE(urlpolicy::isValidHost(QStringLiteral("a/b")));
    EXPECT_FALSE(urlpolicy::isValidHost(QStringLiteral("a\nb")));
    EXPECT_FALSE(urlpolicy::isValidHost(QStringLiteral("a@b")));
    EXPECT_TRUE(urlpolicy::isValidHost(QStringLiteral("10.0.0.1")));

    // The "/" at the end is makeUrl's own addition. The assertion comes first because url is
    // dereferenced below.
    auto url = urlpolicy::makeUrl(QStringLiteral("http"), QStringLiteral("10.0.0.1"), 8080);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(), QStringLiteral("http://10.0.0.1:8080/"));
    // "h?x" would begin a query inside the host, and 70000 is over 65535: makeUrl checks its parts
    // itself.
    EXPECT_FALSE(urlpolicy::makeUrl(QStringLiteral("http"), QStringLiteral("h?x"), 80));
    EXPECT_FALSE(urlpolicy::makeUrl(QStringLiteral("http"), QStringLiteral("h"), 70000));
}

TEST(UrlPolicy, EscapesAllButTheUnreservedCharacters) {
    // JavaScript's function of this name leaves !*'() as they are; here they are escaped too.
    EXPECT_EQ(urlpolicy::encodeURIComponent(QStringLiteral("AZaz09-._~!*'()")),
              QStringLiteral("AZaz09-._~%21%2A%27%28%29"));
    EXPECT_EQ(urlpolicy::encodeURIComponent(QStringLiteral("a b&c=d/e?f#g+h")),
              QStringLiteral("a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh"));
    EXPECT_EQ(urlpolicy::encodeURIComponent(QStringLiteral("所")), QStringLiteral("%E6%89%80"));
    EXPECT_EQ(urlpolicy::encodeURIComponent(QStringLiteral("{\"k\":1}")),
              QStringLiteral("%7B%22k%22%3A1%7D"));
}

TEST(UrlPolicy, NormalisesServerAddresses) {
    struct Case {
        const char* in;
        const char* out; // nullptr: unusable
    };
    // A port is dropped only where it is the scheme's default: 80 goes from ws, but 443 stays
    // there. A valid escape such as %41 is kept undecoded, while the stray % of %zz becomes %25.
    const Case cases[] = {
        {"ws://h:80/p", "ws://h/p"},
        {"wss://h:443", "wss://h/"},
        {"ws://h:443/", "ws://h:443/"},
        {"WS://Chat.Example:8080/a/b?x=1&y=%20", "ws://chat.example:8080/a/b?x=1&y=%20"},
        {"ws://h/%41b%zz/é\"<>", "ws://h/%41b%25zz/%C3%A9%22%3C%3E"},
        {"ws://[::1]:81/x", "ws://[::1]:81/x"},
        {"ws://h/p#frag", "ws://h/p"},
        {"http://h/", nullptr},
        {"ws://user@h/", nullptr},
        {"ws://h/a b", nullptr},
        {"ws://h/a?b=1\r\nX-Injected: 1", nullptr},
        {"ws://h/\t", nullptr},
        {"ws://:80/", nullptr},
        {"ws://h:99999/", nullptr},
        {"ws://h:0/", nullptr},
        {"ws://h:/", nullptr},
        {"ws:h/", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const auto got = urlpolicy::normaliseAddress(QString::fromUtf8(c.in), {"ws", "wss"});
        if (c.out) {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, QString::fromUtf8(c.out));
        } else {
            // The streamed text is evaluated only when the expectation fails, so got is
            // dereferenced only when it holds a value.
            EXPECT_FALSE(got.has_value()) << got->toStdString();
        }
    }
    // The leading ? turns into & when the address already has a query.
    EXPECT_EQ(urlpolicy::appendQuery("ws://h/p", "?uin=1"), "ws://h/p?uin=1");
    EXPECT_EQ(urlpolicy::appendQuery("ws://h/p?a=1", "?uin=1"), "ws://h/p?a=1&uin=1");
    // The schemes are the caller's: a socket address is no web address.
    EXPECT_FALSE(urlpolicy::normaliseAddress(QStringLiteral("ws://h/"), {"http", "https"}));
    EXPECT_EQ(urlpolicy::normaliseAddress(QStringLiteral("HTTPS://h:443/a b?q"), {"https"}),
              std::nullopt);
    EXPECT_EQ(urlpolicy::normaliseAddress(QStringLiteral("HTTPS://H:443/a%20b?q"), {"https"}),
              QStringLiteral("https://h/a%20b?q"));
    // User name, password and fragment go along with the query; the port stays.
    EXPECT_EQ(urlpolicy::withoutQuery(QUrl(QStringLiteral("http://u:p@h:1/a?session=x#f"))),
              QStringLiteral("http://h:1/a"));
}

} // namespace
