/*
 * Converts between world units and screen pixels. Both directions use pixelRect and the same
 * pixels per unit, so they must change together to stay inverse.
 */
#include "engine/Camera.h"

#include "engine/Engine.h"

// Flips y, as the viewport counts from the bottom and pixels from the top: y 0, height 0.5 on an
// 800-pixel screen starts at 400.
Rect Camera::pixelRect() const {
    float w = float(engine().screenWidth()), h = float(engine().screenHeight());
    return Rect(viewport.x * w, (1.0f - viewport.y - viewport.height) * h, viewport.width * w, viewport.height * h);
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    Rect r = pixelRect();
    // Size 5 in a 1,000-pixel view gives 100 pixels per unit.
    float ppu = r.height / (2.0f * orthographicSize);
    Vec3 c = transform().position();
    return {r.x + r.width * 0.5f + (world.x - c.x) * ppu, r.y + r.height * 0.5f - (world.y - c.y) * ppu};
}

Vec3 Camera::screenToWorld(Vec2 screen) const {
    Rect r = pixelRect();
    float ppu = r.height / (2.0f * orthographicSize);
    Vec3 c = transform().position();
    return {c.x + (screen.x - r.x - r.width * 0.5f) / ppu, c.y - (screen.y - r.y - r.height * 0.5f) / ppu, 0.0f};
}

Camera* Camera::main() {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    return e->findIf<Camera>([](const Camera& c) { return c.isMain && c.enabled; });
}
