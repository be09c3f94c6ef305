/*
 * Checks that Particle keeps its object until the particle systems on it and on its children have
 * finished, then removes it.
 */
#include "scene/Particle.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ParticleSystem.h"
#include "unit/support/TestWorld.h"

namespace {
void addBurst(SceneObject* o, float lifetime) {
    auto* system = o->addComponent<ParticleSystem>();
    system->burstCount = 4;
    system->lifetime = lifetime;
}

TEST(Particle, RemovesItsObjectOnceEveryBurstIsOver) {
    struct Case {
        const char* name;
        bool withChild;
        int framesAlive;   // frames of 0.125 s; a burst of 0.25 s is gone after the second
    };
    // Alone, the object goes in the second frame. The child's burst lasts 0.5 / 0.125 = 4 frames,
    // and the object goes in the fifth.
    const std::vector<Case> cases = {
        {"alone", false, 1},
        {"with a longer burst on a child", true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        SceneObject* effect = world.engine.createObject("Sparkle");
        addBurst(effect, 0.25f);
        effect->addComponent<Particle>();
        // The child comes after Particle was added, so its system has to be found later than that.
        if (c.withChild) addBurst(world.engine.createObject("Glow", effect), 0.5f);
        Ref<SceneObject> alive = effect->ref();
        world.frames(c.framesAlive, 0.125);
        EXPECT_TRUE(alive);
        world.frames(1, 0.125);
        EXPECT_FALSE(alive);
    }
}
}  // namespace
