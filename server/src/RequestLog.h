#pragma once
#include <cstdio>
#include <mutex>
#include <string>

// One line a request, buffered so that logging does not cost a write per request; flushed by
// the server's timer, when the buffer grows large, and at shutdown.
class RequestLog {
public:
    explicit RequestLog(std::FILE* out) : out(out) {}
    ~RequestLog() { flush(); }
    void line(std::string text);
    void flush();

private:
    std::FILE* out;
    std::mutex lock;
    std::string buffer;
};
