/*
 * Turns text into JSON values and back, and converts values to numbers, texts and booleans by
 * script-like rules. Parsing trims the text and feeds the library's event parser into a builder
 * that assembles the tree and stops at a nesting limit. Lookups return a shared discarded value
 * when a field is absent, and the converters accept that value like any other, so lookup and
 * conversion can be chained without checks. Integer conversions wrap modulo 2^32 instead of
 * failing.
 */
#include "platform/core/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace json {
namespace {
// Builds the value as the library's own parser does, but counts the nesting itself: the
// library's parser callback, called for every value, made a chat line's parse up to twice as
// slow. Returning false from any step ends the parse as failed, without exceptions.
class Builder final : public nlohmann::json_sax<Json> {
public:
    Builder(Json& root, int maxDepth)
        : m_root(root)
        , m_maxDepth(maxDepth) {}

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override { return value(v); }
    bool number_unsigned(number_unsigned_t v) override { return value(v); }
    bool number_float(number_float_t v, const string_t&) override { return value(v); }
    bool string(string_t& v) override { return value(std::move(v)); }
    bool binary(binary_t& v) override { return value(Json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t& k) override {
        // Creates the member, or finds it again when a key repeats, so the last of several equal
        // keys wins. The next value is stored through this pointer.
        m_slot = &(*m_stack.back())[k];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) override {
        return false;
    }

private:
    template <typename V>
    bool value(V&& v) {
        put(std::forward<V>(v));
        return true;
    }
    // Stores v where the next value goes and returns where it landed. Only the innermost
    // container grows while it is open, so the pointers to its ancestors stay valid.
    template <typename V>
    Json* put(V&& v) {
        // With no container open, the value is the root itself.
        if (m_stack.empty()) {
            m_root = Json(std::forward<V>(v));
            return &m_root;
        }
        Json* top = m_stack.back();
        if (top->is_array()) {
            top->emplace_back(std::forward<V>(v));
            return &top->back();
        }
        *m_slot = Json(std::forward<V>(v));
        return m_slot;
    }
    bool open(Json container) {
        // The root container counts as level one: with a limit of 2, [[1]] passes and [[[1]]]
        // fails at the third bracket. With 0, only plain values pass.
        if (static_cast<int>(m_stack.size()) >= m_maxDepth)
            return false;
        // The empty container is placed in the tree first and its address there is stacked, so
        // later values go straight into their final place.
        m_stack.push_back(put(std::move(container)));
        return true;
    }
    bool close() {
        m_stack.pop_back();
        return true;
    }

    Json& m_root;
    int m_maxDepth;
    std::vector<Json*> m_stack;
    // Used only while the innermost container is an object. A nested object overwrites it, which
    // is harmless because the parser reports a new key before the outer object's next value.
    Json* m_slot = nullptr;
};

std::string_view trimmed(std::string_view t) {
    // The byte order mark is removed first, since it would otherwise hide leading blanks from the
    // loop below.
    if (t.size() >= 3 && static_cast<unsigned char>(t[0]) == 0xEF &&
        static_cast<unsigned char>(t[1]) == 0xBB && static_cast<unsigned char>(t[2]) == 0xBF)
        t.remove_prefix(3);
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!t.empty() && isSpace(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && isSpace(t.back()))
        t.remove_suffix(1);
    return t;
}
} // namespace

std::optional<Json> parse(std::string_view text, int maxDepth) {
    text = trimmed(text);
    if (text.empty())
        return std::nullopt;
    Json value;
    Builder builder(value, maxDepth);
    // Anything but blanks after the first complete value also fails the parse. The text null
    // succeeds and yields a null value, which differs from nullopt.
    if (!Json::sax_parse(text.begin(), text.end(), &builder))
        return std::nullopt;
    return value;
}

std::optional<Json> parse(const QByteArray& text, int maxDepth) {
    return parse(std::string_view(text.constData(), static_cast<size_t>(text.size())), maxDepth);
}

std::optional<Json> parse(const QString& text, int maxDepth) {
    return parse(text.toUtf8(), maxDepth);
}

std::string write(const Json& value) {
    // Invalid UTF-8 in a text is replaced rather than throwing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QString writeText(const Json& value) {
    return QString::fromStdString(write(value));
}

// Discarded differs from a JSON null: toReal gives NaN for it but 0 for null. The static object
// keeps returned references valid.
const Json& missing() {
    static const Json kMissing(Json::value_t::discarded);
    return kMissing;
}

// The reference points into obj, so it lasts only as long as obj and that member do. A value that
// is not an object is treated as having no fields.
const Json& field(const Json& obj, std::string_view key) {
    if (!obj.is_object())
        return missing();
    auto it = obj.find(key);
    return it == obj.end() ? missing() : *it;
}

Json number(double value) {
    // Whole values become integers, so 3.0 is written as 3 while 2.5 stays a float. The bound lies
    // just below 2^63 (about 9.22e18), which keeps the cast defined.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e18)
        return Json(static_cast<int64_t>(value));
    return Json(value);
}

} // namespace json

