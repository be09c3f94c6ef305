#pragma once
#include <functional>
#include <string>

// How the SDL backend opens its window.
struct SdlOptions {
    int width = 540;
    int height = 960;
    std::string title = "Hamster";
    // Skips the accelerated renderer (--software); the software one gives the same pixels on every
    // machine. Otherwise the path is measured (DrawPath).
    bool softwareRenderer = false;
    // Where rasterised pictures are kept between launches; empty turns that off.
    std::string pictureCache;
    // Where light copies of the text faces are kept between launches; empty turns them off.
    std::string fontCache;
    // Where the measured choice of drawing path is kept between launches; empty: measured each time.
    std::string drawPathFile;
    // Pictures baked at build time for the default window, read only.
    std::string shippedPictures;
    // The build's bake run: every picture rasterised goes into this folder.
    std::string bakePictures;
    // No window, input or sound: frames are drawn into memory by the software renderer, which
    // needs no display (the driver's screenshots).
    bool offscreen = false;
    // Work of the caller's to run beside the rest of the window's opening, started as soon as
    // SDL's video is up (see SdlBackend::open for why not sooner).
    std::function<void()> besideWindow;
};
