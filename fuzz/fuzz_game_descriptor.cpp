// Arbitrary bytes as an installed package's descriptor.
#include "utils/GameDescriptor.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto descriptor = gamedescriptor::parse(bytes);
    if (descriptor) {
        // A descriptor above the size limit must be rejected, so a successful parse of one is a
        // failure.
        if (bytes.size() > gamedescriptor::kMaxDescriptorBytes)
            __builtin_trap();
        (void)gamedescriptor::versionCode(descriptor->versionNumber);
        // An accepted path may not be absolute or have ".." as a whole part: "a/../b" traps, while
        // "a..b" is one part and passes.
        if (gamedescriptor::isSafeModulePath(descriptor->content) &&
            (descriptor->content.startsWith(QLatin1Char('/')) ||
             descriptor->content.split(QLatin1Char('/')).contains(QStringLiteral(".."))))
            __builtin_trap();
    }
    return 0;
}
