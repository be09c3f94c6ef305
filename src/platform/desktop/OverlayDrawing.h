#pragma once
#include <algorithm>
#include <cmath>

#include "engine/backend/Backend.h"

// Drawing shared by the in-game panels that stand in for the phone's own (dialogs, the share sheet).
// Their layouts are designed on a 960-pixel-high screen and scaled to the real one.
namespace OverlayDrawing {

inline int scaled(float units, float scale) { return std::max(1, int(std::lround(units * scale))); }

inline void fillRounded(Backend& backend, const Rect& r, float radius, Color color) {
    backend.fillRect(Rect(r.x + radius, r.y, r.width - 2 * radius, r.height), color);
    backend.fillRect(Rect(r.x, r.y + radius, radius, r.height - 2 * radius), color);
    backend.fillRect(Rect(r.x + r.width - radius, r.y + radius, radius, r.height - 2 * radius), color);
    backend.drawCircle({r.x + radius, r.y + radius}, radius, color);
    backend.drawCircle({r.x + r.width - radius, r.y + radius}, radius, color);
    backend.drawCircle({r.x + radius, r.y + r.height - radius}, radius, color);
    backend.drawCircle({r.x + r.width - radius, r.y + r.height - radius}, radius, color);
}

inline void drawLabel(Backend& backend, TextureId texture, float x, float y, int width, int height,
                      Color tint = Color::white()) {
    if (texture) backend.drawTexture(texture, Rect(x, y, float(width), float(height)), 0, false, false, tint);
}

}  // namespace OverlayDrawing
