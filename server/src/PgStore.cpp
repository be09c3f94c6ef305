/*
 * Keeps the store's data in PostgreSQL. The constructor creates the tables on its first connection
 * before filling the idle pool; after that each store method borrows a connection through a Lease,
 * runs its SQL and returns the connection as the Lease goes out of scope. Writes run in a
 * pqxx::work and take effect only at commit(), so an exception before it leaves nothing behind;
 * reads use a nontransaction, which needs no commit. Threads share the idle vector, guarded by
 * lock.
 */
#include "PgStore.h"

#include <pqxx/pqxx>

// A pooled connection for the length of one call; a broken one is dropped, not returned.
class PgStore::Lease {
public:
    explicit Lease(PgStore& store) : store(store), c(store.take()) {}
    // The methods declare their transaction after the Lease, so it is destroyed first and the
    // connection goes back with no transaction open.
    ~Lease() {
        if (c && c->is_open()) store.give(std::move(c));
    }
    pqxx::connection& operator*() { return *c; }

private:
    PgStore& store;
    std::unique_ptr<pqxx::connection> c;
};

PgStore::PgStore(const std::string& u, int poolSize) : uri(u) {
    auto first = std::make_unique<pqxx::connection>(uri);
    {
        pqxx::work w(*first);
        // Two processes may start together: the schema is made under an advisory lock.
        w.exec("SELECT pg_advisory_xact_lock(727001)");
        // The BIGSERIAL position gives the list its order; UNIQUE on id is what putNotice's ON
        // CONFLICT relies on.
        w.exec("CREATE TABLE IF NOT EXISTS notices (position BIGSERIAL PRIMARY KEY, id TEXT NOT NULL UNIQUE,"
               " text TEXT NOT NULL, link_url TEXT NOT NULL, image_url TEXT NOT NULL)");
        w.exec("CREATE TABLE IF NOT EXISTS config (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        w.exec("CREATE TABLE IF NOT EXISTS transfers (code_hash TEXT PRIMARY KEY, name TEXT NOT NULL,"
               " date_text TEXT NOT NULL, user_id TEXT NOT NULL, created BIGINT NOT NULL, expires BIGINT NOT NULL,"
               " used BOOLEAN NOT NULL DEFAULT FALSE)");
        w.exec("CREATE TABLE IF NOT EXISTS failures (address TEXT NOT NULL, at BIGINT NOT NULL)");
        w.exec("CREATE INDEX IF NOT EXISTS failures_by_address ON failures (address, at)");
        w.exec("CREATE TABLE IF NOT EXISTS house_ads (id BIGSERIAL PRIMARY KEY, slot TEXT NOT NULL,"
               " link_url TEXT NOT NULL, content_type TEXT NOT NULL, image BYTEA NOT NULL)");
        // Commit also releases the advisory lock; a second process then goes on and finds the
        // tables present.
        w.commit();
    }
    idle.push_back(std::move(first));
    // Starts at 1 as the first connection is already in: a poolSize of 4 opens three more.
    for (int i = 1; i < poolSize; ++i) idle.push_back(std::make_unique<pqxx::connection>(uri));
}

PgStore::~PgStore() = default;

// Does not wait for a connection to come back: with the pool empty it opens a new one, outside the
// lock so that a slow connect does not hold up other threads.
std::unique_ptr<pqxx::connection> PgStore::take() {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!idle.empty()) {
            auto c = std::move(idle.back());
            idle.pop_back();
            return c;
        }
    }
    return std::make_unique<pqxx::connection>(uri);
}

void PgStore::give(std::unique_ptr<pqxx::connection> c) {
    std::lock_guard<std::mutex> guard(lock);
    // Extra connections from a busy spell are kept up to 16; beyond that the connection closes as
    // c is destroyed.
    if (idle.size() < 16) idle.push_back(std::move(c));
}

std::vector<Notice> PgStore::notices() {
    Lease c(*this);
    pqxx::nontransaction w(*c);
    std::vector<Notice> out;
    for (const auto& row : w.exec("SELECT id, text, link_url, image_url FROM notices ORDER BY position"))
        out.push_back(Notice{row[0].c_str(), row[1].c_str(), row[2].c_str(), row[3].c_str()});
    return out;
}

void PgStore::putNotice(const Notice& n) {
    Lease c(*this);
    pqxx::work w(*c);
    // A replaced notice keeps its position, so editing one does not move it in the list.
    w.exec_params("INSERT INTO notices (id, text, link_url, image_url) VALUES ($1, $2, $3, $4)"
                  " ON CONFLICT (id) DO UPDATE SET text = $2, link_url = $3, image_url = $4",
                  n.id, n.text, n.linkUrl, n.imageUrl);
    w.commit();
}

