#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

// Keeps an interface element at the screen point of a world object (the name under the pet).
class FollowWorldObject : public Behaviour<FollowWorldObject> {
public:
    SceneObject* target = nullptr;
    Vec3 worldOffset{0, -0.9f, 0};
    bool scaleOffsetWithTarget = true;
    void update() override;
    void remapReferences(const ReferenceRemap& remap) override;
};
