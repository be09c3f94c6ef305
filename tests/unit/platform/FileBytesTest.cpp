/*
 * Exercises the byte-level file helpers on real files: writing replaces, reading a head gives all
 * the bytes asked for or nothing, and copying never overwrites. Each test works in a scratch
 * folder of its own, made and removed by the fixture.
 */
#include "platform/desktop/FileBytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

class FileBytesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        root = fs::temp_directory_path() / ("hamster-filebytes-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    std::string at(const char* name) const { return (root / name).string(); }
    fs::path root;
};

TEST_F(FileBytesTest, WrittenBytesReadBackAndAShortFileHasNoHead) {
    // The length is given because the bytes include a zero, which would otherwise end the string
    // after 4 characters.
    const std::string bytes("\x89PNG\0\r\n", 7);
    ASSERT_TRUE(FileBytes::write(at("a"), bytes));
    EXPECT_EQ(FileBytes::head(at("a"), 7), bytes);
    EXPECT_EQ(FileBytes::head(at("a"), 3), bytes.substr(0, 3));
    EXPECT_FALSE(FileBytes::head(at("a"), 8)) << "shorter than asked";
    EXPECT_FALSE(FileBytes::head(at("missing"), 1));
    ASSERT_TRUE(FileBytes::write(at("a"), "x"));
    EXPECT_EQ(fs::file_size(at("a")), 1u) << "a write replaces, never appends";
    EXPECT_FALSE(FileBytes::write(at("no/such/folder"), "x"));
}

TEST_F(FileBytesTest, ACopyGoesOnlyToAPathThatIsFree) {
    std::string big(200 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7);
    ASSERT_TRUE(FileBytes::write(at("from"), big));
    // The result is an error code, so false means the copy succeeded.
    EXPECT_FALSE(FileBytes::copyToNew(at("from"), at("to")));
    EXPECT_EQ(FileBytes::head(at("to"), big.size()), big) << "copied whole, past one buffer";

    ASSERT_TRUE(FileBytes::write(at("taken"), "keep"));
    EXPECT_EQ(FileBytes::copyToNew(at("from"), at("taken")), std::errc::file_exists);
    EXPECT_EQ(FileBytes::head(at("taken"), 4), "keep");
    EXPECT_EQ(FileBytes::copyToNew(at("missing"), at("new")), std::errc::no_such_file_or_directory);
    // A failed copy must not leave an empty target behind.
    EXPECT_FALSE(fs::exists(at("new")));
}
}  // namespace
