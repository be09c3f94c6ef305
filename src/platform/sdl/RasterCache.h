#pragma once
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

struct SDL_Surface;

// Keeps rasterised SVG pictures on disk, so that a launch reads them back instead of
// rasterising the vectors again. Two folders are consulted:
//  - the user's cache, filled at run time; an entry is keyed by the SVG's path, size and
//    modification time and by the pixel size, so an edited picture is rasterised afresh;
//  - the pictures baked at build time for the default window and shipped with the assets,
//    keyed by the SVG's content and the pixel size, so they still match after the assets are
//    installed or moved, and never match an edited picture. The game only reads them.
class RasterCache {
public:
    // An empty folder turns that folder off.
    explicit RasterCache(std::string userFolder, std::string shippedFolder = {});
    // Writes every picture rasterised from now on into the shipped folder (the build's bake run).
    void bakeInto(std::string folder);

    // An entry being read: its pixel format, then its rows from the top, a band at a time, so
    // that a large picture can go into its texture without being held whole a second time.
    class Reader {
    public:
        Reader(std::ifstream in, uint32_t format, int width) : in(std::move(in)), pixelFormat(format), width(width) {}
        uint32_t format() const { return pixelFormat; }
        // The next rows, each width x 4 bytes, pitch bytes apart from the last. False if the file fails.
        bool readRows(void* pixels, int pitch, int rows);

    private:
        std::ifstream in;
        uint32_t pixelFormat;
        int width;
    };

    // The usable entry of exactly width x height (the user's, else the shipped one), or none;
    // a damaged user entry is removed, to be rasterised again and replaced.
    std::optional<Reader> open(const std::string& svgPath, int width, int height) const;
    // A surface of exactly width x height, or null when there is no usable entry. Its pixels are
    // the entry's own, mapped from the file rather than copied, until the surface is let go.
    std::shared_ptr<SDL_Surface> load(const std::string& svgPath, int width, int height) const;
    void store(const std::string& svgPath, int width, int height, SDL_Surface* surface) const;

private:
    std::string userEntry(const std::string& svgPath, int width, int height) const;
    std::string shippedEntry(const std::string& folder, const std::string& svgPath, int width, int height) const;
    std::string folder;
    std::string shipped;
    std::string baking;
};
