/*
 * Exercises the settings store on real SQLite files by writing values, closing or killing the
 * writer, and opening the same path again. Helpers build stores in a chosen state, such as closed,
 * with a pending log or in rollback mode, and tests then alter their raw bytes. Opening must tell
 * damage from an interrupted write, move a damaged file aside unchanged and carry its readable
 * keys into a fresh store. The fixture gives each test its own folder and collects error messages.
 * When a store is closed matters, because SQLite folds its log into the main file as the last
 * connection closes.
 */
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
#include <map>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "platform/SettingsBatch.h"

namespace fs = std::filesystem;

namespace {
// A file that cannot be opened reads as an empty string, so callers that need content check the
// size themselves.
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
    // 300 values of 200 bytes are about 60 KB, at least 14 pages of 4096 bytes. The fill letter
    // follows the index: key1 holds 200 times 'b', key7 200 times 'h'.
    for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
}

// A real store whose last changes are still in its log, as a killed game leaves it.
void writeStoreWithLog(const std::string& file) {
    // The store is built under another name because closing it would fold the log into the main
    // file; the copies are taken while it is still open.
    const std::string scratch = file + ".scratch";
    auto store = SqliteSettings::open(scratch);
    ASSERT_TRUE(store);
    for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    // Moves the first 300 keys into the main file, which leaves the 40 "late" ones in the log.
    store->save();
    for (int i = 0; i < 40; ++i) store->setInt("late" + std::to_string(i), i);
    ASSERT_TRUE(fs::exists(scratch + "-wal"));
    // The -shm file is not copied: it is just an index of the log, which SQLite rebuilds on the
    // next open.
    fs::copy_file(scratch, file);
    fs::copy_file(scratch + "-wal", file + "-wal");
    // Closing comes after the copies and before the scratch files are removed, so no open
    // connection loses its files.
    store.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(scratch + suffix);
}

