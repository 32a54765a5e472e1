#include "platform/rtmp/Amf0.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

TEST(Amf0, ValuesSurviveARoundTrip) {
    const Amf0Value nested = Amf0Value::object(
        {{"code", Amf0Value::string("NetStream.Play.Start")},
         {"list", Amf0Value::strictArray({Amf0Value::number(1), Amf0Value::null(),
                                          Amf0Value::string("\xe4\xb8\xad")})},
         {"inner",
          Amf0Value::ecmaArray({{"w", Amf0Value::number(320)}, {"b", Amf0Value::boolean(true)}})}});
    const Amf0List values{
        Amf0Value::number(0),
        Amf0Value::number(-2000),
        Amf0Value::number(std::numeric_limits<double>::infinity()),
        Amf0Value::boolean(false),
        Amf0Value::string(""),
        Amf0Value::string(QString(70000, QLatin1Char('x'))), // long string form
        Amf0Value::null(),
        Amf0Value::undefined(),
        Amf0Value::date(1767170000000.0, 60),
        Amf0Value::date(std::numeric_limits<double>::quiet_NaN()), // compares equal to itself
        nested,
    };
    Amf0List back;
    ASSERT_TRUE(amf0::decode(amf0::encode(values), back));
    EXPECT_EQ(back, values);
    // The keys keep the order they had on the wire.
    EXPECT_EQ(back[10].properties()[0].first, "code");
    EXPECT_EQ(back[10].properties()[2].first, "inner");
}

// A call as the server must see it, written out by hand: "Client.Ping", 0, null, true.
TEST(Amf0, EncodesACallByteForByte) {
    const QByteArray wire = amf0::encode({Amf0Value::string("Client.Ping"), Amf0Value::number(0),
                                          Amf0Value::null(), Amf0Value::boolean(true)});
    EXPECT_EQ(wire.toHex(), hex("02000b436c69656e742e50696e67"
                                "000000000000000000"
                                "05"
                                "0101")
                                .toHex());
    // An object with its end marker.
    const QByteArray obj = amf0::encode({Amf0Value::object({{"a", Amf0Value::number(1)}})});
    EXPECT_EQ(obj.toHex(), hex("03"
                               "000161"
                               "003ff0000000000000"
                               "000009")
                               .toHex());
}

TEST(Amf0, DecodesTypedObjectsAndReferences) {
    // typed object "T" {x: 1}, then a strict array holding a reference to it (index 0).
    const QByteArray wire = hex("10000154"
                                "000178003ff0000000000000000009"
                                "0a00000001"
                                "070000");
    Amf0List v;
    ASSERT_TRUE(amf0::decode(wire, v));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].className(), "T");
    EXPECT_EQ(v[0].get("x")->toNumber(), 1);
    ASSERT_EQ(v[1].items().size(), 1u);
    EXPECT_EQ(v[1].items()[0].get("x")->toNumber(), 1);
}

TEST(Amf0, RejectsMalformedInput) {
    QByteArray deep;
    for (int i = 0; i < 40; ++i)
        deep += hex("0a00000001");
    deep += hex("05");
    amf0::Limits small;
    small.maxStringBytes = 4;
    struct Case {
        const char* name;
        QByteArray wire;
        amf0::Limits limits;
    } cases[] = {
        {"truncated number", hex("00 3ff000"), {}},
        {"truncated string", hex("020005616263"), {}},
        {"object without end", hex("03000161003ff0000000000000"), {}},
        {"amf3 switch", hex("11"), {}},
        {"unsupported marker", hex("0d"), {}},
        {"movie clip", hex("04"), {}},
        {"unknown marker", hex("42"), {}},
        {"reference out of range", hex("070003"), {}},
        {"array count beyond the data", hex("0affffffff05"), {}},
        {"deeper than allowed", deep, {}},
        {"string over the limit", hex("02000568656c6c6f"), small},
    };
    for (const auto& c : cases) {
        Amf0List out;
        EXPECT_FALSE(amf0::decode(c.wire, out, c.limits)) << c.name;
    }
}

TEST(Amf0, ReferencesCannotMultiplyAMessage) {
    // One array of 100 nulls, then 300 references to it: 30,000 values from a few hundred bytes.
    QByteArray wire = hex("0a00000064") + QByteArray(100, '\x05');
    wire += hex("0a0000012c");
    for (int i = 0; i < 300; ++i)
        wire += hex("070000");
    Amf0List out;
    EXPECT_FALSE(amf0::decode(wire, out));
}

// A reference copies its target where it stands, so the copy's depth adds to the reference's:
// arrays nested 20 deep, then a reference to them from 20 levels down, would build a tree 40
// deep out of a message the depth limit had passed piece by piece.
TEST(Amf0, ReferencesCannotDeepenATree) {
    QByteArray chain;
    for (int i = 0; i < 20; ++i)
        chain += hex("0a00000001");
    const QByteArray wire = chain + hex("05") + chain + hex("070000");
    Amf0List out;
    EXPECT_FALSE(amf0::decode(wire, out));
    // The same reference near the top stays within the limit.
    EXPECT_TRUE(amf0::decode(chain + hex("05") + hex("0a00000001070000"), out));
}

TEST(Amf0, ConvertsToAndFromVariants) {
    const Amf0Value v = Amf0Value::object({{"n", Amf0Value::number(2)},
                                           {"s", Amf0Value::string("x")},
                                           {"d", Amf0Value::date(0)},
                                           {"u", Amf0Value::undefined()}});
    const QVariantMap m = v.toVariant().toMap();
    EXPECT_EQ(m.value("n").toDouble(), 2);
    EXPECT_EQ(m.value("s").toString(), "x");
    EXPECT_EQ(m.value("d").toDateTime().toMSecsSinceEpoch(), 0);
    EXPECT_FALSE(m.value("u").isValid());
    const Amf0Value back = Amf0Value::fromVariant(QVariantMap{{"a", QVariantList{1, true}}});
    EXPECT_EQ(back.get("a")->items()[1], Amf0Value::boolean(true));
    EXPECT_TRUE(std::isnan(Amf0Value::string("x").toNumber()));
}

} // namespace
