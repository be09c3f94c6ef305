#include "platform/desktop/SqliteSettings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/Debug.h"

namespace fs = std::filesystem;

namespace {
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on the file through a connection of its own, as another process would.
void execRaw(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A real store big enough to span several pages, closed so that everything is in the main file.
void writeRealStore(const std::string& file) {
    auto store = SqliteSettings::open(file);
    ASSERT_TRUE(store);
    for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
}

std::vector<fs::path> damagedFilesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("settings.sqlite3.damaged-", 0) == 0) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

class SqliteSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("hamster-settings-" + std::to_string(getpid()) + "-" +
                                           std::to_string(counter++) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = SqliteSettings::defaultPathIn(dir.string());
        previousSink = Debug::setSink([this](Debug::Level level, const std::string& text) {
            if (level == Debug::Level::Error) errors.push_back(text);
        });
    }
    void TearDown() override {
        Debug::setSink(previousSink);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir;
    std::string path;
    std::vector<std::string> errors;
    Debug::Sink previousSink;
};
}  // namespace

TEST_F(SqliteSettingsTest, ValuesSurviveReopen) {
    const std::string japanese = "\xE3\x83\x8F\xE3\x83\xA0\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xBC";
    const std::string withNul("a\0b", 3);
    {
        auto store = SqliteSettings::open(path);
        ASSERT_TRUE(store);
        store->setInt("max", std::numeric_limits<int32_t>::max());
        store->setInt("min", std::numeric_limits<int32_t>::min());
        store->setInt("zero", 0);
        store->setString("name", japanese);
        store->setString("nul", withNul);
        store->setString("empty", "");
        store->setInt("changes", 1);
        store->setString("changes", "now text");
        store->setString("back", "text");
        store->setInt("back", 7);
    }
    auto store = SqliteSettings::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("max", 1), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->getInt("min", 1), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->getInt("zero", 1), 0);
    EXPECT_EQ(store->getString("name", "?"), japanese);
    EXPECT_EQ(store->getString("nul", "?"), withNul);
    EXPECT_EQ(store->getString("empty", "?"), "");
    EXPECT_EQ(store->getString("changes", "?"), "now text");
    EXPECT_EQ(store->getInt("changes", -1), -1);
    EXPECT_EQ(store->getInt("back", -1), 7);
    EXPECT_EQ(store->getString("back", "?"), "?");
    EXPECT_EQ(store->getInt("absent", 42), 42);
    EXPECT_EQ(store->getString("absent", "dflt"), "dflt");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SqliteSettingsTest, WritesSurviveAKilledProcess) {
    EXPECT_EXIT(
        {
            auto store = SqliteSettings::open(path);
            store->setInt("Coins", 120);
            store->setString("Name", "Hamu");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    auto store = SqliteSettings::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("Coins", 0), 120);
    EXPECT_EQ(store->getString("Name", ""), "Hamu");
}

TEST_F(SqliteSettingsTest, UnchangedValueIsNotWritten) {
    auto store = SqliteSettings::open(path);
    ASSERT_TRUE(store);
    store->setInt("n", 5);
    store->setString("s", "x");

    // SQLite skips rewriting identical rows, so count the statements with triggers instead.
    execRaw(path,
            "CREATE TABLE writes(n INTEGER); INSERT INTO writes VALUES(0);"
            "CREATE TRIGGER counted_insert AFTER INSERT ON settings BEGIN UPDATE writes SET n = n + 1; END;"
            "CREATE TRIGGER counted_update AFTER UPDATE ON settings BEGIN UPDATE writes SET n = n + 1; END;");
    auto writes = [&] {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT n FROM writes", -1, &s, nullptr);
        sqlite3_step(s);
        int n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
        return n;
    };
    store->setInt("n", 5);
    store->setString("s", "x");
    EXPECT_EQ(writes(), 0);
    store->setString("n", "5");
    store->setInt("s", 0);
    store->setInt("new", 0);
    EXPECT_EQ(writes(), 3);
}

TEST_F(SqliteSettingsTest, EntriesAreSortedByKey) {
    {
        auto store = SqliteSettings::open(path);
        ASSERT_TRUE(store);
        for (const char* key : {"b", "a", "B", "aa", "", "a b", "\xC3\xA4"}) store->setString(key, key);
        store->setInt("Coins", 3);
    }
    auto store = SqliteSettings::open(path);
    ASSERT_TRUE(store);
    std::vector<std::string> keys;
    for (const auto& entry : store->entries()) keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "Coins", "a", "a b", "aa", "b", "\xC3\xA4"}));
    const auto entries = store->entries();
    EXPECT_EQ(entries[2].value, SavedSettings::Value(int32_t{3}));
    EXPECT_EQ(entries[6].value, SavedSettings::Value(std::string("b")));
}

