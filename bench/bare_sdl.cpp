// The baseline for whole-process benchmarks: the least an SDL2 program must do to show what the
// game shows (one 540x960 window, the same renderer choice, a full-window background and ten
// moving sprites at 60 frames per second), so that the game's own cost can be read against it.
//
//   bare_sdl [--seconds N] [--first-frame-exit] [--software] [--background PICTURE]

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/DrawPath.h"
#include "platform/sdl/FrameLimiter.h"
#include "platform/sdl/ProcessClock.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kSprites = 10;
constexpr int kSpriteSize = 48;

struct Sprite {
    float x, y, vx, vy, angle, spin;
    SDL_Texture* texture;
};

// Takes over the surface and frees it whether or not the texture could be made, so the result of
// gradient(), disc() or picture() can be passed straight in. A null surface gives a null texture,
// which the drawing loop skips.
SDL_Texture* textureFrom(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!surface)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// The caller owns the surface. Red falls from 230 to 151 down the window, green from 200 to 141
// across it, and blue rises from 150 to 209 down it. Each value stays within a byte, so the OR-ed
// channels cannot spill into one another.
SDL_Surface* gradient() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return nullptr;
    for (int y = 0; y < kHeight; ++y) {
        // The pitch is in bytes and may include padding, so the row is found on a byte pointer
        // before the cast to pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kWidth; ++x)
            row[x] = 0xFF000000u | Uint32(230 - y * 80 / kHeight) << 16 | Uint32(200 - x * 60 / kWidth) << 8 |
                     Uint32(150 + y * 60 / kHeight);
    }
    return s;
}

// Draws a filled circle with a soft edge on a transparent square. The top byte of rgb must be
// zero, because the alpha is OR-ed into it.
SDL_Surface* disc(Uint32 rgb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSpriteSize, kSpriteSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return nullptr;
    const float r = kSpriteSize / 2.0f;
    for (int y = 0; y < kSpriteSize; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kSpriteSize; ++x) {
            // Distances are taken from pixel centres: with r = 24, columns 0 and 47 lie at -23.5
            // and 23.5, which keeps the disc symmetrical.
            float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
            // The edge fades over one pixel: a centre 23.5 from the middle gets alpha 1, one at 24
            // gets 0.5, and one at 24.5 or beyond gets 0.
            float a = std::fmin(std::fmax(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f), 1.0f);
            // A dark notch, so that the rotation is visible.
            Uint32 colour = (dx > 0 && std::fabs(dy) < 4) ? 0x202020u : rgb;
            row[x] = Uint32(std::lround(a * 255.0f)) << 24 | colour;
        }
    }
    return s;
}

// An SVG is rasterised for the window's size; other formats keep their own size and are stretched
// when drawn. The ending is compared case-sensitively, so "a.SVG" goes to IMG_Load.
SDL_Surface* picture(const std::string& path) {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0) {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file)
            return nullptr;
        SDL_Surface* s = IMG_LoadSizedSVG_RW(file, kWidth, kHeight);
        // The SVG loader does not close the stream it reads, so it is closed here whether or not
        // loading succeeded.
        SDL_RWclose(file);
        return s;
    }
    return IMG_Load(path.c_str());
}

// An empty XDG_CACHE_HOME counts as unset. With HOME=/home/u the result is
// /home/u/.cache/hamster-bare-sdl; without HOME it is relative to the working directory.
std::string cacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string root = xdg && *xdg ? xdg : std::string(home ? home : ".") + "/.cache";
    return root + "/hamster-bare-sdl";
}

}  // namespace

