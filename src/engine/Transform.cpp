/*
 * Works out world position, rotation and scale by climbing the parent chain on each call. Points
 * are scaled, rotated about z and then moved; inverseTransformPoint undoes this in reverse order,
 * which is how setPosition turns a world position into a local one.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0.0f) return v;
    float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void Transform::setParent(SceneObject* newParent, bool keepWorld) {
    // Read before parentObject changes, as position() depends on it.
    Vec3 world = position();
    if (parentObject) {
        auto& siblings = parentObject->transform.childObjects;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), owner), siblings.end());
        // The old ancestors need their own stamp, because owner->shapeChanged() below climbs
        // through the new parent.
        parentObject->shapeChanged();
    }
    parentObject = newParent;
    SceneObject::hierarchyChanged();
    if (parentObject) parentObject->transform.childObjects.push_back(owner);
    owner->shapeChanged();
    if (keepWorld) setPosition(world);
}

Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 s = lossyScale();
    // For an object at (5, 0) with scale 2, turned 90 degrees, local (1, 0) scales to (2, 0),
    // rotates to (0, 2) and lands at (5, 2).
    Vec2 r = rotate({local.x * s.x, local.y * s.y}, worldRotationZ());
    Vec3 p = position();
    return {p.x + r.x, p.y + r.y, p.z + local.z * s.z};
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 p = position();
    Vec2 r = rotate({world.x - p.x, world.y - p.y}, -worldRotationZ());
    // An axis scaled to zero cannot be inverted, so it gives 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {div(r.x, s.x), div(r.y, s.y), div(world.z - p.z, s.z)};
}

Vec3 Transform::position() const {
    if (!parentObject) return localPosition;
    return parentObject->transform.transformPoint(localPosition);
}

void Transform::setPosition(Vec3 world) {
    localPosition = parentObject ? parentObject->transform.inverseTransformPoint(world) : world;
}

float Transform::worldRotationZ() const {
    float z = localEulerAngles.z;
    return parentObject ? z + parentObject->transform.worldRotationZ() : z;
}

Vec3 Transform::lossyScale() const {
    if (!parentObject) return localScale;
    Vec3 p = parentObject->transform.lossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

// Gathers all three values in one climb, whereas position() climbs again for scale and rotation at
// every level.
Transform::World Transform::world() const {
    if (!parentObject) return {localPosition, localScale, localEulerAngles.z};
    const World up = parentObject->transform.world();
    const Vec2 r = rotate({localPosition.x * up.scale.x, localPosition.y * up.scale.y}, up.rotationZ);
    return {{up.position.x + r.x, up.position.y + r.y, up.position.z + localPosition.z * up.scale.z},
            {up.scale.x * localScale.x, up.scale.y * localScale.y, up.scale.z * localScale.z},
            localEulerAngles.z + up.rotationZ};
}
