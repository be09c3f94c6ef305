#pragma once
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

    bool operator==(const DrawCommand& o) const {
        return kind == o.kind && texture == o.texture && rect == o.rect && color.r == o.color.r &&
               color.g == o.color.g && color.b == o.color.b && color.a == o.color.a && angle == o.angle &&
               flipX == o.flipX && flipY == o.flipY;
    }
};