int main(int argc, char** argv) {
    // A returned status ends the process here, before the arguments are read or SDL is started.
    if (auto status = DrawPath::runProbeIfAsked()) return *status;
    const auto mainStart = std::chrono::steady_clock::now();

    double seconds = 20;
    bool firstFrameExit = false;
    bool software = false;
    std::string background;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that takes a value matches only when another argument follows, so a trailing
        // "--seconds" falls through to the usage message. Bad arguments exit with 2, SDL failures
        // with 1.
        if (arg == "--seconds" && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            // A non-zero character at end means text was left after the number, as in "5s".
            if (!end || *end || seconds < 0) {
                std::fprintf(stderr, "bare_sdl: --seconds wants a number of seconds\n");
                return 2;
            }
        } else if (arg == "--first-frame-exit") {
            firstFrameExit = true;
        } else if (arg == "--software") {
            software = true;
        } else if (arg == "--background" && i + 1 < argc) {
            background = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bare_sdl [--seconds N] [--first-frame-exit] [--software] "
                                 "[--background PICTURE]\n");
            return 2;
        }
    }

    // The game's choice of drawing path, made the same way and kept the same way between runs.
    DrawPath drawPath(software, cacheFolder() + "/draw-path.txt");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    // The same choices as the game's backend: linear sampling, the measured drawing path, no vsync.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    IMG_Init(IMG_INIT_PNG);
    SDL_Window* window = SDL_CreateWindow("Hamster", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    // A failed window leaves the renderer null too, so both failures leave through the one exit
    // below.
    SDL_Renderer* renderer = window ? drawPath.createRenderer(window) : nullptr;
    if (renderer) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0)
            std::fprintf(stderr, "bare_sdl: renderer %s, as %s\n", info.name, drawPath.reason().c_str());
    }
    if (!renderer) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    // A missing backdrop is reported but not fatal: the frames then show the black clear colour
    // behind the sprites.
    SDL_Texture* backdrop = textureFrom(renderer, background.empty() ? gradient() : picture(background));
    if (!backdrop)
        std::fprintf(stderr, "bare_sdl: no background: %s\n", SDL_GetError());
    std::vector<Sprite> sprites;
    for (int i = 0; i < kSprites; ++i) {
        Uint32 rgb = Uint32(0x40 + i * 18) << 16 | Uint32(0xC0 - i * 10) << 8 | Uint32(0x30 + i * 20);
        // 0.628 radians is about a tenth of a turn, so the ten sprites set off in directions
        // spread around the circle.
        float angle = float(i) * 0.628f;
        // The values follow the field order of Sprite. Starting points run from (40, 80) to (445,
        // 800), inside the 492 by 912 range that keeps a sprite fully in the window. Spin is in
        // degrees per second, from 30 to 165.
        sprites.push_back({float(40 + i * 45), float(80 + i * 80), 120.0f * std::cos(angle), 160.0f * std::sin(angle),
                           0.0f, 30.0f + 15.0f * float(i), textureFrom(renderer, disc(rgb))});
    }

    FrameLimiter limiter(60);
    long frames = 0;
    // Zero for the first frame, so the sprites are first shown exactly at their starting points.
    double dt = 0;
    // Wall time, not the sum of frame steps: those are clamped after a stall.
    const auto loopStart = std::chrono::steady_clock::now();
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT)
                running = false;

        // The window can be resized, so the size is read again each frame; the constants remain if
        // the query fails.
        int w = kWidth, h = kHeight;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        for (Sprite& s : sprites) {
            s.x += s.vx * float(dt);
            s.y += s.vy * float(dt);
            s.angle += s.spin * float(dt);
            // A sprite turns only while moving outwards. One left far outside by a shrinking
            // window therefore flips once and travels back, instead of flipping on each frame
            // until it is inside.
            if ((s.x < 0 && s.vx < 0) || (s.x > float(w - kSpriteSize) && s.vx > 0))
                s.vx = -s.vx;
            if ((s.y < 0 && s.vy < 0) || (s.y > float(h - kSpriteSize) && s.vy > 0))
                s.vy = -s.vy;
        }

        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (backdrop) {
            SDL_FRect full{0, 0, float(w), float(h)};
            SDL_RenderCopyExF(renderer, backdrop, nullptr, &full, 0, nullptr, SDL_FLIP_NONE);
        }
        for (const Sprite& s : sprites) {
            if (!s.texture)
                continue;
            SDL_FRect dst{s.x, s.y, float(kSpriteSize), float(kSpriteSize)};
            // The angle is in degrees, and the null centre makes SDL rotate about the middle of
            // dst.
            SDL_RenderCopyExF(renderer, s.texture, nullptr, &dst, double(s.angle), nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(renderer);
        ++frames;

        if (firstFrameExit) {
            // Read after the present call, so the figure includes drawing and presenting the first
            // frame.
            auto fromMain = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                                   mainStart).count();
            long long us = ProcessClock::sinceStartUs((long long)fromMain);
            std::printf("first_frame_us %lld\n", us);
            std::printf("first_frame_from_main_us %lld\n", (long long)fromMain);
            break;
        }
        // Checked after presenting and before waiting, so even --seconds 0 shows one frame and the
        // last frame adds no limiter wait.
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count() >= seconds)
            break;
        dt = limiter.waitForNextFrame();
    }
    std::printf("frames %ld\n", frames);
    std::fflush(stdout);

    // Textures go before the renderer, since destroying a renderer also frees its textures and
    // would leave these pointers dangling.
    for (Sprite& s : sprites)
        if (s.texture)
            SDL_DestroyTexture(s.texture);
    if (backdrop)
        SDL_DestroyTexture(backdrop);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
