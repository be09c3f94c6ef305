#include "RequestLog.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {
size_t shardOfThisThread(size_t shards) {
    static std::atomic<size_t> next{0};
    thread_local size_t mine = next++ % shards;
    return mine;
}

// "2026-12-22T05:28:00Z", made once a second per thread.
const std::string& stamp() {
    thread_local long long second = -1;
    thread_local std::string text;
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (now != second) {
        second = now;
        std::time_t t = std::time_t(now);
        std::tm tm{};
        gmtime_r(&t, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
        text = buf;
    }
    return text;
}
}  // namespace

void RequestLog::line(std::string_view text) {
    Shard& shard = shards[shardOfThisThread(kShards)];
    std::lock_guard<std::mutex> guard(shard.lock);
    shard.buffer += stamp();
    shard.buffer += ' ';
    shard.buffer += text;
    shard.buffer += '\n';
    if (shard.buffer.size() > kFlushAt) {
        write(shard.buffer);
        shard.buffer.clear();
    }
}

void RequestLog::flush() {
    for (Shard& shard : shards) {
        std::lock_guard<std::mutex> guard(shard.lock);
        if (shard.buffer.empty()) continue;
        write(shard.buffer);
        shard.buffer.clear();
    }
}

void RequestLog::write(const std::string& bytes) {
    std::lock_guard<std::mutex> guard(outLock);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fflush(out);
}
