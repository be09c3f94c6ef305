#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/SavedSettings.h"

struct sqlite3;
struct sqlite3_stmt;

// The settings in a SQLite file. Every row is loaded at open and read from memory; every
// change is committed before the setter returns, so a killed process loses nothing.
class SqliteSettings : public SavedSettings {
public:
    // A damaged store is moved aside (never overwritten) and a fresh one started in its place;
    // null only when no store can be had at the path at all.
    static std::unique_ptr<SqliteSettings> open(const std::string& path);
    static std::string defaultPathIn(const std::string& dir);

    ~SqliteSettings() override;
    SqliteSettings(const SqliteSettings&) = delete;
    SqliteSettings& operator=(const SqliteSettings&) = delete;

    int32_t getInt(const std::string& key, int32_t defaultValue = 0) const override;
    void setInt(const std::string& key, int32_t value) override;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const override;
    void setString(const std::string& key, const std::string& value) override;
    void save() override;
    std::vector<Entry> entries() const override;

private:
    enum class Failure { None, Damaged, Unavailable };
    struct Attempt {
        std::unique_ptr<SqliteSettings> store;
        Failure failure = Failure::None;
        std::string message;
    };

    SqliteSettings(std::string path, sqlite3* db);
    static Attempt tryOpen(const std::string& path);
    static std::optional<std::string> moveAside(const std::string& path);
    void write(const std::string& key, Value value);

    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::map<std::string, Value, std::less<>> values;
};
