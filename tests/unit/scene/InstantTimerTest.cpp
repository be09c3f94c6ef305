/*
 * Checks that InstantTimer runs delayed callbacks when they are due, and that its single instance
 * is made on demand. Wait() only queues the callback; the frames that the world runs afterwards
 * make time pass and call it. The instance sits on an object of its own that is kept across
 * scenes, which lets waiting calls outlive a scene load.
 */
#include "scene/InstantTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneManager.h"
#include "unit/support/TestWorld.h"

namespace {
size_t objectsNamed(const Engine& engine, const std::string& name) {
    size_t n = 0;
    for (const auto& o : engine.allObjects()) n += (!o->isDestroyed() && o->name == name) ? 1 : 0;
    return n;
}

TEST(InstantTimer, CallbacksRunOnceEachInTheOrderTheyAreDue) {
    TestWorld world;
    std::vector<std::string> calls;
    InstantTimer::Wait(0.5f, [&] { calls.push_back("a"); });
    InstantTimer::Wait(0.1f, [&] { calls.push_back("b"); });
    EXPECT_TRUE(calls.empty());
    // 0.4 s have passed: the 0.1 s call has run and the 0.5 s call has not, although it was queued
    // first.
    world.frames(4, 0.1);
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
    world.frames(6, 0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

TEST(InstantTimer, OneInstanceMadeAgainAfterItsObjectIsGone) {
    TestWorld world;
    InstantTimer* timer = InstantTimer::Instance();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(InstantTimer::Instance(), timer);
    EXPECT_EQ(objectsNamed(world.engine, "InstantTimer"), 1u);
    EXPECT_TRUE(timer->object().keepAcrossScenes);

    world.engine.destroy(&timer->object());
    // The frame lets the destruction finish before the instance is asked for again.
    world.frames(1, 0.1);
    ASSERT_NE(InstantTimer::Instance(), nullptr);
    EXPECT_EQ(objectsNamed(world.engine, "InstantTimer"), 1u);
}

TEST(InstantTimer, PendingCallsSurviveASceneLoad) {
    TestWorld world;
    world.engine.scenes().registerScene("one", [](Engine& e) { e.createObject("Floor"); });
    world.engine.scenes().registerScene("two", [](Engine& e) { e.createObject("Floor"); });
    world.engine.loadSceneNow("one");
    int calls = 0;
    InstantTimer::Wait(0.3f, [&] { ++calls; });
    SceneManager::load("two");
    // 0.6 s leave room for both the scene change and the 0.3 s wait.
    world.frames(6, 0.1);
    EXPECT_EQ(SceneManager::currentName(), "two");
    EXPECT_EQ(calls, 1);
}
}  // namespace
