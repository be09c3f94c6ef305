/*
 * Keeps notices, the ad-type text, transfer codes, failed attempts and house ads in one SQLite
 * database. The constructor opens the file and creates missing tables; after that the methods
 * share one connection, and whoever uses it holds `lock` until its results are copied out. Each
 * query lives in a Statement that is prepared, bound, stepped and finalised within one call.
 * Adding a transfer goes another way: callers queue under `queueLock`, and one of them writes the
 * whole queue in a single transaction while the rest wait. SQLite errors surface as
 * std::runtime_error.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <stdexcept>

// A prepared statement with bound parameters, reset and finalised with its scope.
class SqliteStore::Statement {
public:
    // A failed prepare leaves `stmt` null, so nothing is lost when this throws and the destructor
    // does not run.
    Statement(sqlite3* db, const char* sql) : db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
    // Methods declare their Statement after the lock guard, so it is finalised while the lock is
    // still held.
    ~Statement() { sqlite3_finalize(stmt); }
    // A copy would finalise the same sqlite3_stmt a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter numbers start at 1. SQLITE_TRANSIENT makes SQLite take its own copy, so the string
    // need not outlive the call.
    Statement& bind(int i, const std::string& text) {
        sqlite3_bind_text(stmt, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, int64_t value) {
        sqlite3_bind_int64(stmt, i, value);
        return *this;
    }
    // Kept apart from bind because both take a std::string: this one stores the value as a BLOB
    // instead of TEXT.
    Statement& bindBlob(int i, const std::string& bytes) {
        sqlite3_bind_blob(stmt, i, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while there is a row; throws on an error.
    bool step() {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
    // Columns count from 0, unlike parameters. The length is asked for after the text, since
    // fetching the text may convert the value, and passing it keeps any zero bytes inside. NULL
    // becomes an empty string.
    std::string text(int col) {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return p ? std::string(p, size_t(sqlite3_column_bytes(stmt, col))) : std::string();
    }
    // SQLite returns a null pointer for a zero-length blob too, so NULL and empty both come back
    // as an empty string.
    std::string blob(int col) {
        auto p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        return p ? std::string(p, size_t(sqlite3_column_bytes(stmt, col))) : std::string();
    }
    int64_t integer(int col) { return sqlite3_column_int64(stmt, col); }
    // Ready to run again with new bindings.
    void reset() {
        // Resetting alone would leave the old values bound for the next run.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    // The count belongs to the connection, not to this statement: read it right after step(), with
    // the lock still held, before another write replaces it.
    int changes() { return sqlite3_changes(db); }

private:
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
};

SqliteStore::SqliteStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It carries the message, so
        // that is copied before the handle is closed.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    // Admin commands write from another process while the server runs.
    sqlite3_busy_timeout(db, 5000);
    // The destructor does not run for a constructor that throws, so the connection has to be
    // closed here.
    try {
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        // `position` grows with each new notice and gives the list its order.
        exec("CREATE TABLE IF NOT EXISTS notices (position INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
             " text TEXT NOT NULL, link_url TEXT NOT NULL, image_url TEXT NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS config (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS transfers (code_hash TEXT PRIMARY KEY, name TEXT NOT NULL,"
             " date_text TEXT NOT NULL, user_id TEXT NOT NULL, created INTEGER NOT NULL, expires INTEGER NOT NULL,"
             " used INTEGER NOT NULL DEFAULT 0)");
        exec("CREATE TABLE IF NOT EXISTS failures (address TEXT NOT NULL, at INTEGER NOT NULL)");
        // Matches the query in failuresSince: equal address first, then a range of times.
        exec("CREATE INDEX IF NOT EXISTS failures_by_address ON failures (address, at)");
        exec("CREATE TABLE IF NOT EXISTS house_ads (id INTEGER PRIMARY KEY AUTOINCREMENT, slot TEXT NOT NULL,"
             " link_url TEXT NOT NULL, content_type TEXT NOT NULL, image BLOB NOT NULL)");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
}

SqliteStore::~SqliteStore() { sqlite3_close(db); }

// Takes no lock itself: the constructor calls it before anyone else has the object, and
// commitTransfers calls it with `lock` held.
void SqliteStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message);
    }
}

std::vector<Notice> SqliteStore::notices() {
    std::lock_guard<std::mutex> guard(lock);
    Statement s(db, "SELECT id, text, link_url, image_url FROM notices ORDER BY position");
    std::vector<Notice> out;
    while (s.step()) out.push_back(Notice{s.text(0), s.text(1), s.text(2), s.text(3)});
    return out;
}

void SqliteStore::putNotice(const Notice& n) {
    std::lock_guard<std::mutex> guard(lock);
    // Updating in place, not deleting and inserting, lets a changed notice keep its position in
    // the list.
    Statement s(db, "INSERT INTO notices (id, text, link_url, image_url) VALUES (?1, ?2, ?3, ?4)"
                    " ON CONFLICT (id) DO UPDATE SET text = ?2, link_url = ?3, image_url = ?4");
    s.bind(1, n.id).bind(2, n.text).bind(3, n.linkUrl).bind(4, n.imageUrl).step();
}

bool SqliteStore::removeNotice(const std::string& id) {
    std::lock_guard<std::mutex> guard(lock);
    Statement s(db, "DELETE FROM notices WHERE id = ?1");
    s.bind(1, id).step();
    return s.changes() > 0;
}

std::optional<std::string> SqliteStore::adType() {
    std::lock_guard<std::mutex> guard(lock);
    Statement s(db, "SELECT value FROM config WHERE key = 'adtype'");
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

void SqliteStore::setAdType(const std::string& json) {
    std::lock_guard<std::mutex> guard(lock);
    Statement s(db, "INSERT INTO config (key, value) VALUES ('adtype', ?1) ON CONFLICT (key) DO UPDATE SET value = ?1");
    s.bind(1, json).step();
}

// Returns false when the code hash is already stored, and throws if the batch failed. For example,
// while A commits, B and C queue up; when A finishes, one of them writes both rows and the other
// finds itself done.
bool SqliteStore::addTransfer(const std::string& codeHash, const TransferRecord& r, const std::string& userId,
                              int64_t now, int64_t expires) {
    // Holds references to the arguments and sits on this caller's stack, while other threads reach
    // it through the queue. That works because the call does not return before `done` is set.
    PendingTransfer mine{codeHash, r, userId, now, expires, false, false, nullptr};
    std::unique_lock<std::mutex> q(queueLock);
    queue.push_back(&mine);
    // The first caller to find no commit under way writes everything queued so far, its own
    // included; the others wait for it, or take the next turn if theirs came too late.
    while (!mine.done) {
        if (committing) {
            committed.wait(q);
            continue;
        }
        committing = true;
        std::vector<PendingTransfer*> batch;
        // Leaves the queue empty, so transfers arriving during the write form the next batch.
        batch.swap(queue);
        // Released during the write so that other callers can join the queue meanwhile.
        q.unlock();
        commitTransfers(batch);
        q.lock();
        for (PendingTransfer* p : batch) p->done = true;
        committing = false;
        committed.notify_all();
    }
    if (mine.error) std::rethrow_exception(mine.error);
    return mine.inserted;
}

void SqliteStore::commitTransfers(const std::vector<PendingTransfer*>& batch) {
    std::lock_guard<std::mutex> guard(lock);
    try {
        // Takes the write lock at the start, so waiting for another process happens here and not
        // halfway through the batch.
        exec("BEGIN IMMEDIATE");
        try {
            Statement s(db, "INSERT INTO transfers (code_hash, name, date_text, user_id, created, expires)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (code_hash) DO NOTHING");
            for (PendingTransfer* p : batch) {
                s.bind(1, p->codeHash).bind(2, p->record.name).bind(3, p->record.dateText).bind(4, p->userId);
                s.bind(5, p->now).bind(6, p->expires).step();
                // A duplicate hash changes no row and marks only its own caller; the rest of the
                // batch still commits.
                p->inserted = s.changes() > 0;
                s.reset();
            }
            exec("COMMIT");
        } catch (...) {
            // The insert statement is already finalised by this point. The rollback's own result
            // is ignored so that the first error is the one passed on.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (...) {
        // Nothing of the batch was written: every caller in it hears of the failure.
        for (PendingTransfer* p : batch) p->inserted = false, p->error = std::current_exception();
    }
}

// Unknown, used and expired codes all give nullopt. The expiry second itself is too late: a code
// expiring at 1000 can be redeemed at 999 but not at 1000.
std::optional<TransferRecord> SqliteStore::redeemTransfer(const std::string& codeHash, int64_t now) {
    std::lock_guard<std::mutex> guard(lock);
    // One statement, so that two redemptions of one code can never both succeed.
    Statement s(db, "UPDATE transfers SET used = 1 WHERE code_hash = ?1 AND used = 0 AND expires > ?2"
                    " RETURNING name, date_text");
    s.bind(1, codeHash).bind(2, now);
    if (!s.step()) return std::nullopt;
    TransferRecord r{s.text(0), s.text(1)};
    // Stepping to the end completes the update, so an error in finishing it throws before the
    // record is handed out.
    while (s.step()) {
    }
    return r;
}

void SqliteStore::addFailure(const std::string& address, int64_t now) {
    std::lock_guard<std::mutex> guard(lock);
    Statement(db, "INSERT INTO failures (address, at) VALUES (?1, ?2)").bind(1, address).bind(2, now).step();
    // Entries older than a day count for nothing; dropping them now and then keeps the table small.
    if (now % 64 == 0) Statement(db, "DELETE FROM failures WHERE at < ?1").bind(1, now - 86400).step();
}

// The lower bound is inclusive: a failure recorded exactly at `since` counts.
int SqliteStore::failuresSince(const std::string& address, int64_t since) {
    std::lock_guard<std::mutex> guard(lock);
    Statement s(db, "SELECT COUNT(*) FROM failures WHERE address = ?1 AND at >= ?2");
    s.bind(1, address).bind(2, since);
    return s.step() ? int(s.integer(0)) : 0;
}

// The id comes from the database; the one in `ad` is not used.
int64_t SqliteStore::addHouseAd(const HouseAd& ad) {
    std::lock_guard<std::mutex> guard(lock);
    Statement s(db, "INSERT INTO house_ads (slot, link_url, content_type, image) VALUES (?1, ?2, ?3, ?4) RETURNING id");
    s.bind(1, ad.slot).bind(2, ad.linkUrl).bind(3, ad.contentType).bindBlob(4, ad.image);
    int64_t id = s.step() ? s.integer(0) : 0;
    while (s.step()) {
    }
    return id;
}

// Leaves `image` empty so that listing a slot does not load the pictures; houseAd reads one with
// its bytes.
std::vector<HouseAd> SqliteStore::houseAds(const std::string& slot) {
    std::lock_guard<std::mutex> guard(lock);
    Statement s(db, "SELECT id, slot, link_url, content_type FROM house_ads WHERE slot = ?1 ORDER BY id");
    s.bind(1, slot);
    std::vector<HouseAd> out;
    while (s.step()) out.push_back(HouseAd{s.integer(0), s.text(1), s.text(2), s.text(3), {}});
    return out;
}

std::optional<HouseAd> SqliteStore::houseAd(int64_t id) {
    std::lock_guard<std::mutex> guard(lock);
    Statement s(db, "SELECT id, slot, link_url, content_type, image FROM house_ads WHERE id = ?1");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return HouseAd{s.integer(0), s.text(1), s.text(2), s.text(3), s.blob(4)};
}
