#include "engine/SpriteRenderer.h"

#include <cmath>

#include "engine/Resources.h"

void SpriteRenderer::draw(const RenderView& view) {
    if (sprite.empty() || color.a <= 0) return;
    if (texture == 0 || loaded != sprite) {
        // Rasterised once at a fixed density; the renderer scales it as the pet grows.
        int w = int(std::lround(size.x * 128)), h = int(std::lround(size.y * 128));
        texture = view.backend.loadTexture(Resources::pathOf(sprite), w, h);
        loaded = sprite;
        if (texture == 0) return;
    }
    Vec3 s = transform().lossyScale();
    Vec2 c = view.worldToScreen(transform().position());
    float w = size.x * std::fabs(s.x) * view.pixelsPerUnit, h = size.y * std::fabs(s.y) * view.pixelsPerUnit;
    bool mirror = (s.x < 0) != flipX;
    view.backend.drawTexture(texture, Rect(c.x - w * 0.5f, c.y - h * 0.5f, w, h), -transform().worldRotationZ(), mirror,
                             s.y < 0, color);
}
