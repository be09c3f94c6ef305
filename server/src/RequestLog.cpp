/*
 * Adds timestamped lines to a per-thread buffer, written out past kFlushAt or by flush(), with
 * locks taken in one order: the shard's, then outLock.
 */
#include "RequestLog.h"

#include <atomic>
#include <ctime>

#include "SecondText.h"

namespace {
// Threads are numbered by first use; with 16 shards the seventeenth shares the first one's, so the
// shard lock is still needed.
size_t shardOfThisThread(size_t shards) {
    static std::atomic<size_t> next{0};
    thread_local size_t mine = next++ % shards;
    return mine;
}

// "2026-12-22T05:28:00Z".
std::string isoSecond(long long unixSeconds) {
    std::time_t t = std::time_t(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}
struct LogStamp {};
}  // namespace

void RequestLog::line(std::string_view text) {
    Shard& shard = shards[shardOfThisThread(kShards)];
    std::lock_guard<std::mutex> guard(shard.lock);
    shard.buffer += secondText<LogStamp>(isoSecond);
    shard.buffer += ' ';
    shard.buffer += text;
    shard.buffer += '\n';
    if (shard.buffer.size() > kFlushAt) {
        // The shard stays locked through write and clear, so no line is added between them and
        // lost.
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
