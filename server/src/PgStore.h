#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "NoticeStore.h"

#include <pqxx/connection>

// The shared store for several server processes: PostgreSQL through libpqxx. Codes, notices and
// the rate-limit counters live in the database, so every process sees the same. Each call takes
// a connection from a small pool; every statement is parameterised.
class PgStore : public NoticeStore {
public:
    // Throws when the database cannot be reached or set up.
    explicit PgStore(const std::string& uri, int poolSize = 4);
    ~PgStore() override;

    std::vector<Notice> notices() override;
    void putNotice(const Notice& notice) override;
    bool removeNotice(const std::string& id) override;
    std::optional<std::string> adType() override;
    void setAdType(const std::string& json) override;
    bool addTransfer(const std::string& codeHash, const TransferRecord& record, const std::string& userId,
                     int64_t now, int64_t expires) override;
    std::optional<TransferRecord> redeemTransfer(const std::string& codeHash, int64_t now) override;
    void addFailure(const std::string& address, int64_t now) override;
    int failuresSince(const std::string& address, int64_t since) override;
    int64_t addHouseAd(const HouseAd& ad) override;
    std::vector<HouseAd> houseAds(const std::string& slot) override;
    std::optional<HouseAd> houseAd(int64_t id) override;

private:
    class Lease;
    std::unique_ptr<pqxx::connection> take();
    void give(std::unique_ptr<pqxx::connection> c);
    std::string uri;
    std::mutex lock;
    std::vector<std::unique_ptr<pqxx::connection>> idle;
};
