#pragma once

namespace memory {

// Tunes the C library's allocator for this program, once at start-up. A room change frees tens
// of thousands of small records and the next room's user list builds as many again; glibc's
// fast bins then make those allocations sort and merge freed fragments over and over (a
// 20,000-user page took up to half again as long). Small allocations stay fast through the
// per-thread cache. Does nothing on other C libraries.
void tuneAllocator();

} // namespace memory
