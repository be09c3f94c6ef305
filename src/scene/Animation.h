#pragma once
#include "engine/Component.h"

// An effect that plays once: the end of its animation removes it.
class Animation : public Behaviour<Animation> {
public:
    void OnAnimationFinish();
};
