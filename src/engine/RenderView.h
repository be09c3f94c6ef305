#pragma once
#include "engine/Math.h"

class Camera;
class DrawRecorder;

// What a renderer needs to draw itself through one camera, worked out once for all of them.
struct RenderView {
    DrawRecorder& recorder;   // the frame's calls; pictures are loaded through it too
    const Camera& camera;
    Rect pixels;          // the camera's viewport, screen pixels from the top left
    float pixelsPerUnit;
    Vec3 cameraPosition;  // the camera's world position
    // As Camera::worldToScreen, from what the view already holds.
    Vec2 worldToScreen(Vec3 world) const {
        return {pixels.x + pixels.width * 0.5f + (world.x - cameraPosition.x) * pixelsPerUnit,
                pixels.y + pixels.height * 0.5f - (world.y - cameraPosition.y) * pixelsPerUnit};
    }
};
