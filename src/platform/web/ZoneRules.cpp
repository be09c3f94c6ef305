// The fake clock's zone rules in the browser: its own zone database, through Intl.
#include "platform/headless/ZoneRules.h"

#include "platform/web/Bridge.h"

namespace {
constexpr int64_t kMicrosPerMinute = 60'000'000;

int64_t floorToMinute(int64_t micros) {
    int64_t q = micros / kMicrosPerMinute;
    if (micros % kMicrosPerMinute < 0) --q;
    return q * kMicrosPerMinute;
}
}  // namespace

bool ZoneRules::known(const std::string& ianaName) { return hamsterZoneKnown(ianaName.c_str()) != 0; }

std::optional<ZoneRules::Period> ZoneRules::periodAt(const std::string& ianaName, int64_t utcMicros,
                                                     std::string* problem) {
    if (!known(ianaName)) {
        if (problem) *problem = "the browser does not know the zone";
        return std::nullopt;
    }
    // Intl tells an offset, not where its period ends; zones change their offset only on whole
    // minutes, so the minute around the instant is one period.
    const int64_t begin = floorToMinute(utcMicros);
    const int offset = hamsterZoneOffsetAt(ianaName.c_str(), double(begin / 1000));
    return Period{begin, begin + kMicrosPerMinute, offset};
}
