/*
 * Checks in which frame AutoDestroy removes its object, watched through a Ref that turns false
 * once the object is gone.
 */
#include "scene/AutoDestroy.h"

#include <gtest/gtest.h>

#include <vector>

#include "unit/support/TestWorld.h"

namespace {
TEST(AutoDestroy, RemovesItsObjectOnceTheWaitIsOver) {
    struct Case {
        float destroyWait;
        int framesAlive;   // full frames of 0.125 s the object lives through
    };
    // 0.5 s is reached in the fourth frame (4 x 0.125), 0.6 s only in the fifth (0.625).
    for (Case c : std::vector<Case>{{0.0f, 0}, {0.5f, 3}, {0.6f, 4}}) {
        SCOPED_TRACE(c.destroyWait);
        TestWorld world;
        SceneObject* o = world.engine.createObject("Effect");
        o->addComponent<AutoDestroy>()->destroyWait = c.destroyWait;
        Ref<SceneObject> effect = o->ref();
        world.frames(c.framesAlive, 0.125);
        EXPECT_TRUE(effect);
        world.frames(1, 0.125);
        EXPECT_FALSE(effect);
    }
}
}  // namespace
