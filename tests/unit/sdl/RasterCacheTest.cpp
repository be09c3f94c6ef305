#include "platform/sdl/RasterCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {
namespace fs = std::filesystem;

struct CacheFolder {
    fs::path root = fs::path(std::getenv("XDG_CACHE_HOME")) / "raster-cache-test";
    fs::path svg = root / "picture.svg";
    CacheFolder() {
        fs::create_directories(root);
        std::ofstream(svg) << "<svg/>";
    }
    ~CacheFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::vector<fs::path> entries() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(root / "user"))
            if (e.path().extension() == ".argb") found.push_back(e.path());
        return found;
    }
};

// A picture whose every pixel differs from its neighbours, with some translucent ones.
SDL_Surface* picture(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = Uint32((x * 7 + y * 131) * 2654435761u) | (x % 5 ? 0xFF000000u : 0);
    return s;
}

TEST(RasterCacheTest, AnEntryReadsBackInBandsToTheSamePixels) {
    CacheFolder folder;
    RasterCache cache((folder.root / "user").string());
    SDL_Surface* stored = picture(37, 50);
    cache.store(folder.svg.string(), 37, 50, stored);

    auto reader = cache.open(folder.svg.string(), 37, 50);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->format(), Uint32(SDL_PIXELFORMAT_ARGB8888));
    std::vector<Uint32> pixels(37 * 50);
    // Uneven bands, the last one short, as a texture is filled.
    for (int y = 0, rows = 16; y < 50; y += rows)
        ASSERT_TRUE(reader->readRows(pixels.data() + y * 37, 37 * 4, std::min(rows, 50 - y)));
    for (int y = 0; y < 50; ++y)
        ASSERT_EQ(std::memcmp(pixels.data() + y * 37, static_cast<Uint8*>(stored->pixels) + y * stored->pitch, 37 * 4), 0) << y;
    EXPECT_FALSE(cache.open(folder.svg.string(), 37, 49));   // another size is another entry
    SDL_FreeSurface(stored);
}

// An entry cut short (a full disk, a killed copy) is not drawn half black: it is removed, to be
// rasterised again, and the whole-surface read refuses it alike.
TEST(RasterCacheTest, AShortEntryIsRemovedInsteadOfRead) {
    CacheFolder folder;
    RasterCache cache((folder.root / "user").string());
    SDL_Surface* stored = picture(20, 20);
    cache.store(folder.svg.string(), 20, 20, stored);
    SDL_FreeSurface(stored);
    ASSERT_EQ(folder.entries().size(), 1u);
    const fs::path entry = folder.entries()[0];
    fs::resize_file(entry, fs::file_size(entry) - 4);

    EXPECT_FALSE(cache.open(folder.svg.string(), 20, 20));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(cache.load(folder.svg.string(), 20, 20), nullptr);
}
}  // namespace
