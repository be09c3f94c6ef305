/*
 * Moves an object with the engine's tween runner and checks where it lands and when the runner
 * lets go of the tween. Each test starts one tween, advances the world by frames and reads the
 * runner's count.
 */
#include "engine/TweenRunner.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "unit/support/TestWorld.h"

namespace {
constexpr double kDt = 1.0 / 60.0;

TEST(EngineTween, ABounceByItsSpeedLandsExactlyOnTheTargetAfterDistanceOverSpeed) {
    TestWorld world;
    SceneObject* pellet = world.engine.createObject("Pellet");
    pellet->transform.localPosition = Vec3(1.5f, 6.0f, 0.0f);
    // 8 units at 7 a second: 1.142857 s, so the 69th frame of 1/60 s is the first past it.
    world.engine.tweens().moveBySpeed(*pellet, TweenRunner::Axis::Y, -2.0f, 7.0f, TweenRunner::Ease::OutBounce);
    for (int i = 0; i < 68; ++i) {
        world.frames(1, kDt);
        EXPECT_GE(pellet->transform.position().y, -2.0f) << "frame " << i + 1;   // bounces stay above
    }
    // 68 frames are 1.1333 s, still short of 1.142857 s, so the tween must be unfinished and still
    // held.
    EXPECT_NE(pellet->transform.position().y, -2.0f);
    EXPECT_EQ(world.engine.tweens().count(), 1u);
    world.frames(1, kDt);
    EXPECT_EQ(pellet->transform.position().y, -2.0f);
    EXPECT_EQ(pellet->transform.position().x, 1.5f);
    EXPECT_EQ(world.engine.tweens().count(), 0u);
}

TEST(EngineTween, IsDroppedWhenItsObjectDies) {
    TestWorld world;
    SceneObject* pellet = world.engine.createObject("Pellet");
    // 5 units at 1 a second would take 5 s, so within these three frames only the object's death
    // can end it.
    world.engine.tweens().moveBySpeed(*pellet, TweenRunner::Axis::X, 5.0f, 1.0f, TweenRunner::Ease::Linear);
    world.frames(1, kDt);
    world.engine.destroy(pellet);
    world.frames(2, kDt);
    EXPECT_EQ(world.engine.tweens().count(), 0u);
}
}  // namespace
