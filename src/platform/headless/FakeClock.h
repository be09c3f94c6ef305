#pragma once
#include <optional>
#include <string>

#include "platform/DeviceClock.h"

// The driver's clock: it moves only when told to, and its zone is any IANA zone, so
// scenarios can cross midnight, a DST change or a trip abroad at will.
class FakeClock : public DeviceClock {
public:
    // An unknown zone is logged and UTC is used instead.
    FakeClock(int64_t startUtcMicros, std::string zone);

    int64_t nowUtcMicros() const override;
    int32_t utcOffsetSecondsAt(int64_t utcMicros) const override;

    // False, keeping the present zone, when the name is not in the zone database.
    bool setZone(const std::string& ianaName);
    std::string zone() const;
    void advanceMicros(int64_t micros);
    void setNowUtcMicros(int64_t utcMicros);

    // The instants the game's dates can hold: 0001-01-01T00:00:00Z up to the last microsecond of
    // 9999. The driver refuses to set its clock outside them.
    static constexpr int64_t kEarliestMicros = -62'135'596'800'000'000;
    static constexpr int64_t kLatestMicros = 253'402'300'799'999'999;
    static bool inDateRange(int64_t utcMicros) { return utcMicros >= kEarliestMicros && utcMicros <= kLatestMicros; }
    // True when the zone database knows the name (nothing is logged when it does not).
    static bool knownZone(const std::string& ianaName);

    // "2024-01-01T00:00:00Z", "2024-03-10T01:30:00.25-05:00": microseconds since the Unix epoch.
    static std::optional<int64_t> parseIso8601(const std::string& text);
    // "2024-01-01T00:00:00.000Z".
    static std::string formatIsoUtcMillis(int64_t utcMicros);

private:
    int64_t nowMicros;
    std::string zoneName = "UTC";
    // The rule period around the last instant asked about; the game asks every frame.
    mutable bool cacheValid = false;
    mutable int64_t cacheBeginMicros = 0;
    mutable int64_t cacheEndMicros = 0;
    mutable int32_t cacheOffset = 0;
};
