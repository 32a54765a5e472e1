#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

// The one JSON value type for protocol, native and web-API texts: keys keep the order in
// which they were written or received, and whole numbers stored as integers are written
// without a fraction.
using Json = nlohmann::ordered_json;

namespace json {

inline constexpr int kDefaultMaxDepth = 512;

// Parses outside text. A leading UTF-8 byte-order mark and surrounding whitespace are
// ignored. Returns nothing for text that isn't JSON or nests deeper than maxDepth.
[[nodiscard]] std::optional<Json> parse(std::string_view text, int maxDepth = kDefaultMaxDepth);
[[nodiscard]] std::optional<Json> parse(const QByteArray& text, int maxDepth = kDefaultMaxDepth);
[[nodiscard]] std::optional<Json> parse(const QString& text, int maxDepth = kDefaultMaxDepth);

// Compact text in key order.
[[nodiscard]] std::string write(const Json& value);
[[nodiscard]] QString writeText(const Json& value);

// The value that stands for a missing key.
[[nodiscard]] const Json& missing();
// obj[key] when obj is an object holding key, else the missing value.
[[nodiscard]] const Json& field(const Json& obj, std::string_view key);

// A number for the wire: whole values within 64-bit range become integers, others stay reals.
[[nodiscard]] Json number(double value);

} // namespace json

// Conversions of any JSON value (number, numeric text, bool, null, missing) to the field types
// of the records. Integer forms truncate a fraction toward zero and wrap modulo 2^32; NaN,
// infinities and values that are not numbers give 0.
[[nodiscard]] double toReal(const Json& v); // NaN for a missing value or text that isn't a number
[[nodiscard]] uint32_t toU32(const Json& v);
[[nodiscard]] int32_t toI32(const Json& v);
[[nodiscard]] QString toText(const Json& v); // empty for null and missing
[[nodiscard]] bool toBool(const Json& v);

[[nodiscard]] uint32_t toU32(double v);
[[nodiscard]] int32_t toI32(double v);
[[nodiscard]] QString numberText(double v);

// The same conversions of obj[key].
[[nodiscard]] inline double toReal(const Json& obj, std::string_view key) {
    return toReal(json::field(obj, key));
}
[[nodiscard]] inline uint32_t toU32(const Json& obj, std::string_view key) {
    return toU32(json::field(obj, key));
}
[[nodiscard]] inline int32_t toI32(const Json& obj, std::string_view key) {
    return toI32(json::field(obj, key));
}
[[nodiscard]] inline QString toText(const Json& obj, std::string_view key) {
    return toText(json::field(obj, key));
}
[[nodiscard]] inline bool toBool(const Json& obj, std::string_view key) {
    return toBool(json::field(obj, key));
}

// Text <-> JSON string values.
[[nodiscard]] inline Json jsonText(const QString& s) {
    return Json(s.toStdString());
}