bool PgStore::removeNotice(const std::string& id) {
    Lease c(*this);
    pqxx::work w(*c);
    auto r = w.exec_params("DELETE FROM notices WHERE id = $1", id);
    w.commit();
    return r.affected_rows() > 0;
}

std::optional<std::string> PgStore::adType() {
    Lease c(*this);
    pqxx::nontransaction w(*c);
    auto r = w.exec("SELECT value FROM config WHERE key = 'adtype'");
    if (r.empty()) return std::nullopt;
    return std::string(r[0][0].c_str());
}

void PgStore::setAdType(const std::string& json) {
    Lease c(*this);
    pqxx::work w(*c);
    w.exec_params("INSERT INTO config (key, value) VALUES ('adtype', $1) ON CONFLICT (key) DO UPDATE SET value = $1",
                  json);
    w.commit();
}

bool PgStore::addTransfer(const std::string& codeHash, const TransferRecord& r, const std::string& userId,
                          int64_t now, int64_t expires) {
    Lease c(*this);
    pqxx::work w(*c);
    // A used or expired row still holds its hash, so such a hash also inserts nothing and gives
    // false.
    auto res = w.exec_params("INSERT INTO transfers (code_hash, name, date_text, user_id, created, expires)"
                             " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (code_hash) DO NOTHING",
                             codeHash, r.name, r.dateText, userId, now, expires);
    w.commit();
    return res.affected_rows() > 0;
}

std::optional<TransferRecord> PgStore::redeemTransfer(const std::string& codeHash, int64_t now) {
    Lease c(*this);
    pqxx::work w(*c);
    // Test and mark are one UPDATE: of two calls racing for a code, the second waits on the row,
    // finds it used and gets nothing. At now == expires the code has already expired.
    auto r = w.exec_params("UPDATE transfers SET used = TRUE WHERE code_hash = $1 AND NOT used AND expires > $2"
                           " RETURNING name, date_text",
                           codeHash, now);
    w.commit();
    if (r.empty()) return std::nullopt;
    return TransferRecord{r[0][0].c_str(), r[0][1].c_str()};
}

void PgStore::addFailure(const std::string& address, int64_t now) {
    Lease c(*this);
    pqxx::work w(*c);
    w.exec_params("INSERT INTO failures (address, at) VALUES ($1, $2)", address, now);
    // Clears failures over a day old, of any address, only in seconds divisible by 64, to spare
    // other calls the delete. Windows longer than a day can therefore be undercounted by
    // failuresSince.
    if (now % 64 == 0) w.exec_params("DELETE FROM failures WHERE at < $1", now - 86400);
    w.commit();
}

int PgStore::failuresSince(const std::string& address, int64_t since) {
    Lease c(*this);
    pqxx::nontransaction w(*c);
    auto r = w.exec_params("SELECT COUNT(*) FROM failures WHERE address = $1 AND at >= $2", address, since);
    return r[0][0].as<int>();
}

int64_t PgStore::addHouseAd(const HouseAd& ad) {
    Lease c(*this);
    pqxx::work w(*c);
    // Sent as binary, since image bytes may include zeros that a text parameter cannot carry.
    pqxx::binarystring image(ad.image);
    auto r = w.exec_params("INSERT INTO house_ads (slot, link_url, content_type, image) VALUES ($1, $2, $3, $4)"
                           " RETURNING id",
                           ad.slot, ad.linkUrl, ad.contentType, image);
    w.commit();
    return r[0][0].as<int64_t>();
}

std::vector<HouseAd> PgStore::houseAds(const std::string& slot) {
    Lease c(*this);
    pqxx::nontransaction w(*c);
    std::vector<HouseAd> out;
    for (const auto& row :
         w.exec_params("SELECT id, slot, link_url, content_type FROM house_ads WHERE slot = $1 ORDER BY id", slot))
        out.push_back(HouseAd{row[0].as<int64_t>(), row[1].c_str(), row[2].c_str(), row[3].c_str(), {}});
    return out;
}

std::optional<HouseAd> PgStore::houseAd(int64_t id) {
    Lease c(*this);
    pqxx::nontransaction w(*c);
    auto r = w.exec_params("SELECT id, slot, link_url, content_type, image FROM house_ads WHERE id = $1", id);
    if (r.empty()) return std::nullopt;
    // Turns the BYTEA column back into raw bytes; c_str() would give its escaped text.
    pqxx::binarystring image(r[0][4]);
    return HouseAd{r[0][0].as<int64_t>(), r[0][1].c_str(), r[0][2].c_str(), r[0][3].c_str(), image.str()};
}
