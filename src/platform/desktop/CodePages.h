#pragma once
#include <cstddef>
#include <functional>

// The pages of code and constants that the program and its libraries have mapped into this
// process. The kernel maps a file's pages in blocks around each one touched, and loading a library
// touches its symbol tables and start-up code, so after start-up most of every library is resident
// although little of it runs again. Releasing them once that start has run keeps resident only what
// is used from then on: the pages stay in the page cache, and one touched again is mapped back from
// there, without reading the disk.
class CodePages {
public:
    // Unmaps from this process the pages of every loaded object's segments that are never written
    // (code, constants, symbol tables). Returns the bytes of address range released: none under a
    // debugger, whose breakpoints live in private copies of code pages.
    static std::size_t release();
    // The same, on a worker of its own, while the caller goes on (in the caller's thread when no
    // thread can be started); then, on that worker, runs after.
    static void releaseInBackground(std::function<void()> after = {});
};
