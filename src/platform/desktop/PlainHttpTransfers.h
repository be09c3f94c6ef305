#pragma once
#include "platform/desktop/HttpHandOver.h"
#include "platform/HttpLimits.h"

// The transfer thread of the plain HTTP client: every request in flight at once on one Asio
// loop, until the hand-over says stop.
struct PlainHttpTransfers {
    static void run(HttpHandOver& handOver, const HttpLimits& limits);
};
