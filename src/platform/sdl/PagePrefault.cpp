#include "platform/sdl/PagePrefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>

std::future<void> PagePrefault::inBackground(void* begin, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(begin) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(begin) + bytes + page - 1) / page * page;
    if (bytes > 0 && end > start) {
        try {
            // Only the page tables change: a range since unmapped just fails.
            return std::async(std::launch::async, [start, end] { madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE); });
        } catch (const std::system_error&) {
        }
    }
#else
    (void)begin;
    (void)bytes;
#endif
    std::promise<void> done;
    done.set_value();
    return done.get_future();
}
