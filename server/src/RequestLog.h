#pragma once
#include <array>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

// One line a request, buffered so that logging does not cost a write per request; flushed by
// the server's timer, when a buffer grows large, and at shutdown. Each serving thread mostly
// writes to a buffer of its own, so threads do not queue on one lock; lines of different threads
// may come out of time order within a flush period, which is why each line starts with its time.
class RequestLog {
public:
    explicit RequestLog(std::FILE* out) : out(out) {}
    ~RequestLog() { flush(); }
    // Adds "TIME TEXT\n"; TIME is UTC to the second.
    void line(std::string_view text);
    void flush();

private:
    struct Shard {
        std::mutex lock;
        std::string buffer;
    };
    static constexpr size_t kShards = 16;
    static constexpr size_t kFlushAt = 1u << 16;
    void write(const std::string& bytes);

    std::FILE* out;
    std::mutex outLock;
    std::array<Shard, kShards> shards;
};