uint64_t checksum(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;   // FNV-1a
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The prefix also matches the -wal file that was moved along with a store. Sorting puts a name
// before any longer name that starts with it, so the first entry is the main file and not its log.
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
        // Process id, counter and test name together keep the folder apart from those of other
        // runs and other tests.
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("hamster-settings-" + std::to_string(getpid()) + "-" +
                                           std::to_string(counter++) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = SqliteSettings::defaultPathIn(dir.string());
        // Keeps errors alone, so a test can demand exactly one or none without being upset by
        // lesser messages.
        previousSink = Debug::setSink([this](Debug::Level level, const std::string& text) {
            if (level == Debug::Level::Error) errors.push_back(text);
        });
    }
    void TearDown() override {
        Debug::setSink(previousSink);
        // With an error code remove_all reports a failure there instead of throwing out of the
        // teardown.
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
    // The length is given because a string made from the bare literal would end at the NUL,
    // leaving just "a".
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
        // A key has one value of one type and the last write decides both. "changes" goes from
        // number to text and "back" from text to number; reading either with the old type gives
        // the caller's default.
        store->setInt("changes", 1);
        store->setString("changes", "now text");
        store->setString("back", "text");
        store->setInt("back", 7);
    }
    // The first store was closed at the end of its block, so these values come from the file and
    // not from memory.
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

TEST_F(SqliteSettingsTest, OpeningAndEveryWriteMoveTheChangeStamp) {
    uint64_t seen = SavedSettings::changeStamp();
    // Compares with the stamp of the previous call and then remembers the new one, so each call
    // covers just what happened since the last.
    auto moved = [&] {
        const uint64_t now = SavedSettings::changeStamp();
        const bool did = now != seen;
        seen = now;
        return did;
    };
    auto store = SqliteSettings::open(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(moved());
    EXPECT_FALSE(moved());   // reading leaves it
    store->getInt("n", 0);
    EXPECT_FALSE(moved());
    store->setInt("n", 1);
    EXPECT_TRUE(moved());
    store->setString("s", "x");
    EXPECT_TRUE(moved());
    {
        SettingsBatch batch(*store);
        store->setInt("n", 2);
        EXPECT_TRUE(moved());   // at once, not at the batch's end
    }
    // The stamp belongs to SavedSettings and not to one store, so opening a second store moves it
    // while the first is still open.
    auto reopened = SqliteSettings::open(path);
    EXPECT_TRUE(moved());
}

TEST_F(SqliteSettingsTest, WritesSurviveAKilledProcess) {
    // The block runs in a child process. _Exit skips destructors, so the store is never closed or
    // saved there, and what the parent reads must have reached the file in the set calls
    // themselves.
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
    // Reads the counter through a new connection, which sees committed writes only. The table and
    // triggers were added from outside while the store was open, after its first two writes, so
    // the count starts at 0.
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
    // Three real changes: n from number 5 to text "5", s from text to number, and a new key. Zero
    // for the new key must be written too, although getInt with a default of 0 would answer the
    // same without it.
    store->setString("n", "5");
    store->setInt("s", 0);
    store->setInt("new", 0);
    EXPECT_EQ(writes(), 3);
}

TEST_F(SqliteSettingsTest, EntriesAreSortedByKey) {
    {
        auto store = SqliteSettings::open(path);
        ASSERT_TRUE(store);
        // The order is by unsigned bytes: "B" (0x42) before "a" (0x61), "a b" before "aa" because
        // a space is 0x20, and the UTF-8 key starting with 0xC3 last. An empty key is valid and
        // comes first.
        for (const char* key : {"b", "a", "B", "aa", "", "a b", "\xC3\xA4"}) store->setString(key, key);
        store->setInt("Coins", 3);
    }
    auto store = SqliteSettings::open(path);
    ASSERT_TRUE(store);
    std::vector<std::string> keys;
    for (const auto& entry : store->entries()) keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "Coins", "a", "a b", "aa", "b", "\xC3\xA4"}));
    const auto entries = store->entries();
    // Position 2 is "Coins", after the empty key and "B"; values keep their type through the
    // reopen.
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
             // Long enough to fill a page of 4096 bytes, but without the header that SQLite
             // expects at the start.
             std::string text;
             while (text.size() < 4096) text += "not a database, just some words. ";
             writeBytes(file, text);
         }},
        {"text file with a log beside it",
         [](const std::string& file) {
             // The log is junk as well; it must move along with its file, or SQLite would find it
             // beside the fresh store.
             writeBytes(file, std::string(4096, 'x'));
             writeBytes(file + "-wal", std::string(1000, 'w'));
         }},
        {"truncated store",
         [](const std::string& file) {
             writeRealStore(file);
             // The header still describes the full page count, while half of the pages are gone.
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"overwritten pages",
         [](const std::string& file) {
             writeRealStore(file);
             std::string bytes = readBytes(file);
             ASSERT_GT(bytes.size(), 4u * 4096);
             // Overwrites pages 2 and 3, bytes 4096 to 12287, and leaves the header on page 1
             // intact. The formula gives the same bytes on every run.
             for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 131 % 251);
             writeBytes(file, bytes);
         }},
        {"store with recent changes in its log and a damaged page",
         [](const std::string& file) {
             writeStoreWithLog(file);
             std::string bytes = readBytes(file);
             ASSERT_GT(bytes.size(), 8u * 4096);
             // Damages pages 6 and 7 of the main file while the log stays whole, so both files
             // have to be kept.
             for (size_t i = 5 * 4096; i < 7 * 4096; ++i) bytes[i] = static_cast<char>(i * 7 % 253);
             writeBytes(file, bytes);
         }},
        {"store in rollback mode with a damaged page",
         [](const std::string& file) {
             writeRealStore(file);
             execRaw(file, "PRAGMA journal_mode=DELETE");
             std::string bytes = readBytes(file);
             // Page 4 is hit. In this mode the store has no log, so none is expected beside the
             // moved file.
             for (size_t i = 3 * 4096; i < 4 * 4096; ++i) bytes[i] = static_cast<char>(i * 11 % 241);
             writeBytes(file, bytes);
         }},
        {"foreign table",
         [](const std::string& file) {
             // A sound database whose settings table has other columns cannot serve as a store and
             // is treated like a damaged one.
             execRaw(file, "CREATE TABLE settings(name TEXT, value BLOB); INSERT INTO settings VALUES('a', x'00')");
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // A folder per case keeps the files moved aside in one case out of the next one's list.
        const fs::path folder = dir / std::to_string(i);
        fs::create_directories(folder);
        const std::string file = SqliteSettings::defaultPathIn(folder.string());
        c.damage(file);
        // Taken before open(), which renames the file and puts a new one at its path.
        const uint64_t original = checksum(readBytes(file));
        const bool hadLog = fs::exists(file + "-wal");
        const uint64_t originalLog = hadLog ? checksum(readBytes(file + "-wal")) : 0;
        errors.clear();

        auto store = SqliteSettings::open(file);
        ASSERT_TRUE(store);

        const std::vector<fs::path> moved = damagedFilesIn(folder);
        ASSERT_FALSE(moved.empty());
        EXPECT_EQ(checksum(readBytes(moved[0])), original) << "the moved file differs from the damaged one";
        EXPECT_EQ(fs::exists(moved[0].string() + "-wal"), hadLog);
        if (hadLog) EXPECT_EQ(checksum(readBytes(moved[0].string() + "-wal")), originalLog);
        // One message per damaged store, naming both the original path and the place where it was
        // kept.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file), std::string::npos);
        EXPECT_NE(errors[0].find(moved[0].string()), std::string::npos);

        // The replacement has to be a working store: it takes a value, keeps it over a reopen, and
        // is not itself moved aside, so the list of moved files stays the same.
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
    // open() creates the file but not the folder around it.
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
    // The store is still open, so its log has not been folded in by closing; the copy leaves the
    // log out and holds just what save() moved.
    fs::copy_file(path, copy);
    auto fromCopy = SqliteSettings::open(copy.string());
    ASSERT_TRUE(fromCopy);
    EXPECT_EQ(fromCopy->getInt("Coins", 0), 77);
}

namespace {
// Which table page holds each key of a closed store, read with SQLite's own page statistics:
// the table's leaves in tree order hold its rows in rowid order.
std::map<std::string, int> pageOfEachKey(const std::string& file) {
    sqlite3* db = nullptr;
    // If SQLite was built without dbstat, the first query fails to prepare, the leaves stay empty
    // and so does the result. The size check in the test then fails instead of passing with
    // nothing compared.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::pair<int, int>> leaves;   // page, cells
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT pageno, ncell FROM dbstat WHERE name = 'settings' AND pagetype = 'leaf' ORDER BY path",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) leaves.emplace_back(sqlite3_column_int(s, 0), sqlite3_column_int(s, 1));
    sqlite3_finalize(s);
    std::map<std::string, int> pages;
    sqlite3_prepare_v2(db, "SELECT key FROM settings ORDER BY rowid", -1, &s, nullptr);
    size_t leaf = 0;
    // Rows left to hand out on the current leaf. With leaves of 18 and 20 cells, rows 1 to 18
    // belong to the first page and row 19 moves on to the second.
    int left = leaves.empty() ? 0 : leaves[0].second;
    while (sqlite3_step(s) == SQLITE_ROW && leaf < leaves.size()) {
        while (left == 0 && ++leaf < leaves.size()) left = leaves[leaf].second;
        if (leaf == leaves.size()) break;
        pages[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = leaves[leaf].first;
        --left;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return pages;
}

// Pages count from 1, so page 3 starts at byte 8192. The size is tested first: a page cut short by
// truncation is not intact, and comparing past the end of the string would throw.
bool pageIntact(const std::string& before, const std::string& after, int page) {
    const size_t start = size_t(page - 1) * 4096;
    return after.size() >= start + 4096 && before.compare(start, 4096, after, start, 4096) == 0;
}
}  // namespace

TEST_F(SqliteSettingsTest, EveryKeyOnAnIntactPageSurvivesDamage) {
    const fs::path pristineFile = dir / "pristine.sqlite3";
    std::map<std::string, SavedSettings::Value> written;
    {
        auto store = SqliteSettings::open(pristineFile.string());
        ASSERT_TRUE(store);
        // Multiples of three become numbers and the others strings of 150 to 239 bytes. The
        // numbers run from -150000000 at i = 0 to 147000891 at i = 297, so they fit in 32 bits and
        // have both signs.
        for (int i = 0; i < 300; ++i) {
            const std::string key = "key" + std::to_string(i);
            if (i % 3 == 0) {
                store->setInt(key, i * 1000003 - 150000000);
                written[key] = int32_t(i * 1000003 - 150000000);
            } else {
                store->setString(key, std::string(150 + i % 90, char('a' + i % 26)));
                written[key] = std::string(150 + i % 90, char('a' + i % 26));
            }
        }
        // Long enough to spill onto overflow pages.
        store->setString("long", std::string(20000, 'L'));
        written["long"] = std::string(20000, 'L');
    }
    const std::string pristine = readBytes(pristineFile);
    const std::map<std::string, int> pages = pageOfEachKey(pristineFile.string());
    // Both checks guard the test itself: enough keys must have a known page, and the file must be
    // longer than the fixed offsets below, which end at 9 * 4096 = 36864.
    ASSERT_GT(pages.size(), 250u);
    ASSERT_GT(pristine.size(), 15u * 4096);

    struct Damage {
        std::string name;
        std::function<std::string(std::string)> apply;
    };
    std::vector<Damage> damages;
    // The cuts leave the 100 byte header alone, one full page, three pages and part of a fourth,
    // half the file, all but the last page, and all but the last byte.
    for (size_t at : {size_t{100}, size_t{4096}, size_t{3 * 4096 + 700}, pristine.size() / 2, pristine.size() - 4096,
                      pristine.size() - 1}) {
        damages.push_back({"truncated at " + std::to_string(at), [at](std::string b) { return b.substr(0, at); }});
    }
    // Each spot gets up to 600 bytes of junk. They cover the file header, the start of the first
    // page's tree data at 100, and places at or inside later pages.
    for (size_t at : {size_t{0}, size_t{16}, size_t{100}, size_t{4096 + 8}, size_t{2 * 4096}, size_t{7 * 4096 + 2000},
                      pristine.size() / 2, pristine.size() - 600}) {
        damages.push_back({"garbage at " + std::to_string(at), [at](std::string b) {
                               for (size_t i = at; i < at + 600 && i < b.size(); ++i) b[i] = char(i * 131 % 251);
                               return b;
                           }});
    }
    // Zeroing page 3 clears bytes 8192 to 12287, exactly one page, so its neighbours still count
    // as intact.
    for (int page : {1, 2, 3, 5, 9}) {
        damages.push_back({"zeroed page " + std::to_string(page), [page](std::string b) {
                               std::fill(b.begin() + (page - 1) * 4096, b.begin() + page * 4096, '\0');
                               return b;
                           }});
    }

    int checked = 0;
    for (size_t i = 0; i < damages.size(); ++i) {
        SCOPED_TRACE(damages[i].name);
        const fs::path folder = dir / ("d" + std::to_string(i));
        fs::create_directories(folder);
        const std::string file = SqliteSettings::defaultPathIn(folder.string());
        // apply() takes its string by value, so each damage starts from the undamaged bytes.
        const std::string damaged = damages[i].apply(pristine);
        writeBytes(file, damaged);

        auto store = SqliteSettings::open(file);
        ASSERT_TRUE(store);
        const std::vector<fs::path> moved = damagedFilesIn(folder);
        // Some damage may hit bytes that SQLite does not miss. The file may then stay where it is,
        // provided that the store still lists as many keys as were written.
        if (!moved.empty()) EXPECT_EQ(checksum(readBytes(moved[0])), checksum(damaged));
        else EXPECT_EQ(store->entries().size(), written.size()) << "damage went unnoticed but lost keys";

        int survivors = 0;
        for (const auto& [key, page] : pages) {
            // Keys on a changed page may be lost; a key on an unchanged one must come back with
            // its exact value and type.
            if (!pageIntact(pristine, damaged, page)) continue;
            ++survivors;
            const auto& value = written.at(key);
            if (const int32_t* number = std::get_if<int32_t>(&value)) {
                EXPECT_EQ(store->getInt(key, -1), *number) << key << " on intact page " << page;
            } else {
                EXPECT_EQ(store->getString(key, "?"), std::get<std::string>(value)) << key << " on intact page " << page;
            }
        }
        checked += survivors;
        // Nothing made up: whatever came across is what was written.
        for (const auto& entry : store->entries()) {
            if (written.count(entry.key) && written.at(entry.key) != entry.value) {
                // 0 marks a key with no known page, as real pages start at 1.
                const int page = pages.count(entry.key) ? pages.at(entry.key) : 0;
                EXPECT_FALSE(page > 0 && pageIntact(pristine, damaged, page)) << entry.key;
            }
        }
    }
    // 19 damages with at most 301 keys give 5719 comparisons at best. The floor keeps the test
    // from passing when hardly any key was compared.
    EXPECT_GT(checked, 3000) << "too few keys sat on intact pages to show anything";
}

namespace {
// Sets the file format's write version past what SQLite writes: it then opens the file for
// reading only, as it does a write-protected one (the test may run as root, who can write anything).
void forbidWriting(const std::string& file, char version = 3) {
    std::string bytes = readBytes(file);
    // Byte 18 of the SQLite header is the write version, where 2 means a store with a write-ahead
    // log. Passing 2 therefore makes such a store writable again.
    bytes[18] = version;
    writeBytes(file, bytes);
}
}  // namespace

TEST_F(SqliteSettingsTest, ADamagedStoreIsReportedOnceWithWhereItWasKept) {
    {
        auto store = SqliteSettings::open(path);
        ASSERT_TRUE(store);
        store->setString("playerName", "Hamu");
        store->setInt("poolLv", 2);
    }
    std::string bytes = readBytes(path);
    // The header alone is lost, which stops SQLite from opening the file, while the rows behind it
    // are still there to be salvaged.
    std::fill(bytes.begin(), bytes.begin() + 100, 'x');   // the header
    writeBytes(path, bytes);

    auto store = SqliteSettings::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getString("playerName", ""), "Hamu");
    EXPECT_EQ(store->getInt("poolLv", 0), 2);
    std::vector<SqliteSettings::Notice> told;
    // The notice arises in open(), before anyone can listen, so it is held until a listener is
    // set. The second call shows that it is handed out once and not again to a later listener.
    store->setNoticeListener([&](const SqliteSettings::Notice& n) { told.push_back(n); });
    store->setNoticeListener([&](const SqliteSettings::Notice& n) { told.push_back(n); });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, SqliteSettings::Notice::Kind::Recovered);
    EXPECT_EQ(told[0].salvaged, 2u);
    EXPECT_EQ(told[0].path, path);
    EXPECT_EQ(fs::path(told[0].keptAt), damagedFilesIn(dir).at(0));
    // The kept file has the damaged bytes unchanged, including the overwritten header.
    EXPECT_EQ(readBytes(told[0].keptAt), bytes);

    // What was carried over is committed in the fresh store, not only in memory.
    store.reset();
    store = SqliteSettings::open(path);
    EXPECT_EQ(store->getString("playerName", ""), "Hamu");
}

TEST_F(SqliteSettingsTest, AStoreThatCannotBeWrittenIsReportedOnceAndWritesAreRetried) {
    {
        auto store = SqliteSettings::open(path);
        store->setInt("Coins", 1);
    }
    forbidWriting(path);
    // A file that can only be read still gives a store, with its old values available.
    auto store = SqliteSettings::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("Coins", 0), 1);
    std::vector<SqliteSettings::Notice> told;
    store->setNoticeListener([&](const SqliteSettings::Notice& n) { told.push_back(n); });
    // 48 writes to Coins, one to Name and a save all fail, yet the listener hears of it once.
    for (int i = 2; i < 50; ++i) store->setInt("Coins", i);
    store->setString("Name", "Hamu");
    store->save();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, SqliteSettings::Notice::Kind::CannotSave);
    EXPECT_FALSE(told[0].reason.empty());
    EXPECT_EQ(store->getInt("Coins", 0), 49);   // the game goes on with what it set
    // Counts keys and not attempts: Coins and Name, however often Coins was set.
    EXPECT_EQ(store->unsavedCount(), 2u);
    // A store that cannot be written is not taken for a damaged one, so it stays in place.
    EXPECT_TRUE(damagedFilesIn(dir).empty());

    // Once the file can be written again, the next save writes everything that was kept back.
    forbidWriting(path, 2);
    store->save();
    EXPECT_EQ(store->unsavedCount(), 0u);
    // Closing and reopening shows that the values came from the file and not from what the store
    // held in memory.
    store.reset();
    store = SqliteSettings::open(path);
    EXPECT_EQ(store->getInt("Coins", 0), 49);
    EXPECT_EQ(store->getString("Name", ""), "Hamu");
    // The successful save brings no further notice.
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(SqliteSettingsTest, AWriteProtectedFileIsReported) {
    // Permission bits do not stop root, so the write would succeed and no notice would come.
    if (geteuid() == 0) GTEST_SKIP() << "root writes to write-protected files";
    { SqliteSettings::open(path)->setInt("Coins", 1); }
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto store = SqliteSettings::open(path);
    ASSERT_TRUE(store);
    std::vector<SqliteSettings::Notice> told;
    store->setNoticeListener([&](const SqliteSettings::Notice& n) { told.push_back(n); });
    store->setInt("Coins", 2);
    // The first failed write is enough; no save() is needed for the notice.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].reason, "the file is write-protected");
}

