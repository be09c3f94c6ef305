#pragma once
#include <string>

#include "platform/desktop/SqliteHandles.h"

// Reads what can still be read of a damaged settings file, without writing to it or beside it.
//
// The system's SQLite has neither the recovery extension nor the page table (sqlite_dbpage), and
// a table scan stops at the first damaged page and finds nothing at all once the first page (the
// schema) is hit. So after a read-only scan, which also sees commits still in the log, the file's
// pages are read directly: every intact leaf page of a table holds its rows in full. The library
// is built with secure delete, so freed cells and pages hold zeros, not old values.
class SettingsSalvage {
public:
    using Rows = sqlite_handles::SettingsRows;

    static Rows recover(const std::string& path);
    // The settings rows found on the table pages of a file's bytes.
    static Rows fromPages(const std::string& bytes);

private:
    static Rows fromScan(const std::string& path);
};
