#include "RequestLog.h"

void RequestLog::line(std::string text) {
    text.push_back('\n');
    std::lock_guard<std::mutex> guard(lock);
    buffer += text;
    if (buffer.size() > (1u << 16)) {
        std::fwrite(buffer.data(), 1, buffer.size(), out);
        std::fflush(out);
        buffer.clear();
    }
}

void RequestLog::flush() {
    std::lock_guard<std::mutex> guard(lock);
    if (buffer.empty()) return;
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    std::fflush(out);
    buffer.clear();
}
