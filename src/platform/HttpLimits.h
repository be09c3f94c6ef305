#pragma once
#include <cstddef>

// How long a GET may take and how large its reply may be, the same for every HttpClient: the
// connect time (on the web, the wait for the reply's head), the whole request's time, and the
// body's size (a longer reply fails rather than being kept in part).
struct HttpLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    size_t maxBodyBytes = 256 * 1024;
};
