#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlImageLibrary.h"

namespace {
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

struct Fill {
    Rect clip;   // the viewport it is drawn in
    Rect area;
    SDL_Color colour;
};

Color colourOf(SDL_Color c) { return Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

// The viewport's clip as the backend rounds it: each edge to the nearest pixel.
SDL_Rect clipOf(const Rect& r) {
    const int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
    return {x0, y0, int(std::lround(r.x + r.width)) - x0, int(std::lround(r.y + r.height)) - y0};
}

std::vector<Uint8> rgbRows(SDL_Surface* s) {
    SurfacePtr rgb(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0), SDL_FreeSurface);
    std::vector<Uint8> out;
    for (int y = 0; y < rgb->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch;
        out.insert(out.end(), row, row + rgb->w * 3);
    }
    return out;
}
}  // namespace

// Half-transparent fills are blended by the backend itself into the software renderer's surface,
// and a frame's black is drawn only where no clear covers it; at fractional places, over the edge,
// in a clipped viewport and at full alpha the result must be what SDL's renderer gives for the
// same calls.
TEST(SdlBackendFillTest, FillsGiveTheRenderersOwnPixels) {
    std::string why;
    const SdlImageLibrary* image = SdlImageLibrary::load(why);
    if (!image) GTEST_SKIP() << why;
    constexpr int kWidth = 120, kHeight = 90;
    const Rect whole(0, 0, kWidth, kHeight), inner(10.5f, 7.4f, 90.3f, 70.6f);
    const std::vector<Fill> fills{
        {inner, Rect(-3.7f, 5.2f, 60.9f, 40.5f), {0, 0, 0, 128}},
        {inner, Rect(20.25f, 30.75f, 80.5f, 50.5f), {255, 128, 51, 217}},
        {whole, Rect(0.5f, 0.5f, 119.5f, 89.5f), {25, 230, 100, 77}},
        {whole, Rect(30.9f, 10.1f, 1.2f, 60.0f), {255, 255, 255, 250}},
        {inner, Rect(50, 20, 30, 30), {10, 20, 30, 255}},
    };

    std::unique_ptr<Backend> backend = SdlBackend::createOffscreen(kWidth, kHeight);
    ASSERT_NE(backend, nullptr);
    // A frame before, so that the next one's black has something to cover.
    backend->beginFrame();
    backend->setViewport(whole);
    backend->fillRect(whole, Color(1, 1, 1, 1));
    backend->endFrame();
    backend->beginFrame();
    // A clear of part of the frame: the frame's black must still show around it.
    const SDL_Color cleared{90, 30, 200, 255};
    backend->setViewport(inner);
    backend->clear(colourOf(cleared));
    for (const Fill& f : fills) {
        backend->setViewport(f.clip);
        backend->fillRect(f.area, colourOf(f.colour));
    }
    backend->endFrame();
    const auto png = std::filesystem::temp_directory_path() / ("hamster-fill-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(backend->savePng(png.string()));
    SurfacePtr drawn(image->loadFile(png.string().c_str()), SDL_FreeSurface);
    std::filesystem::remove(png);
    ASSERT_NE(drawn, nullptr);

    SurfacePtr expected(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(expected.get());
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect innerClip = clipOf(inner);
    SDL_RenderSetClipRect(renderer, &innerClip);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, cleared.r, cleared.g, cleared.b, cleared.a);
    SDL_RenderFillRect(renderer, nullptr);
    for (const Fill& f : fills) {
        const SDL_Rect clip = clipOf(f.clip);
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, f.colour.r, f.colour.g, f.colour.b, f.colour.a);
        const SDL_FRect area{f.area.x, f.area.y, f.area.width, f.area.height};
        SDL_RenderFillRectF(renderer, &area);
    }
    SDL_RenderFlush(renderer);
    SDL_DestroyRenderer(renderer);
    EXPECT_EQ(rgbRows(drawn.get()), rgbRows(expected.get()));
}

namespace {
// One frame: a clear of the viewport, then an opaque picture at `at`; with forceClear, an
// invisible fill comes between them, so that the clear is drawn whatever the picture covers.
std::vector<Uint8> framePixels(const SdlImageLibrary* image, const Rect& damage, const Rect& at, bool forceClear) {
    std::unique_ptr<Backend> backend = SdlBackend::createOffscreen(120, 90);
    const TextureId cage = backend->loadTexture(std::string(HAMSTER_ASSET_DIR) + "/sprites/bg_cage.svg", 54, 96);
    EXPECT_NE(cage, 0u);
    const Rect whole(0, 0, 120, 90);
    // A first frame of white, then the frame looked at, whole or only its damaged part.
    backend->beginFrame();
    backend->setViewport(whole);
    backend->fillRect(whole, Color(1, 1, 1, 1));
    backend->endFrame();
    backend->setDamage(damage);
    backend->beginFrame();
    backend->setViewport(whole);
    backend->clear(Color(0.2f, 0.4f, 0.6f, 1));
    if (forceClear) backend->fillRect(Rect(0, 0, 1, 1), Color(0, 0, 0, 0));
    backend->drawTexture(cage, at, 0, false, false, Color::white());
    backend->endFrame();
    const auto png = std::filesystem::temp_directory_path() / ("hamster-clear-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(backend->savePng(png.string()));
    SurfacePtr drawn(image->loadFile(png.string().c_str()), SDL_FreeSurface);
    std::filesystem::remove(png);
    return drawn ? rgbRows(drawn.get()) : std::vector<Uint8>{};
}
}  // namespace

// A clear is left out when an opaque picture covers it; where the picture does not reach, at
// fractional edges or outside the damaged part, the clear's colour must still be there.
TEST(SdlBackendFillTest, AClearLeftOutUnderAPictureChangesNoPixel) {
    std::string why;
    const SdlImageLibrary* image = SdlImageLibrary::load(why);
    if (!image) GTEST_SKIP() << why;
    const Rect whole(0, 0, 120, 90);
    const std::vector<std::pair<Rect, Rect>> cases{
        {whole, Rect(0, 0, 120, 90)},             // covers exactly
        {whole, Rect(-0.5f, -0.5f, 121, 91)},     // fractional, short of the right and bottom edge
        {whole, Rect(-1.5f, -1.5f, 123.5f, 93.5f)},
        {whole, Rect(10, 10, 60, 50)},            // covers a part
        {Rect(20, 15, 30, 25), Rect(10, 10, 60, 50)},   // covers the damaged part only
        {Rect(20, 15, 30, 25), Rect(25, 10, 60, 50)},   // short of the damaged part
    };
    for (const auto& [damage, at] : cases) {
        EXPECT_EQ(framePixels(image, damage, at, false), framePixels(image, damage, at, true))
            << "damage " << damage.x << ',' << damage.y << ' ' << damage.width << 'x' << damage.height << ", picture at "
            << at.x << ',' << at.y << ' ' << at.width << 'x' << at.height;
    }
}
