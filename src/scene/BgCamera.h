#pragma once
#include "engine/Component.h"

// A camera that only helps while laying out a scene; in the running game it removes itself.
class BgCamera : public Behaviour<BgCamera> {
public:
    void awake() override;
};
