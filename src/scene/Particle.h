#pragma once
#include "engine/Component.h"

class ParticleSystem;

// Removes its object once its particle burst, and those of its children, have died out.
class Particle : public Behaviour<Particle> {
public:
    ParticleSystem* particleSystem = nullptr;

    void start() override;
    void update() override;
};
