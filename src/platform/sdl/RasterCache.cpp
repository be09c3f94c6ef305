/*
 * Saves each picture as a small header and its unpadded pixel rows, and finds it again by a hashed
 * file name. open and load try the user's entry first, delete it if it does not check out, then
 * turn to the shipped one unless a bake folder is set; open gives a reader for the rows, load a
 * surface over the mapped file. After a miss the caller rasterises and hands the result to store,
 * which writes it to the user's folder and the bake folder. An empty folder or entry name means
 * "off", and the helpers skip it.
 */
#include "platform/sdl/RasterCache.h"

#include <SDL.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/Debug.h"
#include "platform/sdl/MappedFile.h"

namespace fs = std::filesystem;

namespace {
// Clears dir on failure, since an empty name is what turns a folder off for later calls.
bool makeFolder(std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!ec) return true;
    Debug::logError("picture cache off, cannot make " + dir + ": " + ec.message());
    dir.clear();
    return false;
}

// FNV-1a: a stable name for an entry.
uint64_t fnv(std::string_view bytes, uint64_t hash = 1469598103934665603ull) {
    // Taken as unsigned char because a signed byte above 0x7F would sign-extend and change the
    // upper bits of the hash.
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string entryName(uint64_t hash, int width, int height) {
    char name[64];
    // Hash 0xab at 64x32 gives "00000000000000ab-64x32.argb"; even the longest int sizes stay
    // within the 64 bytes.
    std::snprintf(name, sizeof name, "%016llx-%dx%d.argb", static_cast<unsigned long long>(hash), width, height);
    return name;
}
}  // namespace

RasterCache::RasterCache(std::string dir, std::string shippedDir) : folder(std::move(dir)), shipped(std::move(shippedDir)) {
    makeFolder(folder);
}

void RasterCache::bakeInto(std::string dir) {
    // If the folder cannot be made, baking keeps its earlier value.
    if (makeFolder(dir)) baking = std::move(dir);
}

std::string RasterCache::userEntry(const std::string& svgPath, int width, int height) const {
    if (folder.empty()) return {};
    std::error_code ec;
    auto size = fs::file_size(svgPath, ec);
    if (ec) return {};
    auto stamp = fs::last_write_time(svgPath, ec).time_since_epoch().count();
    if (ec) return {};
    // The separators keep neighbouring numbers apart: size 12 with stamp 3 must not read the same
    // as size 1 with stamp 23.
    std::string key = svgPath + '\n' + std::to_string(size) + '\n' + std::to_string(stamp) + '\n' +
                      std::to_string(width) + 'x' + std::to_string(height);
    return folder + "/" + entryName(fnv(key), width, height);
}

std::string RasterCache::shippedEntry(const std::string& dir, const std::string& svgPath, int width, int height) const {
    if (dir.empty()) return {};
    // Hashing goes through the whole SVG on each call, which is why open and load ask for this
    // name only after the user's entry has missed.
    MappedFile content(svgPath);
    if (!content.data()) return {};
    return dir + "/" + entryName(fnv({static_cast<const char*>(content.data()), content.size()}), width, height);
}

namespace {
// An entry is a small header and the raw ARGB pixels: reading it is one copy, no decoding.
struct Header {
    // With three 4-byte fields after it the header takes 16 bytes, so a 64x32 entry is 16 + 64 x
    // 32 x 4 = 8208 bytes. A change of layout needs a new magic here and in both readers' checks,
    // or old entries would be misread.
    char magic[4] = {'H', 'P', 'X', '2'};
    int32_t width = 0;
    int32_t height = 0;
    uint32_t format = 0;   // the rasteriser's own pixel format, kept so the pixels come back unchanged
};
}  // namespace

