#include "engine/ui/RectTransform.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"

namespace {
// Rectangle with y up (origin bottom left), as the anchors are. Below their canvas the whole
// chain has the canvas's scale, so the screen and the scale are found once.
Rect rectUp(const RectTransform& rt, const Rect& screen, float scale) {
    if (rt.object().getComponent<Canvas>()) return screen;
    SceneObject* parent = rt.object().transform.parent();
    RectTransform* prt = parent ? parent->getComponent<RectTransform>() : nullptr;
    return rt.rectUpWithin(prt ? rectUp(*prt, screen, scale) : screen, scale);
}
}  // namespace

Rect RectTransform::rectUpWithin(const Rect& p, float s) const {
    float minX = p.x + anchorMin.x * p.width + offsetMin.x * s;
    float minY = p.y + anchorMin.y * p.height + offsetMin.y * s;
    float maxX = p.x + anchorMax.x * p.width + offsetMax.x * s;
    float maxY = p.y + anchorMax.y * p.height + offsetMax.y * s;
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

float RectTransform::scaleFactor() const {
    for (const SceneObject* o = &object(); o; o = o->transform.parent())
        if (auto* c = o->getComponent<Canvas>()) return c->scaleFactor();
    return 1.0f;
}

Rect RectTransform::screenRect() const {
    const Rect screen(0, 0, float(engine().screenWidth()), float(engine().screenHeight()));
    Rect r = rectUp(*this, screen, scaleFactor());
    return Rect(r.x, screen.height - (r.y + r.height), r.width, r.height);
}

float RectTransform::effectiveAlpha() const {
    float a = alpha;
    for (SceneObject* p = object().transform.parent(); p; p = p->transform.parent())
        if (auto* rt = p->getComponent<RectTransform>()) a *= rt->alpha;
    return a;
}
