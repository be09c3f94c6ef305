#pragma once
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/backend/Backend.h"

// A small burst of particles flying out from the object, fading as they age.
class ParticleSystem : public Behaviour<ParticleSystem, Renderer> {
public:
    int burstCount = 10;
    float lifetime = 0.5f;
    float minSpeed = 1.0f, maxSpeed = 3.0f;
    float startSize = 0.25f, endSize = 0.05f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float gravity = 0.0f;
    std::string sprite;   // empty: round dots

    // Alive while particles remain or the burst has not been emitted yet.
    bool isAlive() const { return !emitted || !particles.empty(); }

    void start() override;
    void update() override;
    void draw(const RenderView& view) override;

private:
    struct Particle {
        Vec2 position, velocity;
        float age;
    };
    std::vector<Particle> particles;
    bool emitted = false;
    TextureId texture = 0;
};
