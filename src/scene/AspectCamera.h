#pragma once
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

// Letterboxes the camera on its object to a fixed design aspect; one shared camera behind it
// clears the bars.
class AspectCamera : public Behaviour<AspectCamera> {
public:
    Vec2 aspect{3, 4};
    Color backgroundColor{0, 0, 0, 1};
    float aspectRate = 0;
    Camera* _camera = nullptr;
    static Ref<Camera> _backgroundCamera;

    void start() override;
    void update() override;

private:
    void createBackgroundCamera();
    void fit();
};
