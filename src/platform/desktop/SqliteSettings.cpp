/*
 * Keeps key/value settings in memory and mirrors them to a SQLite table. Opening checks the file
 * through a read-only connection first and then through a writing one that loads the rows; a
 * damaged file is salvaged, moved aside and replaced by a fresh store. After that, getters read
 * the map alone, while a change updates the map, marks its key as unsaved and flushes the unsaved
 * keys in one transaction, at once or when the outermost batch ends. A failed flush leaves the
 * keys marked, so later flushes retry them. Notices wait in a queue until a listener is set.
 */
#include "platform/desktop/SqliteSettings.h"

#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <utility>

#include "engine/Debug.h"
#include "engine/TextClip.h"
#include "platform/desktop/SettingsSalvage.h"
#include "platform/desktop/SqliteHandles.h"

using namespace sqlite_handles;

namespace {
// How long a statement waits for a lock held by another connection before it fails as busy.
constexpr int kBusyTimeoutMs = 2000;
// The shortest time between two attempts to reopen a read-only store from ordinary writes; save()
// does not wait for it.
constexpr auto kReconnectInterval = std::chrono::seconds(5);

// Our SQL is fixed, so a plain SQL error at open means the file holds something else.
bool isDamage(int code) {
    // Extended result codes keep the primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) &
    // 0xff is 11, SQLITE_CORRUPT. Busy, I/O and permission errors are not damage, so they never
    // cause a file to be replaced.
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT;
}

// The message is that of the connection's latest call, so ask for it before running anything else
// on the same connection.
std::string describe(sqlite3* db, int code) {
    return std::string(sqlite3_errmsg(db)) + " (code " + std::to_string(code) + ")";
}

// The outcome of checkContents(). An rc of SQLITE_OK with hasTable false is a sound database that
// has no settings table yet, such as a new, empty one.
struct Check {
    int rc = SQLITE_OK;
    std::string what;      // the step that failed
    std::string verdict;   // the integrity check's own words, when it found damage
    bool hasTable = false;
};

// Inserts a key or overwrites its row, so writing the same key again after a failure does no harm.
// On an error rc is set and the handle holds null.
StmtHandle prepareUpsert(sqlite3* db, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db,
                            "INSERT INTO settings(key, kind, ivalue, svalue) VALUES(?1, ?2, ?3, ?4) "
                            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue, "
                            "svalue = excluded.svalue",
                            -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return StmtHandle(raw);
}

StmtHandle preparePersistent(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return StmtHandle(raw);
}

// Adds the readable rows to `out` and turns the normal end, SQLITE_DONE, into SQLITE_OK. On any
// other code `out` may already hold part of the rows.
int loadRows(sqlite3* db, const std::string& path, SettingsRows& out) {
    int rc = SQLITE_OK;
    StmtHandle select = prepare(db, "SELECT key, kind, ivalue, svalue FROM settings", rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        // A table made elsewhere may allow a null key; such a row has no name to be stored under.
        if (sqlite3_column_type(row, 0) == SQLITE_NULL) continue;
        std::string key = columnText(row, 0);
        SavedSettings::Value value;
        if (rowValue(column(row, 1), column(row, 2), column(row, 3), value)) {
            out.emplace(std::move(key), std::move(value));
            continue;
        }
        // One odd row is not worth losing the others for; it reads as absent until rewritten.
        Debug::logError("settings: ignoring unreadable row for key \"" + TextClip::clip(key) + "\" in " + path);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Only reads: an integrity check, the table and, when `rows` is given, every row.
Check checkContents(sqlite3* db, const std::string& path, SettingsRows* rows) {
    Check c;
    auto failed = [&](const char* what, int rc) {
        c.what = what;
        c.rc = rc;
        return c;
    };
    int rc = SQLITE_OK;
    // The argument 1 stops the check at the first problem, which is enough to reject the file.
    StmtHandle check = prepare(db, "PRAGMA quick_check(1)", rc);
    if (rc != SQLITE_OK) return failed("check", rc);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return failed("check", rc);
    std::string verdict = columnText(check.get(), 0);
    if (verdict != "ok") {
        c.verdict = verdict;
        return failed("check", SQLITE_CORRUPT);
    }
    check.reset();

    StmtHandle lookup = prepare(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", rc);
    if (rc != SQLITE_OK) return failed("schema", rc);
    rc = sqlite3_step(lookup.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed("schema", rc);
    c.hasTable = rc == SQLITE_ROW;
    lookup.reset();
    // A missing table is no failure: tryOpen() creates it, and openIntact() declines the file.
    if (!c.hasTable) return c;

    SettingsRows scratch;
    // Without a caller's map the rows are still read into a scratch one, because reading them all
    // can reveal damage.
    rc = loadRows(db, path, rows ? *rows : scratch);
    if (rc != SQLITE_OK) return failed("read", rc);
    // A table of that name with other columns is not ours.
    prepareUpsert(db, rc);
    // Preparing the upsert compiles it against the real columns without running it. A missing
    // column gives SQLITE_ERROR, which counts as damage.
    if (rc != SQLITE_OK) return failed("schema", rc);
    return c;
}

// Asks only: the journal mode as the file has it.
bool inWriteAheadLog(sqlite3* db) {
    // Any failure answers false, so openIntact() then leaves the file to open().
    int rc = SQLITE_OK;
    StmtHandle mode = prepare(db, "PRAGMA journal_mode", rc);
    return rc == SQLITE_OK && sqlite3_step(mode.get()) == SQLITE_ROW && columnText(mode.get(), 0) == "wal";
}

std::string checkMessage(sqlite3* db, const Check& c) {
    return c.what + ": " + (c.verdict.empty() ? describe(db, c.rc) : c.verdict);
}

// UTC keeps the names of moved files in order across zone and daylight saving changes. The text is
// 15 characters plus the terminator, well within the buffer.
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

// Sidecars count as well: a leftover "-wal" under a free main name would otherwise be overwritten
// by the rename, or be taken for the moved file's own log.
bool anyExists(const std::string& base) {
    std::error_code ec;
    if (std::filesystem::exists(base, ec)) return true;
    for (const char* suffix : kSidecars) {
        if (std::filesystem::exists(base + suffix, ec)) return true;
    }
    return false;
}
}  // namespace

// Takes ownership of the connection. The store can write only after prepareStatements() has
// succeeded.
SqliteSettings::SqliteSettings(std::string path, sqlite3* db) : path(std::move(path)), db(db) {}

SqliteSettings::~SqliteSettings() {
    // A last try for anything a failing store still holds; nobody is left to tell.
    listener = nullptr;
    // flush() refuses to write inside a batch, so one left open is ended here. The statements are
    // then finalized before the connection they belong to is closed.
    batchDepth = 0;
    flush();
    releaseStatements();
    sqlite3_close_v2(db);
}

void SqliteSettings::releaseStatements() {
    for (sqlite3_stmt** s : {&upsert, &begin, &commit}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

// Replaces the three statements together or not at all: the old ones are released only once all
// the new ones are prepared. reconnectIfReadOnly() relies on this to fall back to the old
// connection.
bool SqliteSettings::prepareStatements() {
    int rc = SQLITE_OK;
    StmtHandle u = prepareUpsert(db, rc);
    if (rc != SQLITE_OK) return false;
    // IMMEDIATE takes the write lock at the start, so a busy or read-only database fails here,
    // before any row is written.
    StmtHandle b = preparePersistent(db, "BEGIN IMMEDIATE", rc);
    if (rc != SQLITE_OK) return false;
    StmtHandle c = preparePersistent(db, "COMMIT", rc);
    if (rc != SQLITE_OK) return false;
    releaseStatements();
    upsert = u.release();
    begin = b.release();
    commit = c.release();
    return true;
}

std::string SqliteSettings::defaultPathIn(const std::string& dir) { return dir + "/settings.sqlite3"; }

std::unique_ptr<SqliteSettings> SqliteSettings::open(const std::string& path) {
    // Damage is looked for before a writing connection touches the file, since opening for writing
    // may already replay a journal into it.
    Attempt seen = inspect(path);
    if (seen.failure == Failure::Damaged) return replaceDamaged(path, seen.message);
    Attempt first = tryOpen(path);
    if (first.store) {
        Debug::log("settings: opened " + path + " (" + std::to_string(first.store->values.size()) + " keys)");
        // No listener can be set yet, so a notice raised here is queued until setNoticeListener().
        first.store->checkWritable();
        return std::move(first.store);
    }
    // Still possible after a clean inspect(), which also returns no failure when it could not open
    // the file or found it busy.
    if (first.failure == Failure::Damaged) return replaceDamaged(path, first.message);
    Debug::logError("settings: cannot open " + path + ": " + first.message);
    return nullptr;
}

std::unique_ptr<SqliteSettings> SqliteSettings::openIntact(const std::string& path) {
    std::error_code ec;
    // A rollback journal left beside it is replayed by the first reader: that is open()'s to do.
    if (!std::filesystem::exists(path, ec) || std::filesystem::exists(path + "-journal", ec)) return nullptr;
    if (inspect(path).failure != Failure::None) return nullptr;
    Attempt attempt = tryOpen(path, true);
    // SQLite may silently open a write-protected file for reading only, even when asked for read
    // and write, so success alone does not prove the store writable.
    if (!attempt.store || sqlite3_db_readonly(attempt.store->db, "main") != 0) return nullptr;
    Debug::log("settings: opened " + path + " (" + std::to_string(attempt.store->values.size()) + " keys)");
    return std::move(attempt.store);
}

SqliteSettings::Attempt SqliteSettings::inspect(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    // Through a connection that cannot write, so a damaged file is kept exactly as found.
    int rc = SQLITE_OK;
    DbHandle db = openReadOnly(path, rc);
    if (rc != SQLITE_OK) return {};   // the writer's open says why
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    Check c = checkContents(db.get(), path, nullptr);
    // Only damage is reported from here; a busy file, for example, is left for tryOpen() to judge.
    if (c.rc == SQLITE_OK || !isDamage(c.rc)) return {};
    return {nullptr, Failure::Damaged, checkMessage(db.get(), c)};
}

SqliteSettings::Attempt SqliteSettings::tryOpen(const std::string& path, bool onlyIfIntact) {
    sqlite3* raw = nullptr;
    // Without the create flag a file that vanished after the caller's check is not made anew.
    const int create = onlyIfIntact ? 0 : SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | create, nullptr);
    // A failed open usually still returns a connection that carries the message and must be
    // closed; it is null only when memory ran out.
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

    // Everything up to the journal mode only reads.
    Values loaded;
    Check c = checkContents(db.get(), path, &loaded);
    if (c.rc != SQLITE_OK) {
        return {nullptr, isDamage(c.rc) ? Failure::Damaged : Failure::Unavailable, checkMessage(db.get(), c)};
    }
    // The last point at which nothing has been written. Going on without the table or the
    // write-ahead log would change the file.
    if (onlyIfIntact && (!c.hasTable || !inWriteAheadLog(db.get()))) return {nullptr, Failure::Unavailable, "not kept yet"};

    StmtHandle journal = prepare(db.get(), "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) return failed("journal mode", rc);
    rc = sqlite3_step(journal.get());
    if (rc != SQLITE_ROW) return failed("journal mode", rc);
    std::string mode = columnText(journal.get(), 0);
    journal.reset();
    if (mode != "wal") Debug::log("settings: " + path + " runs in journal mode " + mode + ", not wal");

    // Unlike WAL mode, this setting belongs to the connection and is not kept in the file, so each
    // new connection sets it again.
    rc = sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed("synchronous", rc);
    if (!c.hasTable) {
        rc = sqlite3_exec(db.get(),
                          "CREATE TABLE settings("
                          "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed("schema", rc);
    }

    // The contents have passed, so closing may again fold the log into the file.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // The store owns the connection from here and `db` is null, so errors below must be described
    // through store->db and not through failed().
    std::unique_ptr<SqliteSettings> store(new SqliteSettings(path, db.release()));
    if (!store->prepareStatements()) {
        return {nullptr, Failure::Unavailable, "statements: " + describe(store->db, sqlite3_errcode(store->db))};
    }
    // Set directly and not through write(), since rows just read from the file are not unsaved.
    store->values = std::move(loaded);
    return {std::move(store), Failure::None, {}};
}

std::unique_ptr<SqliteSettings> SqliteSettings::replaceDamaged(const std::string& path, const std::string& why) {
    // Read before the move: the log files beside it belong to it until then.
    SettingsRows salvaged = SettingsSalvage::recover(path);
    std::optional<std::string> moved = moveAside(path);
    if (!moved) {
        Debug::logError("settings: " + path + " is damaged (" + why +
                        ") and could not be moved aside, so it is left as it is");
        return nullptr;
    }
    Debug::logError("settings: " + path + " is damaged (" + why + "); moved it to " + *moved +
                    " and started a fresh store with the " + std::to_string(salvaged.size()) +
                    " keys that could still be read");
    Attempt fresh = tryOpen(path);
    // The damaged file keeps its new name even if this fails, so its contents are not lost.
    if (!fresh.store) {
        Debug::logError("settings: cannot create a fresh store at " + path + ": " + fresh.message);
        return nullptr;
    }
    SqliteSettings& store = *fresh.store;
    // The batch puts all salvaged keys into one flush, hence one transaction. If that fails they
    // stay in memory as unsaved.
    store.beginBatch();
    for (auto& [key, value] : salvaged) store.write(key, std::move(value));
    store.endBatch();
    store.notify({Notice::Kind::Recovered, path, *moved, salvaged.size(), why});
    return std::move(fresh.store);
}

std::optional<std::string> SqliteSettings::moveAside(const std::string& path) {
    std::string base = path + ".damaged-" + utcStamp();
    std::string target = base;
    // Two moves within one second share a stamp: the first gets the plain name, the next "-1",
    // then "-2". A free name matters because rename() replaces an existing file.
    for (int n = 1; anyExists(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    // The main file goes first, so if it cannot be moved its sidecars have not been touched.
    std::filesystem::rename(path, target, ec);
    if (ec) {
        Debug::logError("settings: cannot move " + path + " to " + target + ": " + ec.message());
        return std::nullopt;
    }
    for (const char* suffix : kSidecars) {
        std::string from = path + suffix;
        if (!std::filesystem::exists(from, ec)) continue;
        // SQLite finds sidecars by the database's name plus the suffix, so the moved file can
        // still be opened together with its log.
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
    // A value of the other kind reads as absent: with the text "7" stored, getInt(key, 3) gives 3.
    return value ? *value : defaultValue;
}

std::string SqliteSettings::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void SqliteSettings::writeInt(const std::string& key, int32_t value) {
    auto it = values.find(key);
    if (it != values.end()) {
        const int32_t* old = std::get_if<int32_t>(&it->second);
        // An equal value costs no disk write. It does not retry an earlier failed one either; that
        // key stays unsaved until the next flush. A value of the other kind falls through and is
        // replaced.
        if (old && *old == value) return;
    }
    write(key, value);
}

void SqliteSettings::writeString(const std::string& key, const std::string& value) {
    auto it = values.find(key);
    if (it != values.end()) {
        const std::string* old = std::get_if<std::string>(&it->second);
        if (old && *old == value) return;
    }
    write(key, value);
}

void SqliteSettings::write(const std::string& key, Value value) {
    values.insert_or_assign(key, std::move(value));
    // Only the key is noted, so a key changed three times in a batch is written once, with its
    // last value. The value must be in the map first, because writeUnsaved() looks it up there.
    unsaved.insert(key);
    flush();
}

void SqliteSettings::beginBatch() { ++batchDepth; }

void SqliteSettings::endBatch() {
    // Batches nest: after two begins the first end leaves depth 1 and writes nothing, the second
    // reaches 0 and flushes. An end without a begin is ignored.
    if (batchDepth == 0 || --batchDepth > 0) return;
    flush();
    if (saveWanted) {
        // A save() asked for during the batch was put off; it runs now that the depth is 0,
        // otherwise it would only defer itself again.
        saveWanted = false;
        save();
    }
}

bool SqliteSettings::flush() {
    if (unsaved.empty()) return true;
    if (batchDepth > 0) return false;
    reconnectIfReadOnly(false);
    if (writeUnsaved()) {
        // Cleared only after the whole set is committed, so a failure halfway leaves every key to
        // be written again.
        unsaved.clear();
        if (failing) Debug::log("settings: writing to " + path + " works again");
        failing = false;
        return true;
    }
    // Copied before the rollback, which would replace the connection's message.
    const std::string reason = sqlite3_errmsg(db);
    // Autocommit is off only while a transaction is open. Left open, it would hold the write lock
    // and make the next BEGIN fail.
    if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!failing) {
        Debug::logError("settings: cannot write to " + path + ": " + reason +
                        "; the changes are kept in memory and written with the next one");
    }
    failing = true;
    cannotSave(reason);
    return false;
}

// On false a transaction may still be open; flush() rolls it back.
bool SqliteSettings::writeUnsaved() {
    auto run = [](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        // The reset is done on failure too, so that the statement can run again and holds no lock.
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    // One row is a transaction of its own; more are written between a begin and a commit.
    const bool together = unsaved.size() > 1;
    if (together && !run(begin)) return false;
    for (const std::string& key : unsaved) {
        const Value& value = values.at(key);
        // SQLITE_STATIC makes no copy: the key and text bytes stay in `unsaved` and `values`,
        // which do not change until the statement has run.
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
        const bool stored = run(upsert);
        // A reset keeps the bindings, so they are cleared here to leave no pointers into strings
        // that may change later.
        sqlite3_clear_bindings(upsert);
        if (!stored) return false;
    }
    return !together || run(commit);
}

void SqliteSettings::reconnectIfReadOnly(bool now) {
    if (sqlite3_db_readonly(db, "main") != 1) return;
    const auto time = std::chrono::steady_clock::now();
    if (!now && time - lastReconnect < kReconnectInterval) return;
    // Noted before the attempt, so failed attempts are spaced out as well.
    lastReconnect = time;
    // The file may have been made writable since it was opened; only a new connection sees that.
    sqlite3* raw = nullptr;
    // Opened without the create flag: a store deleted meanwhile is not replaced by an empty file.
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    DbHandle fresh(raw);
    if (rc != SQLITE_OK || sqlite3_db_readonly(fresh.get(), "main") != 0) return;
    sqlite3_extended_result_codes(fresh.get(), 1);
    sqlite3_busy_timeout(fresh.get(), kBusyTimeoutMs);
    sqlite3_exec(fresh.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(fresh.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3* old = db;
    // prepareStatements() works on the member, so the new connection is put in place first. If it
    // fails, the old statements are still intact and go back into use with the old connection. The
    // rows are not reloaded; the values in memory stay in force.
    db = fresh.release();
    if (!prepareStatements()) {
        sqlite3_close_v2(db);
        db = old;
        return;
    }
    sqlite3_close_v2(old);
    Debug::log("settings: " + path + " can be written again");
}

void SqliteSettings::checkWritable() {
    if (sqlite3_db_readonly(db, "main") != 1) return;
    // Tells a permission problem from a file that may be written but that SQLite itself treats as
    // read-only.
    const bool fileWritable = access(path.c_str(), W_OK) == 0;
    const std::string reason = fileWritable ? "the file opens for reading only (its header may be damaged)"
                                            : "the file is write-protected";
    Debug::logError("settings: " + path + " cannot be written: " + reason);
    cannotSave(reason);
}

void SqliteSettings::cannotSave(const std::string& reason) {
    // Not cleared when writing recovers, unlike `failing`: a second outage is logged again but
    // raises no second notice.
    if (toldCannotSave) return;
    toldCannotSave = true;
    notify({Notice::Kind::CannotSave, path, {}, 0, reason});
}

void SqliteSettings::notify(Notice notice) {
    if (listener) listener(notice);
    else pending.push_back(std::move(notice));
}

void SqliteSettings::setNoticeListener(NoticeListener newListener) {
    listener = std::move(newListener);
    if (!listener) return;
    // The queue is emptied before the calls, so a notice raised from inside the listener cannot
    // disturb this loop. An empty listener leaves the queue as it is.
    std::vector<Notice> waiting = std::move(pending);
    pending.clear();
    for (const Notice& n : waiting) listener(n);
}

void SqliteSettings::save() {
    if (batchDepth > 0) {
        saveWanted = true;
        return;
    }
    reconnectIfReadOnly(true);
    // The result is not needed: flush() logs its own failure, and the checkpoint still secures
    // what was committed earlier.
    flush();
    // With synchronous=NORMAL a commit reaches the OS but not the disk; a full checkpoint
    // syncs the log, copies it into the file and syncs the file.
    int rc = SQLITE_OK;
    StmtHandle checkpoint = prepare(db, "PRAGMA wal_checkpoint(FULL)", rc);
    if (rc == SQLITE_OK) rc = sqlite3_step(checkpoint.get());
    if (rc != SQLITE_ROW) {
        Debug::logError("settings: cannot save " + path + ": " + describe(db, rc));
        return;
    }
    // The first column is the busy flag: nonzero means the checkpoint was blocked before it could
    // finish.
    if (sqlite3_column_int(checkpoint.get(), 0) != 0) {
        Debug::logError("settings: save of " + path + " incomplete: another connection holds the store");
    }
}

std::vector<SavedSettings::Entry> SqliteSettings::entries() const {
    std::vector<Entry> result;
    result.reserve(values.size());
    // The map is ordered, so the entries come out sorted by key, including changes not yet
    // written.
    for (const auto& [key, value] : values) result.push_back({key, value});
    return result;
}
