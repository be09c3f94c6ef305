#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "NoticeStore.h"
#include "StoreFactory.h"

// The store tests run against both stores: SQLite in a fresh file, and PostgreSQL when
// NOTICE_SERVER_TEST_PG names a database (CI starts one; NOTICE_SERVER_REQUIRE_PG=1 makes its
// absence a failure there rather than a skip). Each PostgreSQL test gets a schema of its own, so
// that tests running side by side on one database do not drop each other's tables.
std::string freshPgStore(const std::string& database, const std::string& tag);

inline std::string freshStore(const std::string& kind, const std::string& tag) {
    if (kind == "sqlite") {
        std::string safe = tag;
        for (char& c : safe)
            if (c == '/') c = '_';
        auto dir = std::filesystem::temp_directory_path() / ("notice-store-" + safe + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        return "sqlite:" + (dir / "store.sqlite3").string();
    }
    const char* pg = std::getenv("NOTICE_SERVER_TEST_PG");
    return pg ? freshPgStore(pg, tag) : "";
}


class StoreTestBase : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        uri = freshStore(GetParam(), testing::UnitTest::GetInstance()->current_test_info()->name());
        if (uri.empty()) {
            if (const char* req = std::getenv("NOTICE_SERVER_REQUIRE_PG"); req && std::string(req) == "1")
                FAIL() << "NOTICE_SERVER_TEST_PG is not set";
            GTEST_SKIP() << "no PostgreSQL database (set NOTICE_SERVER_TEST_PG)";
        }
        store = StoreFactory::open(uri);
    }
    std::string uri;
    std::unique_ptr<NoticeStore> store;
};

inline auto storeKinds() { return testing::Values(std::string("sqlite"), std::string("postgresql")); }
