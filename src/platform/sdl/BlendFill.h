#pragma once
#include <SDL_pixels.h>
#include <SDL_rect.h>

struct SDL_Surface;

// A half-transparent rectangle blended into a 32-bit surface with exactly the pixels SDL's own
// blended fill gives, a few times faster: the colour is the same for every pixel, so each
// channel's result is looked up rather than multiplied and divided. A dimmed screen behind a
// dialog, or a fade, covers the whole window, and SDL's fill was most of such a frame's drawing.
class BlendFill {
public:
    // Blends colour (its alpha from 1 to 254) into the part of area inside the surface (the
    // caller cuts it to its clip first). False, with nothing drawn, for a pixel format it does
    // not know or an alpha it leaves to SDL.
    static bool apply(SDL_Surface* surface, const SDL_Rect& area, SDL_Color colour);
};
