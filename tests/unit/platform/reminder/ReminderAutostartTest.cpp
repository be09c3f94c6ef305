/*
 * Checks the autostart entry that brings the reminder helper back at login: how its arguments are
 * quoted, where it lies and what it contains. The fixture points the config folder into a test
 * folder, so install() and remove() work on real files there.
 */
#include "platform/desktop/reminder/ReminderAutostart.h"

#include <fstream>
#include <sstream>

#include "unit/platform/reminder/ReminderTestFolder.h"

using AutostartTest = ReminderTestFolder;

// A result of nullopt refuses the argument, as for a newline or tab. Otherwise quoting comes first
// and string escaping second: one backslash becomes two, then four. A percent sign is doubled, as
// a single one would start a field code.
TEST(AutostartExec, ArgumentsAreQuotedAsTheDesktopEntryFormatAsks) {
    struct Case {
        std::string in;
        std::optional<std::string> out;
    };
    // The file's string escaping doubles every backslash of the Exec quoting.
    const Case cases[] = {
        {"/usr/bin/hamster-reminder", "\"/usr/bin/hamster-reminder\""},
        {"/home/a b/data", "\"/home/a b/data\""},
        {"/x/\"q\"", "\"/x/\\\\\"q\\\\\"\""},
        {"/x/$HOME`id`", "\"/x/\\\\$HOME\\\\`id\\\\`\""},
        {"/x/back\\slash", "\"/x/back\\\\\\\\slash\""},
        {"/x/100%", "\"/x/100%%\""},
        {"/x/new\nline", std::nullopt},
        {"/x/tab\t", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReminderAutostart::execArgument(c.in), c.out) << c.in;
}

TEST_F(AutostartTest, TheEntryLivesInTheConfigFolderOnePerDataFolder) {
    EXPECT_EQ(ReminderAutostart::folder(), (root / "config" / "autostart").string());
    setenv("XDG_CONFIG_HOME", "relative/path", 1);
    setenv("HOME", (root / "home").c_str(), 1);
    EXPECT_EQ(ReminderAutostart::folder(), (root / "home" / ".config" / "autostart").string())
        << "a relative XDG_CONFIG_HOME is ignored";
    // Put back so that the entry below is written to the test's config folder.
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);

    // The space in the name shows that the data folder stays one argument in Exec.
    const std::string other = (root / "other data").string();
    EXPECT_NE(ReminderAutostart::entryPath(data.string()), ReminderAutostart::entryPath(other));
    ASSERT_TRUE(ReminderAutostart::install("/opt/hamster/hamster-reminder", other));
    std::ifstream in(ReminderAutostart::entryPath(other));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\nExec=\"/opt/hamster/hamster-reminder\" --data-dir \"" + other + "\"\n"), std::string::npos)
        << text.str();
    // TryExec holds a plain path, so it is not quoted like Exec.
    EXPECT_NE(text.str().find("\nTryExec=/opt/hamster/hamster-reminder\n"), std::string::npos);
    ReminderAutostart::remove(other);
    EXPECT_FALSE(std::filesystem::exists(ReminderAutostart::entryPath(other)));
}