namespace {
std::shared_ptr<SDL_Surface> readEntry(const std::string& entry, int width, int height) {
    if (entry.empty()) return nullptr;
    auto file = std::make_shared<MappedFile>(entry);
    Header h;
    // Widened before multiplying, so a large picture does not overflow int; open and load have
    // already refused sizes of zero or less.
    const std::size_t pixels = std::size_t(width) * std::size_t(height) * 4;
    if (!file->data() || file->size() < sizeof h + pixels) return nullptr;
    std::memcpy(&h, file->data(), sizeof h);
    // The format comes from the file, and the length check and the row pitch both assume 4 bytes a
    // pixel.
    if (std::string(h.magic, 4) != "HPX2" || h.width != width || h.height != height || SDL_BYTESPERPIXEL(h.format) != 4)
        return nullptr;
    // The surface draws on the mapped pixels; the mapping goes when the surface does.
    void* first = static_cast<char*>(const_cast<void*>(file->data())) + sizeof h;
    // SDL does not own pixels passed in this way, so freeing the surface leaves them alone. The
    // mapping is read-only: the surface may be drawn from, but not drawn on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(first, width, height, 32, width * 4, h.format);
    if (!surface) return nullptr;
    // The deleter holds the mapping, so the pixels outlast the surface that points at them.
    return std::shared_ptr<SDL_Surface>(surface, [file](SDL_Surface* s) { SDL_FreeSurface(s); });
}

// The entry's reader once its header and length show a whole picture of that size.
std::optional<RasterCache::Reader> openEntry(const std::string& entry, int width, int height) {
    if (entry.empty()) return std::nullopt;
    std::ifstream in(entry, std::ios::binary);
    if (!in) return std::nullopt;
    Header h;
    in.read(reinterpret_cast<char*>(&h), sizeof h);
    if (!in || std::string(h.magic, 4) != "HPX2" || h.width != width || h.height != height ||
        SDL_BYTESPERPIXEL(h.format) != 4)
        return std::nullopt;
    std::error_code ec;
    const auto size = fs::file_size(entry, ec);
    if (ec || size < sizeof h + uintmax_t(width) * uintmax_t(height) * 4) return std::nullopt;
    // The stream now stands just past the header, at the first row, where readRows goes on.
    return RasterCache::Reader(std::move(in), h.format, width);
}

void writeEntry(const std::string& entry, int width, int height, SDL_Surface* surface) {
    if (entry.empty()) return;
    // A surface with 4 bytes a pixel is written in its own format; others are converted to a
    // temporary one, freed below.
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
        // Row by row, to leave out the padding: at width 3 and pitch 16, only 12 bytes of each row
        // are written, as the readers expect.
        for (int y = 0; out && y < height; ++y)
            out.write(static_cast<const char*>(argb->pixels) + y * argb->pitch, std::streamsize(width) * 4);
        ok = bool(out);
    }
    if (!native) SDL_FreeSurface(argb);
    std::error_code ec;
    if (ok) fs::rename(temp, entry, ec);
    // A failed write or rename leaves no temporary file to pile up beside the entries.
    if (!ok || ec) fs::remove(temp, ec);
}
}  // namespace

bool RasterCache::Reader::readRows(void* pixels, int pitch, int rows) {
    // Rows back to back are read in one go: a large read bypasses the stream's buffer.
    if (pitch == width * 4) return bool(in.read(static_cast<char*>(pixels), std::streamsize(pitch) * rows));
    // With a wider pitch the bytes between the rows are left as they were.
    for (int y = 0; y < rows; ++y)
        if (!in.read(static_cast<char*>(pixels) + std::ptrdiff_t(y) * pitch, std::streamsize(width) * 4)) return false;
    return true;
}

std::optional<RasterCache::Reader> RasterCache::open(const std::string& svgPath, int width, int height) const {
    if (width <= 0 || height <= 0) return std::nullopt;
    std::string entry = userEntry(svgPath, width, height);
    if (auto reader = openEntry(entry, width, height)) return reader;
    // A damaged or foreign entry is rasterised again and replaced.
    if (!entry.empty()) {
        std::error_code ec;
        fs::remove(entry, ec);
    }
    // With a bake folder set, a shipped picture does not count as a hit, so that the caller
    // rasterises it and store can write it there.
    if (!baking.empty()) return std::nullopt;
    return openEntry(shippedEntry(shipped, svgPath, width, height), width, height);
}

std::shared_ptr<SDL_Surface> RasterCache::load(const std::string& svgPath, int width, int height) const {
    if (width <= 0 || height <= 0) return nullptr;
    std::string entry = userEntry(svgPath, width, height);
    if (auto surface = readEntry(entry, width, height)) return surface;
    // A damaged or foreign entry is rasterised again and replaced.
    if (!entry.empty()) {
        std::error_code ec;
        fs::remove(entry, ec);
    }
    return baking.empty() ? readEntry(shippedEntry(shipped, svgPath, width, height), width, height) : nullptr;
}

void RasterCache::store(const std::string& svgPath, int width, int height, SDL_Surface* surface) const {
    // A surface of another size is refused: the header and the row copy go by width and height,
    // not by the surface's own.
    if (width <= 0 || height <= 0 || !surface || surface->w != width || surface->h != height) return;
    writeEntry(userEntry(svgPath, width, height), width, height, surface);
    // The same pixels go under a second name, keyed by content, which is the name open and load
    // look for in the shipped folder.
    writeEntry(shippedEntry(baking, svgPath, width, height), width, height, surface);
}
