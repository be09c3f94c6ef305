#pragma once
#include "engine/Math.h"

class Backend;
class Camera;

// What a renderer needs to draw itself through one camera.
struct RenderView {
    Backend& backend;
    const Camera& camera;
    Rect pixels;          // the camera's viewport, screen pixels from the top left
    float pixelsPerUnit;
    Vec2 worldToScreen(Vec3 world) const;
};
