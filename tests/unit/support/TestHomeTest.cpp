/*
 * Checks that the home and XDG folders in the environment all sit directly in one folder and that
 * none is the user's real home.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The folders a player's files go to must be the test's own, never the real home.
TEST(TestHomeTest, EveryTestRunsWithFoldersOfItsOwn) {
    // The user database is asked because HOME itself is one of the values under test.
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::filesystem::path realHome = std::filesystem::weakly_canonical(user->pw_dir);
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    // With HOME at /tmp/t/home, the other folders must be direct children of /tmp/t.
    const std::filesystem::path root = std::filesystem::path(home).parent_path();
    for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        const char* value = std::getenv(var);
        ASSERT_TRUE(value && *value) << var << " is not set";
        const auto path = std::filesystem::weakly_canonical(value);
        EXPECT_NE(path, realHome) << var;
        EXPECT_EQ(path.parent_path(), std::filesystem::weakly_canonical(root)) << var << " is outside the test's folder";
    }
}
