#pragma once
#include <memory>
#include <vector>

#include "engine/Ref.h"

class SceneObject;

// Moves one world coordinate of an object to a target with an easing curve.
class TweenRunner {
public:
    enum class Axis { X, Y, Z };
    enum class Ease { Linear, OutBounce };

    // Speed is in units per second, so the duration follows from the distance.
    void moveBySpeed(SceneObject& object, Axis axis, float target, float speed, Ease ease);
    void update(float deltaTime);
    size_t count() const { return tweens.size(); }

    static float evaluate(Ease ease, float t);

private:
    struct Entry {
        Ref<SceneObject> object;
        Axis axis;
        float from, to, duration, elapsed;
        Ease ease;
    };
    std::vector<Entry> tweens;
};
