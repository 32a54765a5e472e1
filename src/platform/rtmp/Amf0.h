#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// One AMF0 value as it travels in RTMP commands and data messages. Objects and ECMA arrays keep
// their keys in wire order. Typed objects decode as objects (with their class name kept), and
// references decode as a copy of the value they point at.
class Amf0Value {
public:
    enum class Type : uint8_t {
        Number,
        Boolean,
        String,
        Object,
        Null,
        Undefined,
        EcmaArray,
        StrictArray,
        Date,
    };
    using Property = std::pair<QString, Amf0Value>;

    Amf0Value() = default; // Null
    static Amf0Value number(double v);
    static Amf0Value boolean(bool v);
    static Amf0Value string(const QString& v);
    static Amf0Value null() { return {}; }
    static Amf0Value undefined();
    static Amf0Value object(std::vector<Property> props = {});
    static Amf0Value ecmaArray(std::vector<Property> props = {});
    static Amf0Value strictArray(std::vector<Amf0Value> items = {});
    static Amf0Value date(double msSince1970, int16_t timeZone = 0);

    [[nodiscard]] Type type() const { return m_type; }
    [[nodiscard]] bool isNumber() const { return m_type == Type::Number; }
    [[nodiscard]] bool isBoolean() const { return m_type == Type::Boolean; }
    [[nodiscard]] bool isString() const { return m_type == Type::String; }
    [[nodiscard]] bool isNull() const { return m_type == Type::Null; }
    // Object or ECMA array: a keyed record.
    [[nodiscard]] bool isRecord() const {
        return m_type == Type::Object || m_type == Type::EcmaArray;
    }

    // Number and Date give their number, Boolean 0/1, anything else NaN.
    [[nodiscard]] double toNumber() const;
    [[nodiscard]] bool toBool() const;
    // String gives its text, Number its shortest decimal text, anything else empty.
    [[nodiscard]] QString toString() const;

    [[nodiscard]] const std::vector<Property>& properties() const { return m_props; }
    [[nodiscard]] const std::vector<Amf0Value>& items() const { return m_items; }
    [[nodiscard]] const QString& className() const { return m_text; }
    [[nodiscard]] int16_t timeZone() const { return m_timeZone; }

    // The first property named key of a record, or null when there is none.
    [[nodiscard]] const Amf0Value* get(const QString& key) const;
    // Replaces the first property named key, or appends it.
    Amf0Value& set(const QString& key, Amf0Value value);

    // Records become QVariantMap (keys sorted by Qt), strict arrays QVariantList, Null and
    // Undefined an invalid QVariant, Date a QDateTime in UTC.
    [[nodiscard]] QVariant toVariant() const;
    // bool, numbers, strings, QVariantMap (as an object), QVariantList (strict array); anything
    // else becomes Null.
    static Amf0Value fromVariant(const QVariant& v);

    bool operator==(const Amf0Value& other) const;

private:
    friend class Amf0Decoder;
    Type m_type = Type::Null;
    bool m_bool = false;
    int16_t m_timeZone = 0;
    double m_number = 0;
    QString m_text; // String value, or the class name of a typed object
    std::vector<Property> m_props;
    std::vector<Amf0Value> m_items;
};

using Amf0List = std::vector<Amf0Value>;

namespace amf0 {

// What a decoder accepts from an untrusted peer. A message breaking any bound is rejected whole.
struct Limits {
    int maxDepth = 32;
    uint32_t maxStringBytes = 256 * 1024; // each string, key or long string
    uint32_t maxValues = 20000; // values in one message, copies made by references included
};

// Appends the encoding of v. Texts are written as UTF-8: a String of up to 65535 bytes,
// a Long String beyond. Undefined, Date and typed objects are written in their own forms.
void encode(QByteArray& out, const Amf0Value& v);
void encode(QByteArray& out, const Amf0List& values);
[[nodiscard]] QByteArray encode(const Amf0List& values);

// Decodes every value in data. Returns false (and leaves out in an unspecified state) for
// truncated input, an unknown marker, the AMF3 switch marker, or a broken limit.
[[nodiscard]] bool decode(const char* data, size_t size, Amf0List& out, const Limits& limits = {});
[[nodiscard]] inline bool decode(const QByteArray& data, Amf0List& out, const Limits& limits = {}) {
    return decode(data.constData(), static_cast<size_t>(data.size()), out, limits);
}

} // namespace amf0
