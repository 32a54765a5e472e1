#include "utils/RoomContext.h"

#include "platform/core/ProcessWide.h"
#include "utils/LoaderHolder.h"

namespace {

LoaderHolder& holder() {
    return processWide([] { return new LoaderHolder(); });
}

} // namespace

ImageLoadHelper* RoomContext::getInstanceOfLoadHelper() {
    return holder().get();
}

void RoomContext::dispose() {
    holder().dispose();
}
