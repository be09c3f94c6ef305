#pragma once
#include <string>

struct SDL_Surface;

// Keeps rasterised SVG pictures on disk, so that a launch after the first reads them back
// instead of rasterising the vectors again. An entry is keyed by the SVG's path, size and
// modification time and by the pixel size, so an edited picture is rasterised afresh.
class RasterCache {
public:
    // An empty folder turns the cache off.
    explicit RasterCache(std::string folder);
    // A surface of exactly width x height, or null when there is no usable entry.
    SDL_Surface* load(const std::string& svgPath, int width, int height) const;
    void store(const std::string& svgPath, int width, int height, SDL_Surface* surface) const;

private:
    std::string entryPath(const std::string& svgPath, int width, int height) const;
    std::string folder;
};
