/*
 * Builds, compares, converts and serialises AMF0 values, and parses them back from bytes. The
 * static constructors make tagged values whose payload sits in the members that belong to their
 * type; encode walks such a tree and appends a marker byte and a body per value. Decoding runs the
 * other way through Amf0Decoder, whose methods share one read position, one value count and one
 * table of the complex values met so far. Reference markers index that table, so the order in
 * which entries are added matters as much as the bytes read.
 */
#include "platform/rtmp/Amf0.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtNumeric>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Tag byte in front of an encoded value. kObjectEnd is not a value of its own: it counts after an
// empty key, and value() rejects it elsewhere, as it does the other markers that have no case
// there.
enum Marker : uint8_t {
    kNumber = 0x00,
    kBoolean = 0x01,
    kString = 0x02,
    kObject = 0x03,
    kMovieClip = 0x04,
    kNull = 0x05,
    kUndefined = 0x06,
    kReference = 0x07,
    kEcmaArray = 0x08,
    kObjectEnd = 0x09,
    kStrictArray = 0x0A,
    kDate = 0x0B,
    kLongString = 0x0C,
    kUnsupported = 0x0D,
    kRecordSet = 0x0E,
    kXmlDocument = 0x0F,
    kTypedObject = 0x10,
    kAvmPlus = 0x11,
};

void putDouble(QByteArray& out, double v) {
    const auto bits = std::bit_cast<uint64_t>(v);
    char b[8];
    // High byte first: 1.0 has the bits 0x3FF0000000000000, so the shifts by 56, 48 and so on
    // write 3F F0 and then six zero bytes.
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<char>(bits >> (56 - 8 * i));
    out.append(b, 8);
}

void putU16(QByteArray& out, uint16_t v) {
    out.append(static_cast<char>(v >> 8));
    out.append(static_cast<char>(v));
}

void putU32(QByteArray& out, uint32_t v) {
    putU16(out, static_cast<uint16_t>(v >> 16));
    putU16(out, static_cast<uint16_t>(v));
}

void putKey(QByteArray& out, const QString& key) {
    QByteArray utf8 = key.toUtf8();
    if (utf8.size() > 0xFFFF)
        utf8.truncate(0xFFFF);
    // The prefix counts UTF-8 bytes, not characters, so "é" is written as 00 02 C3 A9. It is taken
    // after the cut above, which keeps it within 16 bits.
    putU16(out, static_cast<uint16_t>(utf8.size()));
    out.append(utf8);
}

void putProps(QByteArray& out, const std::vector<Amf0Value::Property>& props) {
    for (const auto& [k, v] : props) {
        if (k.isEmpty())
            continue; // an empty key would read as the end marker
        putKey(out, k);
        amf0::encode(out, v);
    }
    // An empty key (length 00 00) followed by kObjectEnd closes the record, so an object without
    // properties is just 00 00 09 after its marker.
    out.append('\0');
    out.append('\0');
    out.append(static_cast<char>(kObjectEnd));
}

