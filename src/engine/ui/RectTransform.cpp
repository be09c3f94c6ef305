#include "engine/ui/RectTransform.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"

const RectTransform::Links& RectTransform::links() const {
    Links& l = cachedLinks.value;
    const uint64_t version = engine().treeVersion();
    if (l.treeVersion == version) return l;
    SceneObject* parent = object().transform.parent();
    l.parent = parent ? parent->getComponent<RectTransform>() : nullptr;
    l.isCanvas = object().getComponent<Canvas>() != nullptr;
    l.scaleFrom = nullptr;
    for (const SceneObject* o = &object(); o && !l.scaleFrom; o = o->transform.parent()) l.scaleFrom = o->getComponent<Canvas>();
    l.treeVersion = version;
    return l;
}

// Rectangle with y up (origin bottom left), as the anchors are. Below their canvas the whole
// chain has the canvas's scale, so the screen and the scale are found once.
Rect RectTransform::rectUp(const Rect& screen, float scale) const {
    const Links& l = links();
    if (l.isCanvas) return screen;
    return rectUpWithin(l.parent ? l.parent->rectUp(screen, scale) : screen, scale);
}

float RectTransform::scaleFactor() const {
    const Links& l = links();
    return l.scaleFrom ? l.scaleFrom->scaleFactor() : 1.0f;
}

Rect RectTransform::screenRect() const {
    const Rect screen(0, 0, float(engine().screenWidth()), float(engine().screenHeight()));
    Rect r = rectUp(screen, scaleFactor());
    return Rect(r.x, screen.height - (r.y + r.height), r.width, r.height);
}

float RectTransform::effectiveAlpha() const {
    float a = alpha;
    for (SceneObject* p = object().transform.parent(); p; p = p->transform.parent())
        if (auto* rt = p->getComponent<RectTransform>()) a *= rt->alpha;
    return a;
}
