/*
 * Simulates and draws a one-time burst of particles. start() fills the list at the object's
 * position, update() ages, moves and drops the particles, and draw() works out colour and size
 * from age alone, so the list is what ties the three together.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/DrawRecorder.h"
#include "engine/Engine.h"
#include "engine/RandomSource.h"
#include "engine/Resources.h"

void ParticleSystem::start() {
    Vec3 origin = transform().position();
    RandomSource* rnd = engine().random;
    for (int i = 0; i < burstCount; ++i) {
        // Without a random source the burst is an even ring: with burstCount 4 the angles are 0, a
        // quarter, a half and three quarters of a turn.
        float angle = rnd ? rnd->range(0.0f, 6.2831853f) : float(i) * 6.2831853f / float(std::max(1, burstCount));
        float speed = rnd ? rnd->range(minSpeed, maxSpeed) : maxSpeed;
        particles.push_back({origin.xy(), {std::cos(angle) * speed, std::sin(angle) * speed}, 0.0f});
    }
    emitted = true;
}

void ParticleSystem::update() {
    float dt = engine().deltaTime();
    for (auto& p : particles) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    particles.erase(std::remove_if(particles.begin(), particles.end(), [&](const Particle& p) { return p.age >= lifetime; }),
                    particles.end());
}

void ParticleSystem::draw(const RenderView& view) {
    if (!sprite.empty() && texture == 0) texture = view.recorder.loadTexture(Resources::pathOf(sprite), 32, 32);
    for (const auto& p : particles) {
        // Runs from 0 at birth to 1 at the end of life; a zero lifetime takes the end values
        // instead of dividing by zero.
        float t = lifetime > 0 ? std::min(1.0f, p.age / lifetime) : 1.0f;
        Color c = startColor + (endColor - startColor) * t;
        float size = (startSize + (endSize - startSize) * t) * view.pixelsPerUnit;
        Vec2 s = view.worldToScreen(Vec3(p.position.x, p.position.y, 0));
        if (texture) view.recorder.drawTexture(texture, Rect(s.x - size * 0.5f, s.y - size * 0.5f, size, size), t * 180, false, false, c);
        else view.recorder.drawCircle(s, size * 0.5f, c);
    }
}
