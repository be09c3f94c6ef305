#pragma once
#include <cstddef>
#include <future>

// Maps the pages of a range of memory ahead of their first write, on a worker, without touching
// what they hold: a fresh surface's first full draw otherwise takes a page fault every 4 KiB.
class PagePrefault {
public:
    // Ready at once when the range is empty or the kernel cannot do it (the writes fault as usual).
    static std::future<void> inBackground(void* begin, std::size_t bytes);
};
