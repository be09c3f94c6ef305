#pragma once
#include <cstddef>

// How far one GET may go: in time to connect, in time altogether, and in the size of its body.
struct HttpLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    size_t maxBodyBytes = 256 * 1024;
};
