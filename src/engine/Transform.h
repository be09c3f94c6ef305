#pragma once
#include <vector>

#include "engine/Math.h"

class SceneObject;

// Position, Euler rotation (degrees) and scale of a scene object relative to its parent.
// The 2D game only rotates about z, so world transforms compose in the x-y plane.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner(&owner) {}

    Vec3 localPosition;
    Vec3 localEulerAngles;
    Vec3 localScale{1, 1, 1};

    SceneObject* parent() const { return parentObject; }
    const std::vector<SceneObject*>& children() const { return childObjects; }
    // keepWorld keeps the world position (as a re-parent in an editor would).
    void setParent(SceneObject* newParent, bool keepWorld = true);

    Vec3 position() const;
    void setPosition(Vec3 world);
    float worldRotationZ() const;
    Vec3 lossyScale() const;
    // The three above from one walk up the parents (a renderer wants all of them every frame);
    // the same arithmetic, so the same values.
    struct World {
        Vec3 position;
        Vec3 scale;
        float rotationZ;
    };
    World world() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* owner;
    SceneObject* parentObject = nullptr;
    std::vector<SceneObject*> childObjects;
};
