#pragma once
#include <memory>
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
