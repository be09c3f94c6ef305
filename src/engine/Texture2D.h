#pragma once
#include <vector>

#include "engine/Math.h"

// A small texture of colours made by code (the fade overlay's one pixel).
class Texture2D {
public:
    Texture2D(int width, int height) : w(width), pixels(size_t(width * height)) {}
    void setPixel(int x, int y, Color c) { pixels[size_t(y * w + x)] = c; }
    // Uploads the pixels; what is shown is limited to 0..1 per component.
    void apply() {
        uploaded.resize(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) uploaded[i] = pixels[i].clamped();
    }
    Color shownPixel(int x, int y) const {
        size_t i = size_t(y * w + x);
        return i < uploaded.size() ? uploaded[i] : Color::clear();
    }

private:
    int w;
    std::vector<Color> pixels;
    std::vector<Color> uploaded;
};
