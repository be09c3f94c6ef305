#pragma once
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "NoticeStore.h"

struct sqlite3;
struct sqlite3_stmt;

// The embedded store: one SQLite file in WAL mode, one connection behind a lock (a single
// writer), every statement prepared with bound parameters. A committed write survives a killed
// server; synchronous=NORMAL keeps WAL commits off fsync, so only a power cut can lose the last ones.
class SqliteStore : public NoticeStore {
public:
    // Throws std::runtime_error when the file cannot be opened or set up.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;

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
    class Statement;
    // A transfer waiting to be written; codes made together share one transaction (a group
    // commit), and each call returns only once its own code is committed.
    struct PendingTransfer {
        const std::string& codeHash;
        const TransferRecord& record;
        const std::string& userId;
        int64_t now, expires;
        bool done = false, inserted = false;
        std::exception_ptr error;
    };
    void exec(const char* sql);
    void commitTransfers(const std::vector<PendingTransfer*>& batch);
    std::mutex lock;
    sqlite3* db = nullptr;
    std::mutex queueLock;
    std::condition_variable committed;
    std::vector<PendingTransfer*> queue;
    bool committing = false;
};
