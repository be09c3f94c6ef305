#include "platform/sdl/BlendFill.h"

#include <SDL_surface.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace {
// SDL's blend arithmetic: products of 8-bit values scaled back down by 255, truncated.
constexpr unsigned mul(unsigned a, unsigned b) { return a * b / 255; }

// One channel's result for every value it can hold, the source colour already weighed in.
std::array<std::uint8_t, 256> blendTable(unsigned source, unsigned alpha) {
    std::array<std::uint8_t, 256> table{};
    const unsigned keep = 255 - alpha, added = mul(source, alpha);
    for (unsigned v = 0; v < 256; ++v) table[v] = std::uint8_t(mul(keep, v) + added);
    return table;
}
}  // namespace

bool BlendFill::apply(SDL_Surface* surface, const SDL_Rect& area, SDL_Color colour) {
    if (!surface || !surface->pixels || colour.a == 0 || colour.a == 255) return false;
    const Uint32 format = surface->format->format;
    const bool withAlpha = format == SDL_PIXELFORMAT_ARGB8888;
    if (!withAlpha && format != SDL_PIXELFORMAT_RGB888) return false;
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect rect;
    if (!SDL_IntersectRect(&area, &whole, &rect)) return true;
    const auto red = blendTable(colour.r, colour.a), green = blendTable(colour.g, colour.a),
               blue = blendTable(colour.b, colour.a);
    // The alpha channel's source is the fill's alpha itself, not weighed by it again.
    std::array<std::uint8_t, 256> coverage{};
    for (unsigned v = 0; v < 256; ++v) coverage[v] = std::uint8_t(mul(255u - colour.a, v) + colour.a);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch);
        for (Uint32* p = row + rect.x; p < row + rect.x + rect.w; ++p) {
            const Uint32 v = *p;
            const Uint32 rgb = Uint32(red[(v >> 16) & 0xFF]) << 16 | Uint32(green[(v >> 8) & 0xFF]) << 8 | blue[v & 0xFF];
            *p = withAlpha ? Uint32(coverage[v >> 24]) << 24 | rgb : rgb;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}
