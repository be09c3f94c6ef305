/*
 * Checks script parsing at two levels: single lines through ScriptCommand::parse and whole files
 * through parseFile. A line gives a command, or no value and an error text, or no value and an
 * empty error when it holds nothing to run. The file tests share a scratch folder that the fixture
 * creates and removes around each of them. Screenshot paths are tested during parsing, with
 * unwritablePath giving the reason for a refusal.
 */
#include "platform/headless/ScriptCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using Verb = ScriptCommand::Verb;

namespace {
ScriptCommand parsed(const std::string& line) {
    std::string error;
    std::optional<ScriptCommand> c = ScriptCommand::parse(line, error);
    EXPECT_TRUE(c.has_value()) << line << ": " << error;
    // On a failed parse the test is already marked as failed; a default command lets the caller's
    // field checks go on without reading an empty optional.
    return c.value_or(ScriptCommand{});
}

TEST(ScriptCommandTest, DecodesEachCommandsArguments) {
    EXPECT_EQ(parsed("frames 1000000").count, 1000000u);
    EXPECT_EQ(parsed("wait 0.25").seconds, 0.25);
    EXPECT_EQ(parsed("clock -1.5").seconds, -1.5);
    EXPECT_EQ(parsed("clock set 1970-01-01T00:00:01+00:00").atMicros, 1'000'000);
    // Leading spaces and the carriage return of a Windows line ending are dropped before the
    // arguments are read.
    ScriptCommand tap = parsed("  tap -1.5 2\r");
    EXPECT_EQ(tap.verb, Verb::Tap);
    EXPECT_EQ(tap.x, -1.5);
    EXPECT_EQ(tap.y, 2);
    EXPECT_EQ(parsed("answer negative").answer, DialogQueue::Answer::Negative);
    EXPECT_EQ(parsed("button menu_close").word, "menu_close");
    // The script holds a backslash and an n, two characters, which the parser turns into one
    // newline.
    EXPECT_EQ(parsed("type a\\nb").text, "a\nb");
    EXPECT_EQ(parsed("panel cancel").word, "cancel");
}

TEST(ScriptCommandTest, BlankLinesAndCommentsAreNeitherCommandsNorErrors) {
    for (const char* line : {"", "   ", "\r", "# frames x", "  # anything"}) {
        // Preset to show that parse() clears the text: an empty error is what tells a blank line
        // from a bad one.
        std::string error = "unset";
        EXPECT_FALSE(ScriptCommand::parse(line, error).has_value()) << line;
        EXPECT_EQ(error, "") << line;
    }
}

class ScriptFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("script-command-test-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ScriptFileTest, AFileIsCheckedWholeAndTheFirstBadLineIsNamed) {
    std::ofstream(dir / "s") << "frames 1\n\n# note\nwait 2\nanswer maybe\nbogus\n";
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(ScriptCommand::parseFile((dir / "s").string(), commands, error));
    EXPECT_EQ(error, (dir / "s").string() + ":5: answer expects positive, negative or close");

    std::ofstream(dir / "good") << "frames 1\n\n# note\nwait 2\n";
    commands.clear();
    ASSERT_TRUE(ScriptCommand::parseFile((dir / "good").string(), commands, error)) << error;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].verb, Verb::Wait);
}

TEST_F(ScriptFileTest, AMissingScriptIsAnError) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(ScriptCommand::parseFile((dir / "none").string(), commands, error));
    EXPECT_EQ(error, "cannot read script " + (dir / "none").string() + ": no such file");
    // A folder exists but cannot be read as a script, so it is refused too.
    EXPECT_FALSE(ScriptCommand::parseFile(dir.string(), commands, error));
}

TEST_F(ScriptFileTest, AScreenshotMustBeWritableWhereItIsAsked) {
    EXPECT_EQ(ScriptCommand::unwritablePath((dir / "a.png").string()), std::nullopt);
    EXPECT_EQ(ScriptCommand::unwritablePath((dir / "no/a.png").string()), "no folder " + (dir / "no").string());
    EXPECT_EQ(ScriptCommand::unwritablePath(dir.string()), "it is a folder");
    std::string error;
    EXPECT_FALSE(ScriptCommand::parse("screenshot " + (dir / "no/a.png").string(), error).has_value());
    EXPECT_NE(error.find("no folder"), std::string::npos) << error;
    if (geteuid() != 0) {   // root writes anywhere
        fs::create_directories(dir / "ro");
        // Read and search without write: the folder is found, yet no file can be created in it.
        fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(ScriptCommand::unwritablePath((dir / "ro/a.png").string()), "not writable");
        fs::permissions(dir / "ro", fs::perms::owner_all);
    }
}
}  // namespace
