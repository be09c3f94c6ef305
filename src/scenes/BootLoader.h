#pragma once
#include "engine/Component.h"

// The boot scene's one job for now: go on to the main scene.
class BootLoader : public Behaviour<BootLoader> {
public:
    void start() override;
};
