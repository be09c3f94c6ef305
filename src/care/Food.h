#pragma once
#include "engine/Component.h"

// A pellet in the cage: eaten as soon as the pet's eating point comes near it.
class Food : public Behaviour<Food> {
public:
    float distance = 0.1f;
    Ref<SceneObject> mousePosObj;
    bool isStartDestroy = false;

    void start() override;
    void update() override;

private:
    Task delayedDestroy();
};