// Values compare by what they carry: every NaN is the same NaN.
bool sameNumber(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

Amf0Value Amf0Value::number(double v) {
    Amf0Value a;
    a.m_type = Type::Number;
    a.m_number = v;
    return a;
}

Amf0Value Amf0Value::boolean(bool v) {
    Amf0Value a;
    a.m_type = Type::Boolean;
    a.m_bool = v;
    return a;
}

Amf0Value Amf0Value::string(const QString& v) {
    Amf0Value a;
    a.m_type = Type::String;
    a.m_text = v;
    return a;
}

Amf0Value Amf0Value::undefined() {
    Amf0Value a;
    a.m_type = Type::Undefined;
    return a;
}

// The class name in m_text stays empty, so encode writes a plain object; a class name gets in only
// when the decoder reads a typed object.
Amf0Value Amf0Value::object(std::vector<Property> props) {
    Amf0Value a;
    a.m_type = Type::Object;
    a.m_props = std::move(props);
    return a;
}

Amf0Value Amf0Value::ecmaArray(std::vector<Property> props) {
    Amf0Value a;
    a.m_type = Type::EcmaArray;
    a.m_props = std::move(props);
    return a;
}

Amf0Value Amf0Value::strictArray(std::vector<Amf0Value> items) {
    Amf0Value a;
    a.m_type = Type::StrictArray;
    a.m_items = std::move(items);
    return a;
}

Amf0Value Amf0Value::date(double msSince1970, int16_t timeZone) {
    Amf0Value a;
    a.m_type = Type::Date;
    // Number and Date share m_number, which is why toNumber and encode treat the two alike up to
    // the time zone.
    a.m_number = msSince1970;
    a.m_timeZone = timeZone;
    return a;
}

double Amf0Value::toNumber() const {
    switch (m_type) {
    case Type::Number:
    case Type::Date:
        return m_number;
    case Type::Boolean:
        return m_bool ? 1 : 0;
    default:
        return qQNaN();
    }
}

// Zero, NaN, empty text, Null and Undefined are false; arrays, records and dates are true even
// when they are empty or zero.
bool Amf0Value::toBool() const {
    switch (m_type) {
    case Type::Boolean:
        return m_bool;
    case Type::Number:
        return m_number != 0 && !std::isnan(m_number);
    case Type::String:
        return !m_text.isEmpty();
    case Type::Object:
    case Type::EcmaArray:
    case Type::StrictArray:
    case Type::Date:
        return true;
    default:
        return false;
    }
}

QString Amf0Value::toString() const {
    if (m_type == Type::String)
        return m_text;
    // The shortest form still reads back as the same double: 0.1 gives "0.1", not a run of 17
    // digits.
    if (m_type == Type::Number)
        return QString::number(m_number, 'g', QLocale::FloatingPointShortest);
    return {};
}

const Amf0Value* Amf0Value::get(const QString& key) const {
    for (const auto& [k, v] : m_props)
        if (k == key)
            return &v;
    return nullptr;
}

// Meant for records: the type is left as it is, and encode writes properties for objects and ECMA
// arrays only. Returning *this lets calls be chained.
Amf0Value& Amf0Value::set(const QString& key, Amf0Value value) {
    for (auto& [k, v] : m_props)
        if (k == key) {
            v = std::move(value);
            return *this;
        }
    m_props.emplace_back(key, std::move(value));
    return *this;
}

QVariant Amf0Value::toVariant() const {
    switch (m_type) {
    case Type::Number:
        return m_number;
    case Type::Boolean:
        return m_bool;
    case Type::String:
        return m_text;
    case Type::Object:
    case Type::EcmaArray: {
        QVariantMap map;
        // The first of several equal keys wins, in line with get(); a plain insert would let the
        // last one replace it.
        for (const auto& [k, v] : m_props)
            if (!map.contains(k))
                map.insert(k, v.toVariant());
        return map;
    }
    case Type::StrictArray: {
        QVariantList list;
        list.reserve(static_cast<qsizetype>(m_items.size()));
        for (const auto& v : m_items)
            list.append(v.toVariant());
        return list;
    }
    case Type::Date:
        // NaN and infinity have no integer form, so they must be turned away before the cast
        // below.
        if (!std::isfinite(m_number))
            return {};
        return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(m_number), QTimeZone::utc());
    default:
        return {};
    }
}

// Not an exact inverse of toVariant: an ECMA array comes back as an object, and a date as Null
// because QDateTime has no case here.
Amf0Value Amf0Value::fromVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // Integers go through double too, so 64-bit values beyond 2^53 may be rounded.
        return number(v.toDouble());
    case QMetaType::QString:
        return string(v.toString());
    case QMetaType::QVariantMap: {
        std::vector<Property> props;
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            props.emplace_back(it.key(), fromVariant(it.value()));
        return object(std::move(props));
    }
    case QMetaType::QVariantList: {
        std::vector<Amf0Value> items;
        for (const auto& e : v.toList())
            items.push_back(fromVariant(e));
        return strictArray(std::move(items));
    }
    default:
        return {};
    }
}

