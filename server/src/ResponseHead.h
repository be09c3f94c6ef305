#pragma once
#include <string>

#include "Request.h"

// The status line and headers of a reply, written straight into a buffer the connection reuses:
// the server's own headers are few and fixed, so no header container is built per request.
class ResponseHead {
public:
    // httpMinor is the request's HTTP/1.x version; keepAlive whether the connection stays open.
    static void write(std::string& out, const Reply& reply, bool keepAlive, unsigned httpMinor);
    // "Tue, 22 Dec 2026 05:28:00 GMT" for the given Unix time.
    static std::string httpDate(long long unixSeconds);
};
