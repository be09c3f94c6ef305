#pragma once
#include <cstddef>

// Maps the pages of a range of memory ahead of their first write, without touching what they
// hold: a fresh surface's first full draw otherwise takes a page fault every 4 KiB.
class PagePrefault {
public:
    // Nothing happens when the range is empty or the kernel cannot do it (the writes fault as
    // usual); a range since unmapped just fails.
    static void now(void* begin, std::size_t bytes);
};
