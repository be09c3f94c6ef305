/*
 * Asks the kernel to populate a range's pages for writing, where the system headers offer that
 * request.
 */
#include "platform/sdl/PagePrefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void PagePrefault::now(void* begin, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned start: with 4096-byte pages, 100 bytes at 4090 become 0 to
    // 8192.
    const auto start = reinterpret_cast<std::uintptr_t>(begin) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(begin) + bytes + page - 1) / page * page;
    if (begin && bytes > 0 && end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}
