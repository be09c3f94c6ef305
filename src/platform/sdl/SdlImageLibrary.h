#pragma once
#include <SDL_image.h>

#include <string>

// The functions of SDL_image the window backend calls, looked up when a picture must first be
// rasterised, read or written rather than linked: a launch whose pictures all come from the
// picture cache never maps SDL_image nor the PNG, JPEG, TIFF and WebP libraries behind it.
struct SdlImageLibrary {
    static constexpr const char* kSoname = "libSDL2_image-2.0.so.0";

    // Loaded once per process; null with the reason in why when it cannot be loaded or lacks a function.
    static const SdlImageLibrary* load(std::string& why);

    decltype(&IMG_Init) init = nullptr;
    decltype(&IMG_Quit) quit = nullptr;
    decltype(&IMG_Load) loadFile = nullptr;
    decltype(&IMG_LoadSizedSVG_RW) loadSizedSvg = nullptr;
    decltype(&IMG_SavePNG) savePng = nullptr;
};
