/*
 * Checks how the pictures folder is found, first on text alone and then through the environment.
 * The parameterised cases hand parse() the content of a user-dirs file together with a home
 * folder, so they touch neither disk nor variables. The last test builds a home and config folder
 * of its own under the temporary folder, points the variables there and adds one source after
 * another, from the weakest to the strongest.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/desktop/XdgUserDirs.h"

namespace {
struct ParseCase {
    const char* name;
    const char* file;
    // nullopt means that the text gives no usable folder, which the caller can tell apart from a
    // path.
    std::optional<std::string> expected;
};

class XdgUserDirsParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(XdgUserDirsParse, ReadsThePicturesFolder) {
    EXPECT_EQ(XdgUserDirs::parse(GetParam().file, "XDG_PICTURES_DIR", "/home/hana"), GetParam().expected);
}

// The last argument turns each case's name into the end of the test's name, so names must be
// unique and made of letters and digits. As the "Absolute" case shows, a closing slash is dropped:
// /data/pics/ becomes /data/pics.
INSTANTIATE_TEST_SUITE_P(
    Files, XdgUserDirsParse,
    ::testing::Values(ParseCase{"UnderHome", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
                                "/home/hana/Pictures"},
                      ParseCase{"Absolute", "XDG_PICTURES_DIR=\"/data/pics/\"", "/data/pics"},
                      ParseCase{"WithSpacesAndEscapes", "  XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"  ", "/home/hana/My \"Pics\""},
                      ParseCase{"Japanese", "XDG_PICTURES_DIR=\"$HOME/画像\"", "/home/hana/画像"},
                      ParseCase{"LaterLineWins", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"", "/home/hana/b"},
                      ParseCase{"CommentedOut", "# XDG_PICTURES_DIR=\"$HOME/Pictures\"", std::nullopt},
                      ParseCase{"TurnedOffByPointingAtHome", "XDG_PICTURES_DIR=\"$HOME/\"", std::nullopt},
                      ParseCase{"Relative", "XDG_PICTURES_DIR=\"Pictures\"", std::nullopt},
                      ParseCase{"Unquoted", "XDG_PICTURES_DIR=$HOME/Pictures", std::nullopt},
                      ParseCase{"OtherVariable", "XDG_PICTURES_DIRS=\"$HOME/x\"\nXDG_DOWNLOAD_DIR=\"$HOME/y\"", std::nullopt},
                      ParseCase{"NotHome", "XDG_PICTURES_DIR=\"$HOMEDIR/x\"", std::nullopt},
                      ParseCase{"CommandSubstitution", "XDG_PICTURES_DIR=\"$HOME/$(rm)\"", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder from the user's file, the environment, or the fallback, with its own home folder.
TEST(XdgUserDirs, PicturesFolderComesFromTheFileThenTheEnvironmentThenHome) {
    // The process id keeps test runs going on at the same time apart; remove_all() clears what an
    // earlier process with the same id may have left.
    auto dir = std::filesystem::temp_directory_path() / ("hamster-xdg-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "config");
    std::string saved[3];
    const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"};
    // Copied into strings, because the text getenv() points to may change once setenv() is called.
    for (int i = 0; i < 3; ++i) saved[i] = std::getenv(names[i]) ? std::getenv(names[i]) : "";
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    unsetenv("XDG_PICTURES_DIR");

    EXPECT_EQ(XdgUserDirs::picturesFolder(), (dir / "Pictures").string());
    setenv("XDG_PICTURES_DIR", "/srv/pictures", 1);
    EXPECT_EQ(XdgUserDirs::picturesFolder(), "/srv/pictures");
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // read. XDG_PICTURES_DIR is still /srv/pictures, so getting Bilder proves that the file wins.
    std::ofstream(dir / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(XdgUserDirs::picturesFolder(), (dir / "Bilder").string());

    for (int i = 0; i < 3; ++i) {
        if (saved[i].empty()) unsetenv(names[i]);
        else setenv(names[i], saved[i].c_str(), 1);
    }
    std::filesystem::remove_all(dir);
}
}  // namespace