namespace {

// ECMAScript-style ToNumber of a text.
double textToNumber(const std::string& s) {
    std::string_view t(s);
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!t.empty() && isSpace(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && isSpace(t.back()))
        t.remove_suffix(1);
    // Empty or blank text counts as 0, not as NaN.
    if (t.empty())
        return 0.0;
    // 0x1F gives 31. The prefix is tested before any sign is removed, so -0x1F ends as NaN, as
    // does 0x with no digits.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        double v = 0;
        for (char c : t.substr(2)) {
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0)
                return std::numeric_limits<double>::quiet_NaN();
            v = v * 16 + d;
        }
        return v;
    }
    bool neg = false;
    std::string_view body = t;
    if (body.front() == '+' || body.front() == '-') {
        neg = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity")
        return neg ? -std::numeric_limits<double>::infinity()
                   : std::numeric_limits<double>::infinity();
    // Only decimal literals: digits, one point, an exponent.
    bool digits = false;
    size_t i = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    // Digits may stand on either side of the point: 5. and .5 pass, a lone point or sign does not.
    if (!digits)
        return std::numeric_limits<double>::quiet_NaN();
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        size_t j = i + 1;
        if (j < body.size() && (body[j] == '+' || body[j] == '-'))
            ++j;
        size_t start = j;
        while (j < body.size() && body[j] >= '0' && body[j] <= '9')
            ++j;
        // An exponent mark needs at least one digit, so 1e and 1e+ are NaN.
        if (j == start)
            return std::numeric_limits<double>::quiet_NaN();
        i = j;
    }
    // The whole text must be used up: 12px is NaN, not 12.
    if (i != body.size())
        return std::numeric_limits<double>::quiet_NaN();
    double v = 0;
    std::string copy(body);
    // The scan above has to come first, because from_chars alone would accept words such as inf
    // and stop quietly at trailing text.
    auto res = std::from_chars(copy.data(), copy.data() + copy.size(), v);
    if (res.ec == std::errc::result_out_of_range)
        v = std::numeric_limits<double>::infinity();
    else if (res.ec != std::errc())
        return std::numeric_limits<double>::quiet_NaN();
    return neg ? -v : v;
}

constexpr double kTwo32 = 4294967296.0;

} // namespace

