#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "platform/SavedSettings.h"

// What the settings store and its salvage share: owning handles, and the rule that turns a
// stored row into a value.
namespace sqlite_handles {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

using SettingsRows = std::map<std::string, SavedSettings::Value, std::less<>>;

inline constexpr int kKindInt = 0;
inline constexpr int kKindText = 1;

inline StmtHandle prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return StmtHandle(raw);
}

inline std::string columnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    if (text == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

// A URI that opens the file for reading only. `immutable` also keeps SQLite from creating or
// reading the log files beside it.
inline std::string readOnlyUri(const std::string& path, bool immutable) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20 || c == 0x7f) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

// A connection that cannot change the file. Reading through a log or a journal needs SQLite's
// own handling (an index file beside a log, the refusal of a hot journal); without either,
// nothing at all is made beside the file.
inline DbHandle openReadOnly(const std::string& path, int& rc) {
    std::error_code ec;
    const bool sidecar = std::filesystem::exists(path + "-wal", ec) || std::filesystem::exists(path + "-journal", ec);
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(readOnlyUri(path, !sidecar).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    DbHandle db(raw);
    if (rc == SQLITE_OK) sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

// One column of a stored row, as SQLite or a page of the file gives it.
struct Column {
    enum class Type { Null, Integer, Text, Other };
    Type type = Type::Null;
    int64_t integer = 0;
    std::string text;
};

inline Column column(sqlite3_stmt* s, int index) {
    switch (sqlite3_column_type(s, index)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return {Column::Type::Integer, sqlite3_column_int64(s, index), {}};
    case SQLITE_TEXT: return {Column::Type::Text, 0, columnText(s, index)};
    default: return {Column::Type::Other, 0, {}};
    }
}

// The value a row (kind, ivalue, svalue) holds, into `out`; false for a row no build of ours writes.
inline bool rowValue(const Column& kind, const Column& ivalue, const Column& svalue, SavedSettings::Value& out) {
    if (kind.type != Column::Type::Integer) return false;
    if (kind.integer == kKindInt && ivalue.type == Column::Type::Integer &&
        ivalue.integer >= std::numeric_limits<int32_t>::min() && ivalue.integer <= std::numeric_limits<int32_t>::max()) {
        out = static_cast<int32_t>(ivalue.integer);
        return true;
    }
    if (kind.integer == kKindText && svalue.type == Column::Type::Text) {
        out = svalue.text;
        return true;
    }
    return false;
}

}  // namespace sqlite_handles