TEST_F(SqliteSettingsTest, ABatchReachesTheFileWholeOrNotAtAll) {
    struct Case {
        const char* name;
        // True ends the child before the outer endBatch(), false right after it; neither run
        // closes the store.
        bool killInside;
    };
    for (const Case c : {Case{"killed inside the batch", true}, Case{"killed after it", false}}) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / (c.killInside ? "inside" : "after");
        fs::create_directories(folder);
        const std::string file = SqliteSettings::defaultPathIn(folder.string());
        // "before" is written outside the batch and must survive both runs. Neither the inner
        // endBatch() nor the save() may commit, so a child killed inside loses a, b and c
        // together; the outer endBatch() commits all three.
        EXPECT_EXIT(
            {
                auto store = SqliteSettings::open(file);
                store->setInt("before", 1);
                store->beginBatch();
                store->setInt("a", 1);
                store->beginBatch();   // a group inside a group joins it
                store->setString("b", "two");
                store->save();         // waits for the end of the batch
                store->endBatch();
                store->setInt("c", 3);
                if (c.killInside) std::_Exit(0);
                store->endBatch();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        auto store = SqliteSettings::open(file);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("before", 0), 1);
        // A default that no key was set to, so a lost value can be told from a stored one.
        const int32_t missing = -1;
        const int32_t expectedA = c.killInside ? missing : 1;
        EXPECT_EQ(store->getInt("a", missing), expectedA);
        EXPECT_EQ(store->getString("b", "-"), c.killInside ? "-" : "two");
        EXPECT_EQ(store->getInt("c", missing), c.killInside ? missing : 3);
    }
}

