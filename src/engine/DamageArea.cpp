/*
 * Turns two lists of draw calls into one rectangle of screen whose pixels may differ. Calls are
 * paired by index, a pair that differs adds both footprints to a growing union, and the union is
 * cut to the screen at the end. In between, rectangles are kept as boxes of edges, where union and
 * intersection are plain minimums and maximums.
 */
#include "engine/DamageArea.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {
// Renderers round positions and sizes their own way, and a scaled or turned picture's edge may
// reach a pixel further; two pixels cover both.
constexpr float kMargin = 2;

// Two boxes that do not meet intersect to one with x1 below x0 or y1 below y0, which empty()
// counts as empty too.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Box boxOf(const Rect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

Box intersect(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// An empty side is skipped, or the default box at 0,0 would stretch the union to the screen's
// corner.
Box unite(const Box& a, const Box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// With the margin of 2, an x range of 10.4 to 20.2 becomes 8 to 23.
Box outward(const Box& b) {
    return {std::floor(b.x0 - kMargin), std::floor(b.y0 - kMargin), std::ceil(b.x1 + kMargin), std::ceil(b.y1 + kMargin)};
}

Rect rectOf(const Box& b) { return b.empty() ? Rect() : Rect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0); }

Box drawnBox(const DrawCommand& c) {
    switch (c.kind) {
    case DrawCommand::Kind::Texture: {
        if (c.angle == 0) return outward(boxOf(c.rect));
        // Turned about its centre: inside the circle through its corners.
        float cx = c.rect.x + c.rect.width / 2, cy = c.rect.y + c.rect.height / 2;
        // Half the diagonal: a 30 by 40 picture gives 25, which holds at whatever angle it is
        // turned.
        float r = std::hypot(c.rect.width, c.rect.height) / 2;
        return outward({cx - r, cy - r, cx + r, cy + r});
    }
    case DrawCommand::Kind::Fill: return outward(boxOf(c.rect));
    case DrawCommand::Kind::Circle: {
        float r = c.rect.width;
        return outward({c.rect.x - r, c.rect.y - r, c.rect.x + r, c.rect.y + r});
    }
    case DrawCommand::Kind::Viewport:
    case DrawCommand::Kind::Clear: break;
    }
    return {};
}

// The viewport as the backend rounds it, a pixel wider on each side.
Box viewportBox(const Rect& viewport) { return outward(boxOf(viewport)); }
}  // namespace

Rect DamageArea::footprint(const DrawCommand& command, const Rect& viewport) {
    Box clip = viewportBox(viewport);
    if (command.kind == DrawCommand::Kind::Clear) return rectOf(clip);
    if (command.kind == DrawCommand::Kind::Viewport) return Rect();
    return rectOf(intersect(drawnBox(command), clip));
}

Rect DamageArea::between(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                         int screenWidth, int screenHeight) {
    const Rect screenRect(0, 0, float(screenWidth), float(screenHeight));
    const Box screen = boxOf(screenRect);
    // Both start as the whole screen and move together, since a viewport call that differs ends
    // the comparison.
    Rect viewBefore = screenRect, viewAfter = screenRect;
    Box damage;
    const size_t common = std::min(before.size(), after.size());
    for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const DrawCommand* b = i < before.size() ? &before[i] : nullptr;
        const DrawCommand* a = i < after.size() ? &after[i] : nullptr;
        if (i < common && *b == *a) {
            if (a->kind == DrawCommand::Kind::Viewport) viewBefore = viewAfter = a->rect;
            continue;
        }
        if ((b && b->kind == DrawCommand::Kind::Viewport) || (a && a->kind == DrawCommand::Kind::Viewport))
            return screenRect;
        // Past the end of the shorter frame one side is null, and the other alone counts.
        if (b) damage = unite(damage, boxOf(footprint(*b, viewBefore)));
        if (a) damage = unite(damage, boxOf(footprint(*a, viewAfter)));
    }
    return rectOf(intersect(damage, screen));
}
