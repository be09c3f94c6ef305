#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The time zone rules the fake clock follows, by IANA name: the machine's zone database on the
// desktop, the browser's own (Intl) in the web build.
class ZoneRules {
public:
    // A stretch of time with one UTC offset; the instant asked about lies in [begin, end).
    struct Period {
        int64_t beginMicros = 0;
        int64_t endMicros = 0;
        int32_t offsetSeconds = 0;
    };
    static bool known(const std::string& ianaName);
    // None when the zone is unknown; why is then in `problem`, when given.
    static std::optional<Period> periodAt(const std::string& ianaName, int64_t utcMicros,
                                          std::string* problem = nullptr);
};
