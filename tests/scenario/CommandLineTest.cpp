// The game's command line as a shell meets it: problems are one clear line and status 2, found
// before anything is created.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;

// What one run of the game left behind. The status stays -1 if the game did not exit by itself,
// for example when a signal ended it.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, not as an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts line ends, so text after the last newline does not count as a line.
size_t lineCount(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name keep tests that run side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("hamster-cli-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The name of a parameterised test contains a slash, so this may have to make two levels
        // of folders.
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path script(const std::string& text) {
        // The counter gives each script of a test its own file.
        fs::path p = dir / ("script" + std::to_string(++scripts));
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the game reads it.
        std::ofstream(p) << text;
        return p;
    }
    // The game with these arguments, without a display and with its own home folders.
    Outcome game(const std::string& args, const std::string& input = "") {
        const std::string home = (dir / "home").string();
        // The line is run by a shell: env removes the display variables and points the home
        // folders into the test's folder, and both output streams go to files that are read back
        // after the run.
        std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy HOME=" + home +
                          " XDG_STATE_HOME=" + home + "/state XDG_CACHE_HOME=" + home + "/cache XDG_DATA_HOME=" + home +
                          "/data " + std::string(HAMSTER_BINARY) + " " + args + " >" + (dir / "out").string() + " 2>" +
                          (dir / "err").string();
        // The text is printf's format, so backslash-n in it becomes a line end, and it must not
        // hold a single quote or a stray percent sign. The shell returns the status of the last
        // command in the pipe, which is the game.
        if (!input.empty()) cmd = "printf '" + input + "' | " + cmd;
        Outcome o;
        int raw = std::system(cmd.c_str());
        // The return value of system packs the exit code with other flags, so it has to be
        // unpacked first.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = slurp(dir / "out");
        o.err = slurp(dir / "err");
        return o;
    }
    // The path is only named here and not created, so its existence after a run shows that the
    // game made it.
    std::string data() const { return (dir / "data").string(); }

    fs::path dir;
    int scripts = 0;
};

// A script and a part of the message that must refuse it.
struct ScriptCase {
    std::string text;
    std::string error;
};
class HeadlessScriptFileTest : public CommandLineTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(HeadlessScriptFileTest, IsRefusedWholeBeforeTheGameStarts) {
    fs::path file = script(GetParam().text);
    Outcome o = game("--headless --data-dir " + data() + " --now 2024-01-01T00:00:00Z --script " + file.string());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(lineCount(o.out), 1u) << o.out;
    // Frame 0 and a null clock show that the script was refused before the game's time began.
    EXPECT_NE(o.out.find(R"({"event":"error","frame":0,"clock":null,"text":")"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(GetParam().error), std::string::npos) << o.out;
    EXPECT_FALSE(fs::exists(data())) << "nothing is created for a script that cannot run";
}

INSTANTIATE_TEST_SUITE_P(Lines, HeadlessScriptFileTest,
                         ::testing::Values(ScriptCase{"frames 1\ntap abc\n", ":2: tap expects X Y"},
                                           ScriptCase{"wait xyz\n", ":1: wait expects seconds"},
                                           ScriptCase{"frames 1\n\nanswer maybe\n", ":3: answer expects positive"},
                                           ScriptCase{"clock +9e11\n", ":1: clock +9e11 leaves the years 1 to 9999"},
                                           ScriptCase{"frames 99999999\n", ":1: frames 99999999 is more than"},
                                           ScriptCase{"frames 1\nscreenshot shot.png\n", "screenshot is for window scripts"}),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(CommandLineTest, AMissingScriptFileIsRefusedBeforeTheGameStarts) {
    Outcome o = game("--headless --data-dir " + data() + " --script " + (dir / "none").string());
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.out.find("no such file"), std::string::npos) << o.out;
    EXPECT_FALSE(fs::exists(data()));
}

TEST_F(CommandLineTest, StandardInputIsCheckedLineByLineAndStopsAtTheFirstBadOne) {
    // The doubled backslashes leave the two characters backslash and n for printf to turn into
    // line ends.
    Outcome o = game("--headless --data-dir " + data() + " --now 2024-01-01T00:00:00Z", "frames 2\\ntap abc\\nframes 5\\n");
    EXPECT_EQ(o.status, 2);
    // The first line did run: two frames of 1/60 s make 33 ms on the clock. The bad second line
    // then stops the run at frame 2.
    EXPECT_NE(o.out.find(R"("frame":2,"clock":"2024-01-01T00:00:00.033Z","text":"tap expects X Y)"), std::string::npos)
        << o.out;
}

class OptionErrorTest : public CommandLineTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(OptionErrorTest, IsOneLineAndStatusTwo) {
    std::string args = GetParam();
    // The cases are listed before a test's folder exists, so they carry the word DATA, which is
    // replaced here. The path itself must not contain that word, or the loop would not end.
    for (size_t at; (at = args.find("DATA")) != std::string::npos;) args.replace(at, 4, data());
    Outcome o = game(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(lineCount(o.err), 1u) << o.err;
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_EQ(o.err.rfind("hamster: ", 0), 0u) << o.err;
    EXPECT_FALSE(fs::exists(data()));
}

INSTANTIATE_TEST_SUITE_P(Options, OptionErrorTest,
                         ::testing::Values("--bogus", "--headless", "--headless --data-dir DATA --fps 0",
                                           "--headless --data-dir DATA --lang fr", "--headless --data-dir DATA --seconds 3",
                                           "--headless --data-dir DATA --script-window x", "--now 2024-01-01T00:00:00Z",
                                           "--tz UTC --data-dir DATA", "--seed abc", "--data-dir DATA --seconds -1"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return "Case" + std::to_string(info.index); });

#ifdef HAMSTER_HAVE_SDL
TEST_F(CommandLineTest, TheWindowWithoutADisplaySaysSoAndFails) {
    // The helper has removed the display variables, so the window has nowhere to open.
    Outcome o = game("--data-dir " + data() + " --seconds 1");
    EXPECT_NE(o.status, 0);
    EXPECT_NE(o.err.find("no display"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(data())) << "no store is opened for a window nobody sees";
}

TEST_F(CommandLineTest, AWindowScriptIsCheckedBeforeTheWindowOpens) {
    // The element type is deduced from the braced list, so each entry has to be a std::string; the
    // third one is already.
    for (const std::string& text : {std::string("wait 1\nbutton\n"), std::string("clock +5\n"),
                                    "screenshot " + (dir / "no/such/folder.png").string() + "\n"}) {
        Outcome o = game("--data-dir " + data() + " --script-window " + script(text).string());
        EXPECT_EQ(o.status, 2) << text;
        // A window run reports its problem on standard error, while the headless runs above report
        // an event on standard output.
        EXPECT_EQ(lineCount(o.err), 1u) << o.err;
        EXPECT_FALSE(fs::exists(data()));
    }
    // The option is checked like the script command: the folder for the picture has to exist
    // beforehand.
    Outcome o = game("--data-dir " + data() + " --screenshot " + (dir / "no/shot.png").string());
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("no folder"), std::string::npos) << o.err;
}
#endif
}  // namespace
