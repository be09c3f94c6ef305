/*
 * Checks how the data, state and cache folders follow from environment variables. The tests change
 * the variables of the whole process through set(), which notes the old value before each change,
 * and TearDown() uses those notes to put the environment back.
 */
#include "platform/desktop/UserFolders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {
// Sets the variables for one test and puts back what was there.
class UserFoldersTest : public ::testing::Test {
protected:
    void set(const char* var, const char* value) {
        const char* old = std::getenv(var);
        // A variable that was not set is kept as nullopt, apart from one set to an empty string,
        // so TearDown() knows which to unset.
        saved.push_back({var, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) setenv(var, value, 1);
        else unsetenv(var);
    }
    void TearDown() override {
        // Newest first: the loop below sets XDG_DATA_HOME three times, and only the oldest entry
        // holds the value from before the test.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            if (it->second) setenv(it->first, it->second->c_str(), 1);
            else unsetenv(it->first);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(UserFoldersTest, EachFolderIsTheXdgFolderWithTheGamesNameOnce) {
    set("XDG_DATA_HOME", "/x/data");
    set("XDG_STATE_HOME", "/x/state");
    set("XDG_CACHE_HOME", "/x/cache");
    EXPECT_EQ(UserFolders::data(), "/x/data/hamster");
    EXPECT_EQ(UserFolders::state(), "/x/state/hamster");
    EXPECT_EQ(UserFolders::cache(), "/x/cache/hamster");
}

TEST_F(UserFoldersTest, WithoutXdgFoldersTheyLieInTheHomeFolder) {
    set("HOME", "/home/pat");
    // Missing, empty and relative values must give the same default below HOME.
    for (const char* unset : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        set("XDG_DATA_HOME", unset);
        set("XDG_STATE_HOME", unset);
        set("XDG_CACHE_HOME", unset);
        EXPECT_EQ(UserFolders::data(), "/home/pat/.local/share/hamster");
        EXPECT_EQ(UserFolders::state(), "/home/pat/.local/state/hamster");
        EXPECT_EQ(UserFolders::cache(), "/home/pat/.cache/hamster");
    }
}
}  // namespace
