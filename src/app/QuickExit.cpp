/*
 * Chooses between a quick end of the process and an orderly one, and performs the quick one.
 */
#include "app/QuickExit.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define HAMSTER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HAMSTER_SANITIZED 1
#endif

bool QuickExit::allowed() {
#ifdef HAMSTER_SANITIZED
    return false;
#else
    const char* full = std::getenv("HAMSTER_FULL_TEARDOWN");
    // Unset, empty and "0" all allow the quick exit; "1" or other text refuses it.
    return !(full && *full && std::strcmp(full, "0") != 0);
#endif
}

void QuickExit::now(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // _exit runs no atexit handlers and flushes no stdio buffers, so the flushes above must come
    // first.
    _exit(status);
}
