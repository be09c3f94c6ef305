#include "platform/sdl/RasterCache.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/Debug.h"

namespace fs = std::filesystem;

RasterCache::RasterCache(std::string dir) : folder(std::move(dir)) {
    if (folder.empty()) return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Debug::logError("picture cache off, cannot make " + folder + ": " + ec.message());
        folder.clear();
    }
}

std::string RasterCache::entryPath(const std::string& svgPath, int width, int height) const {
    std::error_code ec;
    auto size = fs::file_size(svgPath, ec);
    if (ec) return {};
    auto stamp = fs::last_write_time(svgPath, ec).time_since_epoch().count();
    if (ec) return {};
    std::string key = svgPath + '\n' + std::to_string(size) + '\n' + std::to_string(stamp) + '\n' +
                      std::to_string(width) + 'x' + std::to_string(height);
    uint64_t hash = 1469598103934665603ull;   // FNV-1a: a stable name for the entry
    for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
    char name[40];
    std::snprintf(name, sizeof name, "%016llx.argb", static_cast<unsigned long long>(hash));
    return folder + "/" + name;
}

namespace {
// An entry is a small header and the raw ARGB pixels: reading it is one copy, no decoding.
struct Header {
    char magic[4] = {'H', 'P', 'X', '2'};
    int32_t width = 0;
    int32_t height = 0;
    uint32_t format = 0;   // the rasteriser's own pixel format, kept so the pixels come back unchanged
};
}  // namespace

SDL_Surface* RasterCache::load(const std::string& svgPath, int width, int height) const {
    if (folder.empty() || width <= 0 || height <= 0) return nullptr;
    std::string entry = entryPath(svgPath, width, height);
    if (entry.empty()) return nullptr;
    std::ifstream in(entry, std::ios::binary);
    if (!in) return nullptr;
    Header h;
    in.read(reinterpret_cast<char*>(&h), sizeof h);
    SDL_Surface* surface = nullptr;
    if (in && std::string(h.magic, 4) == "HPX2" && h.width == width && h.height == height &&
        SDL_BYTESPERPIXEL(h.format) == 4) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, h.format);
        for (int y = 0; surface && y < height; ++y)
            if (!in.read(static_cast<char*>(surface->pixels) + y * surface->pitch, std::streamsize(width) * 4)) {
                SDL_FreeSurface(surface);
                surface = nullptr;
            }
    }
    // A damaged or foreign entry is rasterised again and replaced.
    if (!surface) {
        std::error_code ec;
        fs::remove(entry, ec);
    }
    return surface;
}

void RasterCache::store(const std::string& svgPath, int width, int height, SDL_Surface* surface) const {
    if (folder.empty() || width <= 0 || height <= 0 || !surface || surface->w != width || surface->h != height) return;
    std::string entry = entryPath(svgPath, width, height);
    if (entry.empty()) return;
    const bool native = surface->format->BytesPerPixel == 4;
    SDL_Surface* argb = native ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    // Written aside and renamed, so a killed process never leaves half a picture under the name.
    std::string temp = entry + ".tmp" + std::to_string(getpid());
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        Header h;
        h.width = width;
        h.height = height;
        h.format = argb->format->format;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        for (int y = 0; out && y < height; ++y)
            out.write(static_cast<const char*>(argb->pixels) + y * argb->pitch, std::streamsize(width) * 4);
        ok = bool(out);
    }
    if (!native) SDL_FreeSurface(argb);
    std::error_code ec;
    if (ok) fs::rename(temp, entry, ec);
    if (!ok || ec) fs::remove(temp, ec);
}
