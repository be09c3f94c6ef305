#pragma once
// Time since the process was started, for start-up benchmarks. Header only and free of SDL, so
// that the game and the bare SDL baseline measure the first frame the same way.
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace ProcessClock {

inline std::int64_t boottimeNs() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The process's start in CLOCK_BOOTTIME nanoseconds, from /proc/self/stat (field 22, in clock
// ticks). Only as fine as a tick (10 ms at 100 Hz), but it includes exec and dynamic loading,
// which a clock read in main() misses.
inline std::optional<std::int64_t> processStartNs() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name may hold spaces and parentheses; the fields after it are plain.
    auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        if (!(rest >> field)) return std::nullopt;
    long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0) return std::nullopt;
    long long ticks = std::atoll(field.c_str());
    return std::int64_t(ticks) * 1000000000 / ticksPerSecond;
}

// The launch time a benchmark handed over (CLOCK_REALTIME nanoseconds in HAMSTER_LAUNCHED_NS, taken
// just before it started the process), which is finer than /proc's tick.
inline std::optional<std::int64_t> launchedRealtimeNs() {
    const char* given = std::getenv("HAMSTER_LAUNCHED_NS");
    if (!given || !*given) return std::nullopt;
    char* end = nullptr;
    const long long ns = std::strtoll(given, &end, 10);
    if (*end != '\0' || ns <= 0) return std::nullopt;
    return std::int64_t(ns);
}

// Microseconds from the process's start to now; fallbackUs when /proc cannot tell.
inline long long sinceStartUs(long long fallbackUs) {
    if (auto launched = launchedRealtimeNs()) {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return (std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec - *launched) / 1000;
    }
    std::int64_t now = boottimeNs();
    std::optional<std::int64_t> start = processStartNs();
    return start ? (long long)((now - *start) / 1000) : fallbackUs;
}

}  // namespace ProcessClock
