/*
 * Both calls go through one holder(), so disposing acts on the same loader that the getter handed
 * out.
 */
#include "utils/HallContext.h"

#include "platform/core/ProcessWide.h"
#include "utils/LoaderHolder.h"

namespace {

LoaderHolder& holder() {
    return processWide([] { return new LoaderHolder(); });
}

} // namespace

ImageLoadHelper* HallContext::getInstanceOfLoadHelper() {
    return holder().get();
}

void HallContext::dispose() {
    holder().dispose();
}
