/*
 * Each tween drives one world axis of an object from the coordinate it had at the start to a
 * target. moveBySpeed queues an entry; update advances the live ones, writes the eased coordinate
 * through the transform, then drops entries that have finished or lost their object.
 */
#include "engine/TweenRunner.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"

namespace {
float axisValue(const Vec3& v, TweenRunner::Axis a) {
    return a == TweenRunner::Axis::X ? v.x : a == TweenRunner::Axis::Y ? v.y : v.z;
}
void setAxis(Vec3& v, TweenRunner::Axis a, float value) {
    (a == TweenRunner::Axis::X ? v.x : a == TweenRunner::Axis::Y ? v.y : v.z) = value;
}
}  // namespace

float TweenRunner::evaluate(Ease ease, float t) {
    if (ease == Ease::Linear) return t;
    // The published bounce-out curve.
    const float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    // At t = 1 this last arc gives 7.5625 * (0.125 / 2.75)^2 + 0.984375 = 1, so the move ends on
    // the target.
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

void TweenRunner::moveBySpeed(SceneObject& object, Axis axis, float target, float speed, Ease ease) {
    float from = axisValue(object.transform.position(), axis);
    // A speed of zero or less gives duration 0, which makes the next update jump straight to the
    // target.
    float duration = speed > 0 ? std::fabs(target - from) / speed : 0.0f;
    tweens.push_back({object.ref(), axis, from, target, duration, 0.0f, ease});
}

void TweenRunner::update(float deltaTime) {
    for (auto& t : tweens) {
        SceneObject* obj = t.object.get();
        if (!obj) continue;
        t.elapsed += deltaTime;
        float u = t.duration <= 0 ? 1.0f : std::min(1.0f, t.elapsed / t.duration);
        // Read afresh each time, so movement on the other two axes since the last update is kept.
        Vec3 p = obj->transform.position();
        setAxis(p, t.axis, t.from + (t.to - t.from) * evaluate(t.ease, u));
        obj->transform.setPosition(p);
    }
    tweens.erase(std::remove_if(tweens.begin(), tweens.end(),
                                [](const Entry& t) { return !t.object || t.elapsed >= t.duration; }),
                 tweens.end());
}
