/*
 * Projects the target's point through the main camera and pins the element's anchors there,
 * keeping its size. The inputs of the last placing are compared first, so an unchanged frame
 * returns early.
 */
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
    // The offset shrinks with the target: -0.9 at scale 0.5 becomes -0.45. The absolute value
    // keeps it on the same side when the target is flipped.
    if (scaleOffsetWithTarget) offset.y *= std::fabs(target->transform.lossyScale().y);
    const Vec3 point = target->transform.position() + offset;
    const Vec3 cameraAt = cam->transform().position();
    const int width = engine().screenWidth(), height = engine().screenHeight();
    Placed& p = placed.value;
    if (p.valid && p.target == target && p.camera == cam && p.point == point && p.cameraAt == cameraAt &&
        p.orthographicSize == cam->orthographicSize && p.viewport == cam->viewport && p.screenWidth == width &&
        p.screenHeight == height && rt->changedAt() <= p.at)
        return;
    Vec2 s = cam->worldToScreen(point);
    // Screen points count y downwards and anchors upwards: y 200 on a screen 800 high gives 0.75.
    Vec2 anchor{s.x / float(width), 1.0f - s.y / float(height)};
    Vec2 size = rt->offsetMax.get() - rt->offsetMin;
    rt->anchorMin = rt->anchorMax = anchor;
    rt->offsetMin = Vec2(-size.x * 0.5f, -size.y * 0.5f);
    rt->offsetMax = Vec2(size.x * 0.5f, size.y * 0.5f);
    // The clock is read after the writes above, so they do not count as a later change of the
    // element.
    p = Placed{true, target, cam, point, cameraAt, cam->orthographicSize, cam->viewport, width, height, uiclock::now};
}

void FollowWorldObject::remapReferences(const ReferenceRemap& remap) { remap(target); }
