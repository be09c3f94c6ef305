#pragma once
#include "engine/Component.h"

// Keeps its object (a root) alive through scene switches.
class KeepAcrossScenes : public Behaviour<KeepAcrossScenes> {
public:
    void awake() override;
};