TEST_F(SqliteSettingsTest, DamagedStoreIsMovedAsideAndReplaced) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"text file",
         [](const std::string& file) {
             std::string text;
             while (text.size() < 4096) text += "not a database, just some words. ";
             writeBytes(file, text);
         }},
        {"text file with a log beside it",
         [](const std::string& file) {
             writeBytes(file, std::string(4096, 'x'));
             writeBytes(file + "-wal", std::string(1000, 'w'));
         }},
        {"truncated store",
         [](const std::string& file) {
             writeRealStore(file);
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"overwritten pages",
         [](const std::string& file) {
             writeRealStore(file);
             std::string bytes = readBytes(file);
             ASSERT_GT(bytes.size(), 4u * 4096);
             for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 131 % 251);
             writeBytes(file, bytes);
         }},
        {"foreign table",
         [](const std::string& file) {
             execRaw(file, "CREATE TABLE settings(name TEXT, value BLOB); INSERT INTO settings VALUES('a', x'00')");
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / std::to_string(i);
        fs::create_directories(folder);
        const std::string file = SqliteSettings::defaultPathIn(folder.string());
        c.damage(file);
        const std::string original = readBytes(file);
        const bool hadLog = fs::exists(file + "-wal");
        const std::string originalLog = hadLog ? readBytes(file + "-wal") : "";
        errors.clear();

        auto store = SqliteSettings::open(file);
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->entries().empty());

        const std::vector<fs::path> moved = damagedFilesIn(folder);
        ASSERT_FALSE(moved.empty());
        EXPECT_TRUE(readBytes(moved[0]) == original) << "the moved file differs from the damaged one";
        if (hadLog) {
            ASSERT_TRUE(fs::exists(moved[0].string() + "-wal"));
            EXPECT_TRUE(readBytes(moved[0].string() + "-wal") == originalLog);
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file), std::string::npos);
        EXPECT_NE(errors[0].find(moved[0].string()), std::string::npos);

        store->setInt("Coins", 9);
        store.reset();
        store = SqliteSettings::open(file);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("Coins", 0), 9);
        EXPECT_EQ(damagedFilesIn(folder), moved);
    }
}

TEST_F(SqliteSettingsTest, StoreThatCannotBeCreatedIsNull) {
    const std::string missing = (dir / "no-such-dir" / "settings.sqlite3").string();
    EXPECT_EQ(SqliteSettings::open(missing), nullptr);
    EXPECT_FALSE(errors.empty());
    EXPECT_FALSE(fs::exists(dir / "no-such-dir"));
}

TEST_F(SqliteSettingsTest, SaveKeepsEverythingInTheMainFile) {
    auto store = SqliteSettings::open(path);
    ASSERT_TRUE(store);
    store->setInt("Coins", 77);
    store->save();
    EXPECT_TRUE(errors.empty());
    // After a full checkpoint the main file alone holds the value, as a copy of it shows.
    const fs::path copy = dir / "copy.sqlite3";
    fs::copy_file(path, copy);
    auto fromCopy = SqliteSettings::open(copy.string());
    ASSERT_TRUE(fromCopy);
    EXPECT_EQ(fromCopy->getInt("Coins", 0), 77);
}
