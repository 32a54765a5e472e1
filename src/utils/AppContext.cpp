#include "utils/AppContext.h"

#include <memory>

namespace {

std::unique_ptr<ImageLoadHelper>& slot() {
    static std::unique_ptr<ImageLoadHelper> loader;
    return loader;
}

} // namespace

ImageLoadHelper* AppContext::getInstanceOfImageLoadHelper() {
    auto& loader = slot();
    if (!loader)
        loader = std::make_unique<ImageLoadHelper>();
    return loader.get();
}

void AppContext::dispose() {
    // Taken out of the slot first: a callback run by dispose() may already ask for a new one.
    auto loader = std::move(slot());
    if (loader)
        loader->dispose();
}
