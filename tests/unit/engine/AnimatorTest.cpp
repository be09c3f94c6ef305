/*
 * Drives an animator through quarter-second frames and reads the sprite its renderer shows, to
 * check that a clip already playing follows later edits to the state map. Each case alters the
 * states only after a first frame has shown "walk0", then lets one more second pass. The second
 * test adds a trigger to a state made late, and a copied object whose states must be separate from
 * its source's.
 */
#include "engine/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/SpriteRenderer.h"
#include "unit/support/TestWorld.h"

namespace {
// A two-frame "Walk" at 1 frame a second and a one-frame "Stay", shown on the object's renderer.
struct AnimatedObject {
    // Declared first because the initialisers below use it, and destroyed last, after the pointers
    // into it.
    TestWorld world;
    SceneObject* object = world.engine.createObject("pet");
    SpriteRenderer* renderer = object->addComponent<SpriteRenderer>();
    Animator* animator = object->addComponent<Animator>();

    AnimatedObject() {
        animator->states["Walk"] = Animator::Clip{{"walk0", "walk1"}, 1, true};
        animator->states["Stay"] = Animator::Clip{{"stay"}, 1, true};
        animator->defaultState = "Walk";
        // Shows the first picture, so that "Walk" is already playing when a test changes the
        // states.
        world.frames(1, 0.25);
    }
};

TEST(AnimatorClip, ChangesToTheStatesAfterTheClipWasFoundAreShown) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> change;
        std::string shownAfterASecond;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](Animator&) {}, "walk1"},
        {"the state's frames replaced", [](Animator& a) { a.states["Walk"].frames = {"run0", "run1"}; }, "run1"},
        {"the frames replaced while iterating",
         [](Animator& a) {
             // The new names come from the map's keys, so "Walk" gives "Walk0" and "Walk1" with a
             // capital W.
             for (auto& [name, clip] : a.states) clip.frames = {name + "0", name + "1"};
         },
         "Walk1"},
        {"every state replaced at once",
         [](Animator& a) {
             Animator::States other;
             other["Walk"] = Animator::Clip{{"hop0", "hop1"}, 1, true};
             a.states = other;
         },
         "hop1"},
        {"the state removed, then made again",
         [](Animator& a) {
             a.states.erase("Walk");
             a.states["Walk"] = Animator::Clip{{"new0", "new1"}, 1, true};
         },
         "new1"},
        {"the state removed", [](Animator& a) { a.states.erase("Walk"); }, "walk0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimatedObject o;
        ASSERT_EQ(o.renderer->sprite, "walk0");
        c.change(*o.animator);
        // Four frames of 0.25 make one second, which is one picture further at 1 frame a second.
        // With the state gone there is nothing to move on to, and "walk0" stays.
        o.world.frames(4, 0.25);
        EXPECT_EQ(o.renderer->sprite, c.shownAfterASecond);
    }
}

TEST(AnimatorClip, ATriggerToAStateAddedLaterAndACopyFollowTheirOwnStates) {
    AnimatedObject o;
    o.animator->setTrigger("Eat");   // no such state yet: the walk goes on
    o.world.frames(4, 0.25);
    EXPECT_EQ(o.renderer->sprite, "walk1");
    o.animator->states["Eat"] = Animator::Clip{{"eat0", "eat1"}, 1, true};
    o.animator->setTrigger("Eat");
    // Checked with no frame in between: the trigger itself has to put up the first picture.
    EXPECT_EQ(o.renderer->sprite, "eat0");

    SceneObject* copy = o.world.engine.instantiate(*o.object, nullptr);
    // Edited after the copy was made, so "eat1" on the copy shows that it kept its own frames and
    // went on playing.
    o.animator->states["Eat"].frames = {"gone0", "gone1"};
    o.world.frames(4, 0.25);
    EXPECT_EQ(o.renderer->sprite, "gone1");
    EXPECT_EQ(copy->getComponent<SpriteRenderer>()->sprite, "eat1");
}
}  // namespace
