#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/SavedSettings.h"

struct sqlite3;
struct sqlite3_stmt;

// The settings in a SQLite file. Every row is loaded at open and read from memory; every
// change outside a batch is committed before the setter returns, so a killed process loses
// nothing. A change that cannot be written stays in memory and is written with the next one.
class SqliteSettings : public SavedSettings {
public:
    // Something the player must be told about the store.
    struct Notice {
        enum class Kind { Recovered, CannotSave };
        Kind kind = Kind::Recovered;
        std::string path;        // the store
        std::string keptAt;      // Recovered: where the damaged file was moved
        size_t salvaged = 0;     // Recovered: keys carried over from it
        std::string reason;      // CannotSave: why writing fails
    };
    using NoticeListener = std::function<void(const Notice&)>;

    // A damaged store is checked without writing to it, what can be read of it is carried
    // into a fresh store in its place, and it is moved aside (never overwritten); null only
    // when no store can be had at the path at all.
    static std::unique_ptr<SqliteSettings> open(const std::string& path);
    // The store at the path when it is there, sound, writable and already kept as open() keeps it
    // (its table, the write-ahead log), so that opening it writes nothing; null otherwise, with
    // nothing changed, leaving the rest to open(). Safe to call before anyone knows whether the
    // store will be used.
    static std::unique_ptr<SqliteSettings> openIntact(const std::string& path);
    static std::string defaultPathIn(const std::string& dir);

    ~SqliteSettings() override;
    SqliteSettings(const SqliteSettings&) = delete;
    SqliteSettings& operator=(const SqliteSettings&) = delete;

    int32_t getInt(const std::string& key, int32_t defaultValue = 0) const override;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const override;
    void save() override;
    std::vector<Entry> entries() const override;
    void beginBatch() override;
    void endBatch() override;

    // Notices raised before a listener is set wait for it; each is handed over once.
    void setNoticeListener(NoticeListener listener);
    // Changed keys that have not reached the file yet.
    size_t unsavedCount() const { return unsaved.size(); }

private:
    void writeInt(const std::string& key, int32_t value) override;
    void writeString(const std::string& key, const std::string& value) override;
    enum class Failure { None, Damaged, Unavailable };
    struct Attempt {
        std::unique_ptr<SqliteSettings> store;
        Failure failure = Failure::None;
        std::string message;
    };
    using Values = std::map<std::string, Value, std::less<>>;

    SqliteSettings(std::string path, sqlite3* db);
    static Attempt inspect(const std::string& path);
    static Attempt tryOpen(const std::string& path, bool onlyIfIntact = false);
    static std::unique_ptr<SqliteSettings> replaceDamaged(const std::string& path, const std::string& why);
    static std::optional<std::string> moveAside(const std::string& path);
    bool prepareStatements();
    void write(const std::string& key, Value value);
    bool flush();
    bool writeUnsaved();
    void reconnectIfReadOnly(bool now);
    void checkWritable();
    void cannotSave(const std::string& reason);
    void notify(Notice notice);
    void releaseStatements();

    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    Values values;
    std::set<std::string, std::less<>> unsaved;
    int batchDepth = 0;
    bool saveWanted = false;
    bool failing = false;          // the last write failed; logged once until one succeeds
    bool toldCannotSave = false;   // the player hears it once a run
    std::chrono::steady_clock::time_point lastReconnect{};
    std::vector<Notice> pending;
    NoticeListener listener;
};
