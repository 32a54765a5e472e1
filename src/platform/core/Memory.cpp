/*
 * Turns glibc's fast bins off by setting their size limit to zero.
 */
#include "platform/core/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace memory {

void tuneAllocator() {
#if defined(__GLIBC__)
    mallopt(M_MXFAST, 0);
#endif
}

} // namespace memory
