/*
 * Turns the backend's safe area into fractions of the screen, once in awake, and clamps both
 * anchors of the rectangle into them.
 */
#include "scene/SafeAreaFitter.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"

namespace {
Vec2 clampInto(Vec2 anchor, float left, float right, float bottom, float top) {
    return {std::clamp(anchor.x, left, right), std::clamp(anchor.y, bottom, top)};
}
}  // namespace

void SafeAreaFitter::awake() {
    target = object().getComponent<RectTransform>();
    const float width = float(engine().screenWidth()), height = float(engine().screenHeight());
    if (!target || width <= 0 || height <= 0) return;
    const Rect area = engine().backend().safeArea();
    // With width 1000, an area at x 50 that is 900 wide gives left 0.05 and right 0.95, so anchors
    // 0 and 1 move to those.
    const float left = area.x / width, right = (area.x + area.width) / width;
    const float bottom = area.y / height, top = (area.y + area.height) / height;
    target->anchorMin = clampInto(target->anchorMin, left, right, bottom, top);
    target->anchorMax = clampInto(target->anchorMax, left, right, bottom, top);
}
