#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/sdl/FileReader.h"

namespace {
// A file of 100,000 bytes, each the low byte of its position times 7, so every piece is told apart.
std::string numberedFile() {
    const std::string path = (std::filesystem::temp_directory_path() / ("file-reader-" + std::to_string(getpid()))).string();
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 100000; ++i) out.put(char(i * 7));
    return path;
}

std::string expected(Sint64 at, size_t length) {
    std::string bytes;
    for (Sint64 i = at; i < at + Sint64(length) && i < 100000; ++i) bytes += char(i * 7);
    return bytes;
}
}  // namespace

// Reads as FreeType makes them: small ones here and there, inside and across the window, one
// larger than the window, and at the end; each gives the file's own bytes and moves the offset.
TEST(FileReaderTest, EveryReadGivesTheFilesBytesWhereverItFalls) {
    const std::string path = numberedFile();
    SDL_RWops* rw = FileReader::open(path);
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(SDL_RWsize(rw), 100000);
    struct Case {
        Sint64 seek;
        int whence;
        size_t length;
        size_t got;
    } cases[] = {
        {0, RW_SEEK_SET, 4, 4},          {2, RW_SEEK_CUR, 4, 4},          {32760, RW_SEEK_SET, 16, 16},
        {10, RW_SEEK_SET, 2, 2},         {50000, RW_SEEK_SET, 40000, 40000}, {-8, RW_SEEK_END, 16, 8},
        {0, RW_SEEK_END, 4, 0},          {99990, RW_SEEK_SET, 1, 1},
    };
    for (const Case& c : cases) {
        const Sint64 at = SDL_RWseek(rw, c.seek, c.whence);
        ASSERT_GE(at, 0);
        std::string got(c.length, '\0');
        EXPECT_EQ(SDL_RWread(rw, got.data(), 1, c.length), c.got) << "at " << at;
        got.resize(c.got);
        EXPECT_EQ(got, expected(at, c.got)) << "at " << at;
        EXPECT_EQ(SDL_RWtell(rw), at + Sint64(c.got));
    }
    EXPECT_LT(SDL_RWseek(rw, -1, RW_SEEK_SET), 0) << "no seek before the start";
    EXPECT_EQ(SDL_RWwrite(rw, "x", 1, 1), 0u) << "read only";
    SDL_RWclose(rw);
    std::filesystem::remove(path);
    EXPECT_EQ(FileReader::open(path), nullptr);
}