// A writer in rollback mode killed mid-transaction leaves a hot journal: that is no damage, and
// the open rolls it back to the last commit.
TEST_F(SqliteSettingsTest, AHotJournalIsRolledBackNotTakenForDamage) {
    writeRealStore(path);
    // A -journal file exists in rollback mode only; with a write-ahead log the main file would not
    // be changed before the commit.
    execRaw(path, "PRAGMA journal_mode=DELETE");
    // The child reports 0 only if the journal is there when it dies. Without that check the test
    // could pass with nothing to roll back.
    EXPECT_EXIT(
        {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            // A tiny cache spills the changed pages into the file before the commit.
            sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; UPDATE settings SET svalue = 'changed';", nullptr, nullptr,
                         nullptr);
            std::_Exit(fs::exists(path + "-journal") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    auto store = SqliteSettings::open(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(damagedFilesIn(dir).empty());
    // The value from before the update: key1 was filled with 'b', and none of the 300 rows may be
    // lost.
    EXPECT_EQ(store->getString("key1", ""), std::string(200, 'b'));
    EXPECT_EQ(store->entries().size(), 300u);
}

// Opening an intact store is left to a worker before anyone knows whether the window will show,
// so it must write nothing; every other kind of file is left as it was, for open() to deal with.
TEST_F(SqliteSettingsTest, OnlyAnIntactStoreIsOpenedAheadAndNothingElseIsTouched) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;   // null: no file at all
        bool opens;
    };
    // Two cases open: a closed store and one with a log that is still pending. A store in rollback
    // mode is refused although its pages are sound, and so is a database without the settings
    // table.
    const std::vector<Case> cases = {
        {"kept store", [](const std::string& file) { writeRealStore(file); }, true},
        {"store with recent changes in its log", writeStoreWithLog, true},
        {"no store", nullptr, false},
        {"not a database", [](const std::string& file) { writeBytes(file, std::string(4096, 'x')); }, false},
        {"truncated store",
         [](const std::string& file) {
             writeRealStore(file);
             fs::resize_file(file, fs::file_size(file) / 2);
         },
         false},
        {"database without the table", [](const std::string& file) { execRaw(file, "CREATE TABLE other(x)"); }, false},
        {"store in rollback mode",
         [](const std::string& file) {
             writeRealStore(file);
             execRaw(file, "PRAGMA journal_mode=DELETE");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        const std::string file = SqliteSettings::defaultPathIn(folder.string());
        if (c.make) c.make(file);
        std::map<std::string, std::string> before;
        // Takes names and contents of everything in the folder, so a side file that appears or
        // vanishes shows up as well as a changed byte.
        for (const auto& entry : fs::directory_iterator(folder)) before[entry.path().string()] = readBytes(entry.path());

        auto store = SqliteSettings::openIntact(file);
        EXPECT_EQ(store != nullptr, c.opens);
        if (store) EXPECT_EQ(store->getString("key7"), std::string(200, 'a' + 7));
        // Closed before the folder is listed again, so files that exist during an open connection
        // do not count as changes.
        store.reset();
        // The comparison is for refused files; a store that did open may have had its log folded
        // in on closing.
        if (c.opens) continue;
        std::map<std::string, std::string> after;
        for (const auto& entry : fs::directory_iterator(folder)) after[entry.path().string()] = readBytes(entry.path());
        // Compared inside EXPECT_TRUE so that a failure prints a short message and not the binary
        // contents of the files.
        EXPECT_TRUE(before == after) << "the files changed";
        // The message is evaluated on failure only, when errors has at least one entry, so front()
        // is not called on an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}
