#include "platform/desktop/SqliteSettings.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/Debug.h"

namespace {
constexpr int kBusyTimeoutMs = 2000;
constexpr int kKindInt = 0;
constexpr int kKindText = 1;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Our SQL is fixed, so a plain SQL error at open means the file holds something else.
bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT;
}

std::string describe(sqlite3* db, int code) {
    return std::string(sqlite3_errmsg(db)) + " (code " + std::to_string(code) + ")";
}

StmtHandle prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return StmtHandle(raw);
}

std::string columnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    if (text == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

int loadRows(sqlite3* db, const std::string& path, std::map<std::string, SavedSettings::Value, std::less<>>& out) {
    int rc = SQLITE_OK;
    StmtHandle select = prepare(db, "SELECT key, kind, ivalue, svalue FROM settings", rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        if (sqlite3_column_type(row, 0) == SQLITE_NULL) continue;
        std::string key = columnText(row, 0);
        int kind = sqlite3_column_int(row, 1);
        if (kind == kKindInt && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
            sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
                out.emplace(std::move(key), static_cast<int32_t>(value));
                continue;
            }
        } else if (kind == kKindText && sqlite3_column_type(row, 3) != SQLITE_NULL) {
            out.emplace(std::move(key), columnText(row, 3));
            continue;
        }
        // One odd row is not worth losing the others for; it reads as absent until rewritten.
        Debug::logError("settings: ignoring unreadable row for key \"" + key + "\" in " + path);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

StmtHandle prepareUpsert(sqlite3* db, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db,
                            "INSERT INTO settings(key, kind, ivalue, svalue) VALUES(?1, ?2, ?3, ?4) "
                            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue, "
                            "svalue = excluded.svalue",
                            -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return StmtHandle(raw);
}

std::string utcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%S", &utc);
    return buffer;
}

// SQLite keeps a database's recent changes beside it; they must travel with it.
constexpr const char* kSidecars[] = {"-wal", "-journal", "-shm"};

bool anyExists(const std::string& base) {
    std::error_code ec;
    if (std::filesystem::exists(base, ec)) return true;
    for (const char* suffix : kSidecars) {
        if (std::filesystem::exists(base + suffix, ec)) return true;
    }
    return false;
}
}  // namespace

SqliteSettings::SqliteSettings(std::string path, sqlite3* db) : path(std::move(path)), db(db) {}

SqliteSettings::~SqliteSettings() {
    sqlite3_finalize(upsert);
    sqlite3_close_v2(db);
}

std::string SqliteSettings::defaultPathIn(const std::string& dir) { return dir + "/settings.sqlite3"; }

std::unique_ptr<SqliteSettings> SqliteSettings::open(const std::string& path) {
    Attempt first = tryOpen(path);
    if (first.store) {
        Debug::log("settings: opened " + path + " (" + std::to_string(first.store->values.size()) + " keys)");
        return std::move(first.store);
    }
    if (first.failure != Failure::Damaged) {
        Debug::logError("settings: cannot open " + path + ": " + first.message);
        return nullptr;
    }
    std::optional<std::string> moved = moveAside(path);
    if (!moved) {
        Debug::logError("settings: " + path + " is damaged (" + first.message +
                        ") and could not be moved aside, so it is left as it is");
        return nullptr;
    }
    Debug::logError("settings: " + path + " is damaged (" + first.message + "); moved it to " + *moved +
                    " and started a fresh store");
    Attempt fresh = tryOpen(path);
    if (!fresh.store) {
        Debug::logError("settings: cannot create a fresh store at " + path + ": " + fresh.message);
        return nullptr;
    }
    return std::move(fresh.store);
}

