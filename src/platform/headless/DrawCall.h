#pragma once
#include "engine/Math.h"
#include "engine/backend/Backend.h"

// One draw request as the recording painter kept it; coordinates are screen pixels.
struct DrawCall {
    enum class Kind { Clear, Texture, Fill, Circle };
    Kind kind = Kind::Fill;
    TextureId texture = 0;   // Texture only
    Rect rect;               // Clear: the viewport; Circle: the circle's bounding box
    Rect clip;               // the viewport in force
    Color color;             // fill colour or tint
    float angle = 0;
    bool flipX = false, flipY = false;
};