// Property order counts, so {a, b} and {b, a} differ, and so do an object and an ECMA array with
// the same content. Null and Undefined carry nothing and are equal once the types match.
bool Amf0Value::operator==(const Amf0Value& o) const {
    if (m_type != o.m_type)
        return false;
    switch (m_type) {
    case Type::Number:
        return sameNumber(m_number, o.m_number);
    case Type::Boolean:
        return m_bool == o.m_bool;
    case Type::String:
        return m_text == o.m_text;
    case Type::Object:
    case Type::EcmaArray:
        return m_text == o.m_text && m_props == o.m_props;
    case Type::StrictArray:
        return m_items == o.m_items;
    case Type::Date:
        return sameNumber(m_number, o.m_number) && m_timeZone == o.m_timeZone;
    default:
        return true;
    }
}

// Appends to what out already holds. A container writes its marker first and then its children by
// recursion, directly or through putProps, which is the order the decoder reads them in.
void amf0::encode(QByteArray& out, const Amf0Value& v) {
    switch (v.type()) {
    case Amf0Value::Type::Number:
        out.append(static_cast<char>(kNumber));
        putDouble(out, v.toNumber());
        break;
    case Amf0Value::Type::Boolean:
        out.append(static_cast<char>(kBoolean));
        out.append(v.toBool() ? '\1' : '\0');
        break;
    case Amf0Value::Type::String: {
        const QByteArray utf8 = v.toString().toUtf8();
        // The choice depends on the encoded size: 65535 bytes still fit kString with the prefix FF
        // FF, while 65536 take kLongString with 00 01 00 00.
        if (utf8.size() <= 0xFFFF) {
            out.append(static_cast<char>(kString));
            putU16(out, static_cast<uint16_t>(utf8.size()));
        } else {
            out.append(static_cast<char>(kLongString));
            putU32(out, static_cast<uint32_t>(utf8.size()));
        }
        out.append(utf8);
        break;
    }
    case Amf0Value::Type::Object:
        if (!v.className().isEmpty()) {
            out.append(static_cast<char>(kTypedObject));
            putKey(out, v.className());
        } else {
            out.append(static_cast<char>(kObject));
        }
        putProps(out, v.properties());
        break;
    case Amf0Value::Type::EcmaArray:
        out.append(static_cast<char>(kEcmaArray));
        putU32(out, static_cast<uint32_t>(v.properties().size()));
        putProps(out, v.properties());
        break;
    case Amf0Value::Type::StrictArray:
        out.append(static_cast<char>(kStrictArray));
        // A strict array has no end marker, so this count alone tells the decoder where the array
        // stops.
        putU32(out, static_cast<uint32_t>(v.items().size()));
        for (const auto& e : v.items())
            encode(out, e);
        break;
    case Amf0Value::Type::Date:
        out.append(static_cast<char>(kDate));
        putDouble(out, v.toNumber());
        // The sign survives as two's complement: -60 is written as FF C4, and the decoder casts it
        // back to int16_t.
        putU16(out, static_cast<uint16_t>(v.timeZone()));
        break;
    case Amf0Value::Type::Null:
        out.append(static_cast<char>(kNull));
        break;
    case Amf0Value::Type::Undefined:
        out.append(static_cast<char>(kUndefined));
        break;
    }
}

void amf0::encode(QByteArray& out, const Amf0List& values) {
    for (const auto& v : values)
        encode(out, v);
}

QByteArray amf0::encode(const Amf0List& values) {
    QByteArray out;
    encode(out, values);
    return out;
}

// Recursive-descent decoder over a bounded buffer. Every read is checked against the end; the
// depth, string sizes and the total number of values (copies through references included) are
// bounded so that a small hostile message cannot make us hold a large tree.
class Amf0Decoder {
public:
    // m_end is computed from m_p, so m_p has to stay declared before it. The data and the limits
    // are not copied and must outlive the decoder.
    Amf0Decoder(const char* data, size_t size, const amf0::Limits& limits)
        : m_p(reinterpret_cast<const uint8_t*>(data))
        , m_end(m_p + size)
        , m_limits(limits) {}

    bool atEnd() const { return m_p == m_end; }