// Objects, arrays and the discarded value fall through to NaN, which toU32 then turns into 0.
double toReal(const Json& v) {
    switch (v.type()) {
    case Json::value_t::number_integer:
        return static_cast<double>(v.get<int64_t>());
    case Json::value_t::number_unsigned:
        return static_cast<double>(v.get<uint64_t>());
    case Json::value_t::number_float:
        return v.get<double>();
    case Json::value_t::boolean:
        return v.get<bool>() ? 1.0 : 0.0;
    case Json::value_t::null:
        return 0.0;
    case Json::value_t::string:
        return textToNumber(v.get_ref<const std::string&>());
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

// Drops the fraction, then wraps: 4294967297.0 gives 1 and -1.0 gives 4294967295. NaN and the
// infinities give 0.
uint32_t toU32(double d) {
    if (!std::isfinite(d))
        return 0;
    double t = std::trunc(d);
    double m = std::fmod(t, kTwo32);
    if (m < 0)
        m += kTwo32;
    if (m >= kTwo32) // fmod of a tiny negative can round up to 2^32
        m = 0;
    return static_cast<uint32_t>(m);
}

// Reinterprets the wrapped bits as signed, so 4294967295.0 gives -1.
int32_t toI32(double d) {
    return static_cast<int32_t>(toU32(d));
}

uint32_t toU32(const Json& v) {
    // Integers wrap exactly, without a detour through double.
    if (v.is_number_unsigned())
        return static_cast<uint32_t>(v.get<uint64_t>());
    // The low 32 bits are kept: -1 gives 4294967295. Through a double, 9007199254740993 would
    // round to an even neighbour and give 0 instead of 1.
    if (v.is_number_integer())
        return static_cast<uint32_t>(static_cast<uint64_t>(v.get<int64_t>()));
    return toU32(toReal(v));
}

int32_t toI32(const Json& v) {
    return static_cast<int32_t>(toU32(v));
}

QString numberText(double v) {
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Also catches negative zero, which would otherwise be written with its sign.
    if (v == 0)
        return QStringLiteral("0");
    char buf[400];
    const double a = std::fabs(v);
    std::to_chars_result r{};
    if (a >= 1e-7 && a < 1e21) {
        // Without a precision, to_chars writes the fewest digits that read back as the same
        // double, so 0.1 stays 0.1. 1e20 is written out in full, while 1e21 takes the other
        // branch.
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    } else {
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    }
    std::string s(buf, r.ptr);
    // Exponents as "1e+21" and "1e-7", never "1e-07".
    if (auto e = s.find('e'); e != std::string::npos) {
        // Skips the e and its sign, then removes leading zeros but keeps the last digit: 5e-08
        // becomes 5e-8.
        size_t p = e + 2;
        while (p + 1 < s.size() && s[p] == '0')
            s.erase(p, 1);
    }
    return QString::fromStdString(s);
}

// Strings come back without quotes, while objects and arrays become JSON text. Null and the
// discarded value both give an empty text, so a caller that must tell them apart has to check the
// type first.
QString toText(const Json& v) {
    switch (v.type()) {
    case Json::value_t::string:
        return QString::fromStdString(v.get_ref<const std::string&>());
    case Json::value_t::number_integer:
        return QString::number(v.get<int64_t>());
    case Json::value_t::number_unsigned:
        return QString::number(v.get<uint64_t>());
    case Json::value_t::number_float:
        return numberText(v.get<double>());
    case Json::value_t::boolean:
        return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::object:
    case Json::value_t::array:
        return json::writeText(v);
    default:
        return {};
    }
}

// Only an empty string is false, so the texts 0 and false both count as true. Objects and arrays
// are true even when empty; null, the discarded value, zero and NaN are false.
bool toBool(const Json& v) {
    switch (v.type()) {
    case Json::value_t::boolean:
        return v.get<bool>();
    case Json::value_t::number_integer:
        return v.get<int64_t>() != 0;
    case Json::value_t::number_unsigned:
        return v.get<uint64_t>() != 0;
    case Json::value_t::number_float: {
        double d = v.get<double>();
        return d != 0 && !std::isnan(d);
    }
    case Json::value_t::string:
        return !v.get_ref<const std::string&>().empty();
    case Json::value_t::object:
    case Json::value_t::array:
        return true;
    default:
        return false;
    }
}
