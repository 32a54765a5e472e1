#pragma once

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Observable.h"

#include <QString>

#include <cmath>
#include <cstdint>

// Storing server values into record fields with the JS conversions: integers truncate a
// fraction and wrap at 32 bits, texts follow String(), and null or a missing key gives 0 or
// empty text.
namespace field {

inline void store(Prop<uint32_t>& f, const Json& v) {
    f = toU32(v);
}
inline void store(Prop<int32_t>& f, const Json& v) {
    f = toI32(v);
}
inline void store(Prop<QString>& f, const Json& v) {
    f = toText(v);
}
inline void store(Prop<bool>& f, const Json& v) {
    f = toBool(v);
}

// A sort key from the wire: a missing or non-numeric value gives 0, so no NaN ever reaches a
// list's comparator.
[[nodiscard]] inline double sortKey(const Json& v) {
    const double d = toReal(v);
    return std::isnan(d) ? 0.0 : d;
}
inline void store(Prop<double>& f, const Json& v) {
    f = sortKey(v);
}

} // namespace field

// A text field holding a secret (a session key, a digest, a password): every value stored is
// registered with the redacting log first, so no log line can show it.
class SecretProp : public Prop<QString> {
public:
    using Prop<QString>::Prop;
    SecretProp& operator=(const QString& v) {
        set(v);
        return *this;
    }
    void set(const QString& v) {
        logging::addSecret(v);
        Prop<QString>::set(v);
    }
};

namespace field {
inline void store(SecretProp& f, const Json& v) {
    f = toText(v);
}
} // namespace field
