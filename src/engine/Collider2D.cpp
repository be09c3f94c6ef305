/*
 * Tests a point against a box whose sides stay parallel to the axes, edges included.
 */
#include "engine/Collider2D.h"

#include <cmath>

#include "engine/Transform.h"

bool Collider2D::overlapsPoint(Vec2 world) const {
    Vec3 s = transform().lossyScale();
    Vec3 c = transform().transformPoint(Vec3(offset.x, offset.y, 0));
    // A mirrored object has a negative scale; fabs keeps its half sizes positive.
    float hw = size.x * std::fabs(s.x) * 0.5f, hh = size.y * std::fabs(s.y) * 0.5f;
    return std::fabs(world.x - c.x) <= hw && std::fabs(world.y - c.y) <= hh;
}
