#pragma once
#include "engine/Component.h"

// Removes its object a while after it appeared (effects that play once).
class AutoDestroy : public Behaviour<AutoDestroy> {
public:
    float destroyWait = 0.5f;
    float timer = 0;

    void start() override;
    void update() override;
};
