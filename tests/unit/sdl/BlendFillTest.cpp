/*
 * Compares BlendFill's output pixel by pixel with SDL's software renderer. Two identical patterned
 * surfaces are made, one is filled through a renderer and the other by BlendFill::apply, and their
 * pixels must be equal for each format, colour and clipped area. Further tests pin down which
 * surfaces and alphas apply refuses, and that SDL itself gives the same pixels for an opaque
 * colour whether blending is on or off.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/sdl/BlendFill.h"

namespace {
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Every value of every channel appears somewhere, alpha included.
SurfacePtr patterned(Uint32 format) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, format), SDL_FreeSurface);
    for (int y = 0; y < s->h; ++y) {
        // Rows are found through the pitch, which is in bytes and may be larger than the width
        // times 4, hence the step through Uint8 before the cast.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const Uint32 i = Uint32(y * s->w + x);
            // The multipliers 1, 7, 13 and 29 are odd, so each channel runs through all 256 values
            // in 256 consecutive pixels, and in different orders. The 64 x 48 surface has 3072
            // pixels, which is 12 such runs.
            row[x] = SDL_MapRGBA(s->format, Uint8(i), Uint8(i * 7 + 3), Uint8(i * 13 + 5), Uint8(i * 29 + 11));
        }
    }
    return s;
}

std::vector<Uint32> pixelsOf(const SDL_Surface* s) {
    std::vector<Uint32> out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        // Copies just the visible width, so padding at a row's end cannot make two equal pictures
        // differ.
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}
}  // namespace

// The fast fill must leave exactly the pixels SDL's software renderer leaves, or a dialog's dimmed
// screen and a fade would look different from one frame to the next.
TEST(BlendFillTest, GivesTheSoftwareRenderersPixels) {
    const std::vector<Uint32> formats{SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888};
    const std::vector<SDL_Color> colours{{0, 0, 0, 128}, {255, 255, 255, 1}, {200, 100, 30, 217}, {17, 240, 90, 254}, {90, 60, 255, 64}};
    // Inside, over an edge, and clipped to a smaller part.
    const std::vector<std::tuple<SDL_Rect, SDL_Rect>> areas{
        {{5, 4, 40, 30}, {0, 0, 64, 48}}, {{-10, 20, 100, 100}, {-5, -5, 100, 100}}, {{0, 0, 64, 48}, {10, 7, 21, 13}}};
    for (Uint32 format : formats)
        for (const SDL_Color& c : colours)
            for (const auto& [area, clip] : areas) {
                SurfacePtr bySdl = patterned(format), byUs = patterned(format);
                SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl.get());
                ASSERT_NE(renderer, nullptr) << SDL_GetError();
                SDL_RenderSetClipRect(renderer, &clip);
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
                SDL_RenderFillRect(renderer, &area);
                // SDL may queue draw commands; the flush carries out the fill before the renderer
                // goes away and the surface is read. The surface itself stays owned by bySdl.
                SDL_RenderFlush(renderer);
                SDL_DestroyRenderer(renderer);

                SDL_Rect clipped{};
                // The second area becomes x -5, y 20, 95 x 75, which still reaches past the 64 x
                // 48 surface. So apply has to keep to the surface by itself, here columns 0 to 63
                // and rows 20 to 47.
                SDL_IntersectRect(&area, &clip, &clipped);
                ASSERT_TRUE(BlendFill::apply(byUs.get(), clipped, c));
                EXPECT_EQ(pixelsOf(byUs.get()), pixelsOf(bySdl.get()))
                    << SDL_GetPixelFormatName(format) << " colour " << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ','
                    << int(c.a) << " area " << area.x << ',' << area.y << ' ' << area.w << 'x' << area.h;
            }
}

TEST(BlendFillTest, LeavesOtherFormatsAndOpaqueColoursToSdl) {
    SurfacePtr rgb565(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 16, SDL_PIXELFORMAT_RGB565), SDL_FreeSurface);
    EXPECT_FALSE(BlendFill::apply(rgb565.get(), {0, 0, 8, 8}, {0, 0, 0, 128}));
    SurfacePtr argb = patterned(SDL_PIXELFORMAT_ARGB8888);
    const std::vector<Uint32> before = pixelsOf(argb.get());
    // A refusal must also leave the surface untouched, since the caller is then to draw the fill
    // another way. Both ends of the alpha range, 255 and 0, are refused.
    EXPECT_FALSE(BlendFill::apply(argb.get(), {0, 0, 8, 8}, {0, 0, 0, 255}));
    EXPECT_FALSE(BlendFill::apply(argb.get(), {0, 0, 8, 8}, {0, 0, 0, 0}));
    EXPECT_EQ(pixelsOf(argb.get()), before);
}

// An opaque colour is drawn as a plain fill: blended at full alpha it gives the same pixels.
TEST(BlendFillTest, AnOpaqueBlendedFillIsAPlainFill) {
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
        std::vector<Uint32> results[2];
        for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE}) {
            SurfacePtr s = patterned(format);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(s.get());
            ASSERT_NE(renderer, nullptr) << SDL_GetError();
            SDL_SetRenderDrawBlendMode(renderer, mode);
            SDL_SetRenderDrawColor(renderer, 200, 100, 30, 255);
            // Fractional edges make the test cover rounding as well: both modes must settle on the
            // same whole pixels.
            const SDL_FRect area{3.5f, 2.25f, 40.75f, 30.5f};
            SDL_RenderFillRectF(renderer, &area);
            SDL_RenderFlush(renderer);
            SDL_DestroyRenderer(renderer);
            // The comparison serves as the index: blended pixels go to 0 and plain ones to 1.
            results[mode == SDL_BLENDMODE_NONE] = pixelsOf(s.get());
        }
        EXPECT_EQ(results[0], results[1]) << SDL_GetPixelFormatName(format);
    }
}