SqliteSettings::Attempt SqliteSettings::tryOpen(const std::string& path) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        return {nullptr, Failure::Unavailable, db ? describe(db.get(), rc) : "out of memory"};
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Closing would fold a pending log into the file; a damaged file must stay as it was found.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);

    auto failed = [&](const std::string& what, int code) -> Attempt {
        return {nullptr, isDamage(code) ? Failure::Damaged : Failure::Unavailable,
                what + ": " + describe(db.get(), code)};
    };

    // Everything up to the journal mode only reads, so a damaged file is left as it was found.
    StmtHandle check = prepare(db.get(), "PRAGMA quick_check(1)", rc);
    if (rc != SQLITE_OK) return failed("check", rc);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return failed("check", rc);
    std::string verdict = columnText(check.get(), 0);
    if (verdict != "ok") return {nullptr, Failure::Damaged, "check: " + verdict};
    check.reset();

    StmtHandle lookup =
        prepare(db.get(), "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", rc);
    if (rc != SQLITE_OK) return failed("schema", rc);
    rc = sqlite3_step(lookup.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed("schema", rc);
    const bool hasTable = rc == SQLITE_ROW;
    lookup.reset();

    std::map<std::string, Value, std::less<>> loaded;
    StmtHandle upsert;
    if (hasTable) {
        rc = loadRows(db.get(), path, loaded);
        if (rc != SQLITE_OK) return failed("read", rc);
        upsert = prepareUpsert(db.get(), rc);
        if (rc != SQLITE_OK) return failed("schema", rc);
    }

    StmtHandle journal = prepare(db.get(), "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) return failed("journal mode", rc);
    rc = sqlite3_step(journal.get());
    if (rc != SQLITE_ROW) return failed("journal mode", rc);
    std::string mode = columnText(journal.get(), 0);
    journal.reset();
    if (mode != "wal") Debug::log("settings: " + path + " runs in journal mode " + mode + ", not wal");

    rc = sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed("synchronous", rc);
    if (!hasTable) {
        rc = sqlite3_exec(db.get(),
                          "CREATE TABLE settings("
                          "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed("schema", rc);
        upsert = prepareUpsert(db.get(), rc);
        if (rc != SQLITE_OK) return failed("schema", rc);
    }

    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    std::unique_ptr<SqliteSettings> store(new SqliteSettings(path, db.release()));
    store->upsert = upsert.release();
    store->values = std::move(loaded);
    return {std::move(store), Failure::None, {}};
}

std::optional<std::string> SqliteSettings::moveAside(const std::string& path) {
    std::string base = path + ".damaged-" + utcStamp();
    std::string target = base;
    for (int n = 1; anyExists(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) {
        Debug::logError("settings: cannot move " + path + " to " + target + ": " + ec.message());
        return std::nullopt;
    }
    for (const char* suffix : kSidecars) {
        std::string from = path + suffix;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, target + suffix, ec);
        // A stale log left at the path would be replayed into the fresh store.
        if (ec) {
            Debug::logError("settings: cannot move " + from + " to " + target + suffix + ": " + ec.message());
            return std::nullopt;
        }
    }
    return target;
}

int32_t SqliteSettings::getInt(const std::string& key, int32_t defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const int32_t* value = std::get_if<int32_t>(&it->second);
    return value ? *value : defaultValue;
}

std::string SqliteSettings::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void SqliteSettings::setInt(const std::string& key, int32_t value) {
    auto it = values.find(key);
    if (it != values.end()) {
        const int32_t* old = std::get_if<int32_t>(&it->second);
        if (old && *old == value) return;
    }
    write(key, value);
}

void SqliteSettings::setString(const std::string& key, const std::string& value) {
    auto it = values.find(key);
    if (it != values.end()) {
        const std::string* old = std::get_if<std::string>(&it->second);
        if (old && *old == value) return;
    }
    write(key, value);
}

void SqliteSettings::write(const std::string& key, Value value) {
    sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const int32_t* number = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert, 2, kKindInt);
        sqlite3_bind_int(upsert, 3, *number);
        sqlite3_bind_null(upsert, 4);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_int(upsert, 2, kKindText);
        sqlite3_bind_null(upsert, 3);
        sqlite3_bind_text64(upsert, 4, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    int rc = sqlite3_step(upsert);
    if (rc != SQLITE_DONE) {
        // The game goes on with the value in memory; the next change of the key tries again.
        Debug::logError("settings: cannot store \"" + key + "\" in " + path + ": " + describe(db, rc));
    }
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    values.insert_or_assign(key, std::move(value));
}

void SqliteSettings::save() {
    // With synchronous=NORMAL a commit reaches the OS but not the disk; a full checkpoint
    // syncs the log, copies it into the file and syncs the file.
    int rc = SQLITE_OK;
    StmtHandle checkpoint = prepare(db, "PRAGMA wal_checkpoint(FULL)", rc);
    if (rc == SQLITE_OK) rc = sqlite3_step(checkpoint.get());
    if (rc != SQLITE_ROW) {
        Debug::logError("settings: cannot save " + path + ": " + describe(db, rc));
        return;
    }
    if (sqlite3_column_int(checkpoint.get(), 0) != 0) {
        Debug::logError("settings: save of " + path + " incomplete: another connection holds the store");
    }
}

std::vector<SavedSettings::Entry> SqliteSettings::entries() const {
    std::vector<Entry> result;
    result.reserve(values.size());
    for (const auto& [key, value] : values) result.push_back({key, value});
    return result;
}
