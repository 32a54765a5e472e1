/*
 * Sends both calls through one shared holder, so dispose() acts on the very loader that requests
 * hand out.
 */
#include "utils/AppContext.h"

#include "platform/core/ProcessWide.h"
#include "utils/LoaderHolder.h"

namespace {

LoaderHolder& holder() {
    return processWide([] { return new LoaderHolder(); });
}

} // namespace

ImageLoadHelper* AppContext::getInstanceOfImageLoadHelper() {
    return holder().get();
}

void AppContext::dispose() {
    holder().dispose();
}
