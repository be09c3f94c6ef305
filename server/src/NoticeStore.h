#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Notice {
    std::string id;
    std::string text;
    std::string linkUrl;
    std::string imageUrl;
};

struct TransferRecord {
    std::string name;
    std::string dateText;
};

struct HouseAd {
    int64_t id = 0;
    std::string slot;        // "banner", "interstitial" or "dialog"
    std::string linkUrl;
    std::string contentType;
    std::string image;       // the picture's bytes
};

// Everything the server keeps. Times are seconds since the Unix epoch. Every implementation is
// safe to call from several threads; every write is committed before the call returns.
class NoticeStore {
public:
    virtual ~NoticeStore() = default;

    virtual std::vector<Notice> notices() = 0;
    // Adds the notice at the end of the list, or replaces the text and links of the same id.
    virtual void putNotice(const Notice& notice) = 0;
    virtual bool removeNotice(const std::string& id) = 0;

    // The ad-type configuration as a JSON object text, or nullopt when none is set.
    virtual std::optional<std::string> adType() = 0;
    virtual void setAdType(const std::string& json) = 0;

    // Stores a transfer under the hash of its code; false if the hash is taken.
    virtual bool addTransfer(const std::string& codeHash, const TransferRecord& record, const std::string& userId,
                             int64_t now, int64_t expires) = 0;
    // Takes the transfer stored under the hash if it is unused and not expired, marking it used.
    virtual std::optional<TransferRecord> redeemTransfer(const std::string& codeHash, int64_t now) = 0;

    // Failed redemptions per client address, for the rate limit; old entries are dropped.
    virtual void addFailure(const std::string& address, int64_t now) = 0;
    virtual int failuresSince(const std::string& address, int64_t since) = 0;

    virtual int64_t addHouseAd(const HouseAd& ad) = 0;
    virtual std::vector<HouseAd> houseAds(const std::string& slot) = 0;   // without the image bytes
    virtual std::optional<HouseAd> houseAd(int64_t id) = 0;
};