    // Reads one value at the current position. The caller passes a freshly constructed out,
    // because properties and items are appended to it. Top-level values have depth 0, so a
    // maxDepth of 32 admits 33 levels. Depth and count are checked before any byte is read, which
    // also bounds the recursion.
    bool value(Amf0Value& out, int depth) {
        if (depth > m_limits.maxDepth || !count(1))
            return false;
        uint8_t marker;
        if (!u8(marker))
            return false;
        switch (marker) {
        case kNumber:
            out.m_type = Amf0Value::Type::Number;
            return f64(out.m_number);
        case kBoolean: {
            uint8_t b;
            if (!u8(b))
                return false;
            out.m_type = Amf0Value::Type::Boolean;
            out.m_bool = b != 0;
            return true;
        }
        case kString:
        case kLongString: {
            uint32_t n;
            if (marker == kString) {
                uint16_t n16;
                if (!u16(n16))
                    return false;
                n = n16;
            } else if (!u32(n)) {
                return false;
            }
            out.m_type = Amf0Value::Type::String;
            return text(n, out.m_text);
        }
        case kObject:
            out.m_type = Amf0Value::Type::Object;
            return props(out, depth);
        case kTypedObject: {
            uint16_t n;
            // The class name is kept in m_text, and encode uses it to write a typed object again.
            if (!u16(n) || !text(n, out.m_text))
                return false;
            out.m_type = Amf0Value::Type::Object;
            return props(out, depth);
        }
        case kEcmaArray: {
            // Read just to step over it: the properties run until the end marker, whatever number
            // the sender gave.
            uint32_t ignoredCount;
            if (!u32(ignoredCount))
                return false;
            out.m_type = Amf0Value::Type::EcmaArray;
            return props(out, depth);
        }
        case kStrictArray: {
            uint32_t n;
            if (!u32(n))
                return false;
            // Each element takes at least one byte: a count beyond the rest is a lie.
            if (n > static_cast<size_t>(m_end - m_p))
                return false;
            out.m_type = Amf0Value::Type::StrictArray;
            // The slot is taken before the elements are read, so an outer array gets index 0 and
            // an object inside it index 1.
            const size_t slot = m_complex.size();
            m_complex.emplace_back();
            // Nested arrays could each claim the whole rest: grow as elements really arrive.
            out.m_items.reserve(std::min<uint32_t>(n, 256));
            for (uint32_t i = 0; i < n; ++i) {
                out.m_items.emplace_back();
                if (!value(out.m_items.back(), depth + 1))
                    return false;
            }
            // Addressed by index because nested values may have made m_complex reallocate. Until
            // this point the slot holds Null, so a reference from inside the array to the array
            // itself copies Null and cannot form a cycle.
            m_complex[slot] = out;
            return true;
        }
        case kDate: {
            uint16_t tz;
            if (!f64(out.m_number) || !u16(tz))
                return false;
            out.m_type = Amf0Value::Type::Date;
            out.m_timeZone = static_cast<int16_t>(tz);
            return true;
        }
        case kNull:
            out.m_type = Amf0Value::Type::Null;
            return true;
        case kUndefined:
            out.m_type = Amf0Value::Type::Undefined;
            return true;
        case kReference: {
            uint16_t index;
            // Just entries that have already started can be named; an index past the table fails
            // the whole decode.
            if (!u16(index) || index >= m_complex.size())
                return false;
            const Amf0Value& target = m_complex[index];
            // The copy lands here, so its own depth adds to this one: without the check a
            // chain of references would build a tree far deeper than the limit.
            uint64_t values = 0;
            const int height = measure(target, values);
            // With maxDepth 32, a reference at depth 30 to a tree of height 3 would reach 33 and
            // is refused. The copied values are charged on top of the one already counted for the
            // reference itself, before the copy is made.
            if (depth + height > m_limits.maxDepth || !count(values))
                return false;
            out = target;
            return true;
        }
        default: // AMF3 switch, movie clip, record set, XML, unsupported, unknown
            return false;
        }
    }

private:
    // Adds the number of values in a tree to `values`, to charge copies made through
    // references, and gives its height (0 for a leaf).
    static int measure(const Amf0Value& v, uint64_t& values) {
        // The value itself counts too: an object holding two numbers adds 3 to values and has
        // height 1.
        ++values;
        int height = 0;
        for (const auto& p : v.m_props)
            height = std::max(height, 1 + measure(p.second, values));
        for (const auto& e : v.m_items)
            height = std::max(height, 1 + measure(e, values));
        return height;
    }

