// Arbitrary bytes through the JSON parser, the writer and every number helper.
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = json::parse(text);
    if (!parsed)
        return 0;
    const std::string out = json::write(*parsed);
    auto again = json::parse(std::string_view(out));
    if (!again)
        __builtin_trap(); // what we write must read back
    auto visit = [](const Json& v) {
        (void)toU32(v);
        (void)toI32(v);
        (void)toReal(v);
        (void)toText(v);
        (void)toBool(v);
    };
    visit(*parsed);
    if (parsed->is_object() || parsed->is_array()) {
        int n = 0;
        for (const auto& item : *parsed) {
            visit(item);
            if (++n > 64)
                break;
        }
    }
    return 0;
}
