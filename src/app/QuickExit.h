#pragma once

// Ends the process once everything a player has is written. What an orderly end does after that
// (the scenes, every texture and face, SDL's and the display's connections, the heap, the
// libraries' destructors) the kernel does at once when the process ends, and the player waits
// for it: a few milliseconds of closing a window. A build with sanitizers keeps the orderly end,
// since its leak and use-after-free checks are what that build is for; so does
// HAMSTER_FULL_TEARDOWN=1.
class QuickExit {
public:
    static bool allowed();
    // Standard output and error are flushed; then the process ends with status.
    [[noreturn]] static void now(int status);
};
