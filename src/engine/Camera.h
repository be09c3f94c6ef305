#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

// An orthographic camera looking down -z at the x-y plane, drawing into a normalised viewport
// (x, y from the bottom left, width, height).
class Camera : public Behaviour<Camera> {
public:
    float orthographicSize = 5.0f;   // half the view's height in world units
    Rect viewport{0, 0, 1, 1};
    Color backgroundColor{0, 0, 0, 1};
    bool clearToColor = true;
    bool drawsObjects = true;
    int depth = 0;
    bool isMain = false;

    Rect pixelRect() const;
    float aspect() const;
    Vec2 worldToScreen(Vec3 world) const;
    Vec3 screenToWorld(Vec2 screen) const;
    static Camera* main();
};
