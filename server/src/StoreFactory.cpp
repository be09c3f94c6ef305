/*
 * Picks a store implementation from the scheme at the front of a store string, and builds the
 * string used by default from the user's environment.
 */
#include "StoreFactory.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "PgStore.h"
#include "SqliteStore.h"

std::string StoreFactory::defaultStore() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty variable counts as unset. With only HOME=/home/a the result is
    // sqlite:/home/a/.local/share/notice-server/notices.sqlite3; with neither variable the path is
    // relative to the working directory.
    std::string base = xdg && *xdg ? xdg : std::string(home && *home ? home : ".") + "/.local/share";
    return "sqlite:" + base + "/notice-server/notices.sqlite3";
}

std::unique_ptr<NoticeStore> StoreFactory::open(const std::string& store) {
    if (store.rfind("sqlite:", 0) == 0) {
        std::string path = store.substr(7);
        if (path.empty()) throw std::runtime_error("sqlite: needs a file path");
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        // The error_code form reports no failure by throwing, so SqliteStore is constructed either
        // way.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        return std::make_unique<SqliteStore>(path);
    }
    if (store.rfind("postgresql://", 0) == 0 || store.rfind("postgres://", 0) == 0)
        return std::make_unique<PgStore>(store);
    throw std::runtime_error("unknown store \"" + store + "\": use sqlite:PATH or postgresql://...");
}
