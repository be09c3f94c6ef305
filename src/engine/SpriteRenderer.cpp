#include "engine/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/DrawRecorder.h"
#include "engine/Resources.h"

namespace {
// Within a few per cent the loaded picture is reused; beyond that it is rasterised again.
bool closeEnough(int loadedPx, int wantedPx) { return std::abs(loadedPx - wantedPx) <= std::max(1, wantedPx * 3 / 100); }
}  // namespace

void SpriteRenderer::draw(const RenderView& view) {
    if (sprite.empty() || !showsOnScreen(color.a)) return;
    const Transform::World world = transform().world();
    const Vec3 s = world.scale;
    float w = size.x * std::fabs(s.x) * view.pixelsPerUnit, h = size.y * std::fabs(s.y) * view.pixelsPerUnit;
    // The size in whole pixels, and whether the loaded picture still fits it, worked out again
    // only when the drawn size moved.
    if (w != drawnWidth || h != drawnHeight) {
        drawnWidth = w;
        drawnHeight = h;
        wantedW = std::max(1, int(std::lround(w)));
        wantedH = std::max(1, int(std::lround(h)));
        loadedFits = closeEnough(loadedW, wantedW) && closeEnough(loadedH, wantedH);
    }
    if (texture == 0 || !loadedFits || loaded != sprite) {
        // Rasterised at the drawn size, so drawing is a plain copy rather than a scaled one.
        texture = view.recorder.loadTexture(Resources::pathOf(sprite), wantedW, wantedH);
        loaded = sprite;
        loadedW = wantedW;
        loadedH = wantedH;
        loadedFits = true;
        if (texture == 0) return;
    }
    Vec2 c = view.worldToScreen(world.position);
    bool mirror = (s.x < 0) != flipX;
    view.recorder.drawTexture(texture, Rect(c.x - w * 0.5f, c.y - h * 0.5f, w, h), -world.rotationZ, mirror, s.y < 0,
                              color);
}
