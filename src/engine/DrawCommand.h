#pragma once
#include <cstring>

#include "engine/Math.h"
#include "engine/backend/Backend.h"

// One draw request of a frame as the engine keeps it until it knows whether the frame is shown.
// Equal commands draw equal pixels, so two frames of equal commands are one picture.
struct DrawCommand {
    enum class Kind { Viewport, Clear, Texture, Fill, Circle };
    Kind kind = Kind::Fill;
    TextureId texture = 0;   // Texture only
    Rect rect;               // Viewport, Texture, Fill; Circle: centre in x, y and radius in width
    Color color;             // clear or fill colour, tint
    float angle = 0;
    bool flipX = false, flipY = false;
    // Fills the struct out to its alignment, so that it has no padding and two commands can be
    // compared as bytes (sameBytes).
    bool unused[2] = {false, false};

    bool operator==(const DrawCommand& o) const {
        return kind == o.kind && texture == o.texture && rect == o.rect && color == o.color && angle == o.angle &&
               flipX == o.flipX && flipY == o.flipY;
    }
    // The recorder's test for a whole frame: equal bytes are equal commands (only a zero's sign
    // can make equal commands differ, which costs a redraw at most).
    static bool sameBytes(const DrawCommand* a, const DrawCommand* b, size_t count) {
        return count == 0 || std::memcmp(a, b, count * sizeof(DrawCommand)) == 0;
    }
};
static_assert(sizeof(DrawCommand) == 12 * sizeof(float), "DrawCommand has no padding");
