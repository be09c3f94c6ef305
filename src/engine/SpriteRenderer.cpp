#include "engine/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Resources.h"

namespace {
// Within a few per cent the loaded picture is reused; beyond that it is rasterised again.
bool closeEnough(int loadedPx, int wantedPx) { return std::abs(loadedPx - wantedPx) <= std::max(1, wantedPx * 3 / 100); }
}  // namespace

void SpriteRenderer::draw(const RenderView& view) {
    if (sprite.empty() || !showsOnScreen(color.a)) return;
    Vec3 s = transform().lossyScale();
    float w = size.x * std::fabs(s.x) * view.pixelsPerUnit, h = size.y * std::fabs(s.y) * view.pixelsPerUnit;
    // The size in whole pixels, worked out again only when the drawn size moved.
    if (w != drawnWidth || h != drawnHeight) {
        drawnWidth = w;
        drawnHeight = h;
        wantedW = std::max(1, int(std::lround(w)));
        wantedH = std::max(1, int(std::lround(h)));
    }
    const int wantW = wantedW, wantH = wantedH;
    if (texture == 0 || loaded != sprite || !closeEnough(loadedW, wantW) || !closeEnough(loadedH, wantH)) {
        // Rasterised at the drawn size, so drawing is a plain copy rather than a scaled one.
        texture = view.backend.loadTexture(Resources::pathOf(sprite), wantW, wantH);
        loaded = sprite;
        loadedW = wantW;
        loadedH = wantH;
        if (texture == 0) return;
    }
    Vec2 c = view.worldToScreen(transform().position());
    bool mirror = (s.x < 0) != flipX;
    view.backend.drawTexture(texture, Rect(c.x - w * 0.5f, c.y - h * 0.5f, w, h), -transform().worldRotationZ(), mirror,
                             s.y < 0, color);
}