    // The total runs over the whole message and is kept in 64 bits, so adding a large tree cannot
    // wrap it below the limit.
    bool count(uint64_t n) {
        m_values += n;
        return m_values <= m_limits.maxValues;
    }

    // Reads key and value pairs up to the end marker and appends them to out, duplicates included.
    // Shared by objects, typed objects and ECMA arrays, whose leading fields the caller has
    // consumed.
    bool props(Amf0Value& out, int depth) {
        // The index of a complex value is taken when it starts, as references count them.
        const size_t slot = m_complex.size();
        m_complex.emplace_back();
        for (;;) {
            uint16_t n;
            if (!u16(n))
                return false;
            if (n == 0) {
                uint8_t end;
                if (!u8(end))
                    return false;
                // A zero key length is ambiguous until this byte: 00 00 09 ends the record, while
                // 00 00 05 is a Null under an empty key. Such a property is kept here, though
                // putProps leaves it out when encoding.
                if (end == kObjectEnd)
                    break;
                // A property with an empty key: the byte read was its marker.
                --m_p;
                Amf0Value v;
                if (!value(v, depth + 1))
                    return false;
                out.m_props.emplace_back(QString(), std::move(v));
                continue;
            }
            QString key;
            if (!text(n, key))
                return false;
            Amf0Value v;
            if (!value(v, depth + 1))
                return false;
            out.m_props.emplace_back(std::move(key), std::move(v));
        }
        // The finished record replaces the Null placeholder, so later references copy it complete.
        m_complex[slot] = out;
        return true;
    }

    bool text(uint32_t n, QString& out) {
        // n counts bytes. Both bounds are tested before the string is built, so a false length
        // costs no allocation.
        if (n > m_limits.maxStringBytes || n > static_cast<size_t>(m_end - m_p))
            return false;
        out = QString::fromUtf8(reinterpret_cast<const char*>(m_p), static_cast<qsizetype>(n));
        m_p += n;
        return true;
    }

    bool u8(uint8_t& v) {
        if (m_p == m_end)
            return false;
        v = *m_p++;
        return true;
    }
    bool u16(uint16_t& v) {
        // The readers compare the bytes left with the bytes wanted and leave m_p alone on failure.
        if (m_end - m_p < 2)
            return false;
        v = static_cast<uint16_t>((m_p[0] << 8) | m_p[1]);
        m_p += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        if (m_end - m_p < 4)
            return false;
        v = (uint32_t(m_p[0]) << 24) | (uint32_t(m_p[1]) << 16) | (uint32_t(m_p[2]) << 8) |
            uint32_t(m_p[3]);
        m_p += 4;
        return true;
    }
    bool f64(double& v) {
        if (m_end - m_p < 8)
            return false;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | m_p[i];
        m_p += 8;
        v = std::bit_cast<double>(bits);
        return true;
    }

    const uint8_t* m_p;
    const uint8_t* m_end;
    const amf0::Limits& m_limits;
    uint64_t m_values = 0;
    // Objects, typed objects, ECMA arrays and strict arrays in the order they start, as copies
    // that kReference looks up by index.
    std::vector<Amf0Value> m_complex;
};

// One decoder serves the whole buffer, so the value limit and the reference indexes span all
// top-level values. Empty input succeeds with an empty list.
bool amf0::decode(const char* data, size_t size, Amf0List& out, const Limits& limits) {
    out.clear();
    Amf0Decoder d(data, size, limits);
    while (!d.atEnd()) {
        out.emplace_back();
        if (!d.value(out.back(), 0))
            return false;
    }
    return true;
}
