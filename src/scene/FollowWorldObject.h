#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/FreshOnCopy.h"
#include "engine/Math.h"

class Camera;

// Keeps an interface element at the screen point of a world object (the name under the pet).
class FollowWorldObject : public Behaviour<FollowWorldObject> {
public:
    SceneObject* target = nullptr;
    Vec3 worldOffset{0, -0.9f, 0};
    bool scaleOffsetWithTarget = true;
    void update() override;
    void remapReferences(const ReferenceRemap& remap) override;

private:
    // What the last placing was made from, so that a frame in which neither the target nor the
    // camera nor the element moved places nothing (the pet stands still most frames).
    struct Placed {
        bool valid = false;
        const SceneObject* target = nullptr;
        const Camera* camera = nullptr;
        Vec3 point;                       // the target's point with the offset, in the world
        Vec3 cameraAt;
        float orthographicSize = 0;
        Rect viewport;
        int screenWidth = 0, screenHeight = 0;
        uint64_t at = 0;                  // the interface clock's reading after it
    };
    FreshOnCopy<Placed> placed;
};
