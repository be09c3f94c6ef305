#pragma once
#include <cstdint>
#include <optional>
#include <string>

class DeviceClock;
class SavedSettings;

// Dates kept in the settings as the decimal text of a packed 64-bit value: ticks of 100 ns
// since 0001-01-01, with the top bits saying whether the date is local, UTC or of no stated kind.
// Every date we write is a local one, so texts written by older builds and by us read alike.
class DateStamp {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 864'000'000'000;
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

    DateStamp() = delete;

    // The present, packed as a local date.
    static std::string now(const DeviceClock& clock);
    // The local wall-clock ticks a stored text stands for; nullopt for a text that is not a date.
    static std::optional<int64_t> decodeLocalTicks(const std::string& text, const DeviceClock& clock);
    static int64_t localNowTicks(const DeviceClock& clock);
    // The stored date, writing the present first when the key is empty.
    static std::string readSelfInitialising(SavedSettings& settings, const std::string& key,
                                            const DeviceClock& clock);
    // Local wall-clock seconds from the stored date to now (negative if the clock went back).
    static double elapsedSeconds(SavedSettings& settings, const std::string& key, const DeviceClock& clock);
    // "yyyy/MM/dd HH:mm:ss", for logs.
    static std::string formatLocal(int64_t localTicks);
};
