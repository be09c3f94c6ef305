#include "scene/FollowWorldObject.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/ReferenceRemap.h"
#include "engine/ui/RectTransform.h"

void FollowWorldObject::update() {
    if (!target) return;
    Camera* cam = Camera::main();
    auto* rt = object().getComponent<RectTransform>();
    if (!cam || !rt) return;
    Vec3 offset = worldOffset;
    if (scaleOffsetWithTarget) offset.y *= std::fabs(target->transform.lossyScale().y);
    Vec2 s = cam->worldToScreen(target->transform.position() + offset);
    Vec2 anchor{s.x / float(engine().screenWidth()), 1.0f - s.y / float(engine().screenHeight())};
    Vec2 size = rt->offsetMax.get() - rt->offsetMin;
    rt->anchorMin = rt->anchorMax = anchor;
    rt->offsetMin = Vec2(-size.x * 0.5f, -size.y * 0.5f);
    rt->offsetMax = Vec2(size.x * 0.5f, size.y * 0.5f);
}

void FollowWorldObject::remapReferences(const ReferenceRemap& remap) { remap(target); }
