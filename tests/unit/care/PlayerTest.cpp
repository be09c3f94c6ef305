/*
 * Runs the pet frame by frame in a GameWorld and checks how food, taps and the stored kind decide
 * its animation and movement. Each test starts with the pet held at the origin, so a later change
 * of position has a known cause. Taps go in by setting tapPos and calling OnUserTap, while pellets
 * and kinds show their effect once frames run. The table tests with food build a new world per
 * case; the kind test keeps one world, as its steps build on each other.
 */
#include "care/Player.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "unit/support/GameWorld.h"

namespace {
void launchStill(GameWorld& g) {
    g.launch();
    g.holdPetStill(Vec3(0, 0, 0));
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { launchStill(w); }
    void tapAt(Vec2 at) {
        w.player->tapPos = Vec3(at.x, at.y, 0);   // no pointer this frame: the stored tap is used
        w.player->OnUserTap();
    }
    GameWorld w;
};

TEST(PlayerFood, HeadsForThePelletNearestItsEatingPointAndTheEarlierOfEquals) {
    struct Case {
        const char* name;
        Vec2 first, second;   // from the eating point, in the order dropped
        bool firstEatenFirst;
    };
    const std::vector<Case> cases = {
        {"the second is nearer", {-1.0f, 0}, {0, -0.5f}, false},
        {"equal, left first", {-0.5f, 0}, {0.5f, 0}, true},
        {"equal, right first", {0.5f, 0}, {-0.5f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWorld g;
        launchStill(g);
        const Vec3 m = g.mouthPos();
        SceneObject* first = g.placePellet(Vec2(m.x + c.first.x, m.y + c.first.y));
        SceneObject* second = g.placePellet(Vec2(m.x + c.second.x, m.y + c.second.y));
        // Stops as soon as one pellet is eaten; the cap of 600 frames makes a pet that never eats
        // fail the assertion below instead of hanging the test.
        for (int i = 0; i < 600 && g.food->GetFoodObjList().size() > 1; ++i) g.frames(1);
        ASSERT_EQ(g.food->GetFoodObjList().size(), 1u);
        // The pellet still in the list is the one not eaten, hence the swapped order here.
        EXPECT_EQ(g.food->GetFoodObjList().front(), c.firstEatenFirst ? second : first);
    }
}

TEST_F(PlayerTest, APelletWakesASleepingPetAtOnce) {
    tapAt(Vec2(0, 0));   // a tap on the pet puts it to sleep
    ASSERT_EQ(w.player->currentAnimName, "Sleep");
    w.player->moveTimer = 3600.0f;
    w.frames(1);
    EXPECT_EQ(w.pet->transform.position(), Vec3(0, 0, 0));

    w.food->PostFood();
    w.frames(1);
    EXPECT_EQ(w.player->currentAnimName, "Dash");
    EXPECT_TRUE(w.player->isMoving);
    EXPECT_NE(w.pet->transform.position(), Vec3(0, 0, 0));
}

TEST_F(PlayerTest, IgnoresPelletsDuringTheEatingPauseThenRelaxesThenRuns) {
    constexpr double kDt = 0.125;   // exact in binary, so the 2.2 s pause ends in the 18th frame
    w.placePellet(w.mouthPos().xy());
    w.frames(1, kDt);
    ASSERT_EQ(w.player->currentAnimName, "Eat");
    const Vec3 eatenAt = w.pet->transform.position();
    // Dropped while the pet eats, this pellet must go unnoticed through the pause and the Relax
    // frame, and draws the pet only in the frame after that.
    w.placePellet(Vec2(2.0f, 2.0f));

    w.frames(17, kDt);   // 2.125 s
    EXPECT_EQ(w.player->currentAnimName, "Eat");
    EXPECT_EQ(w.pet->transform.position(), eatenAt);
    // At 2.25 s the pause is over, but this frame only changes the animation; the pet does not
    // move until the next one.
    w.frames(1, kDt);
    EXPECT_EQ(w.player->currentAnimName, "Relax");
    EXPECT_EQ(w.pet->transform.position(), eatenAt);
    w.frames(1, kDt);
    EXPECT_EQ(w.player->currentAnimName, "Dash");
    EXPECT_NE(w.pet->transform.position(), eatenAt);
}

TEST(PlayerTap, WhileFoodLiesAboutOnlyShowsTheEffect) {
    struct Case {
        const char* name;
        Vec2 tap;
    };
    for (Case c : std::vector<Case>{{"on the pet", {0, 0}}, {"on the floor", {2, 2}}}) {
        SCOPED_TRACE(c.name);
        GameWorld g;
        launchStill(g);
        g.placePellet(Vec2(-2.5f, -3.0f));
        // No frame runs between here and the checks, so a change of animation or timer could come
        // only from the tap.
        const std::string anim = g.player->currentAnimName;
        g.player->tapPos = Vec3(c.tap.x, c.tap.y, 0);
        g.player->OnUserTap();
        EXPECT_EQ(g.shownCopiesOf(g.tapEffectTemplate), 1u);
        EXPECT_EQ(g.player->currentAnimName, anim);
        EXPECT_FALSE(g.player->isMoveToTapPos);
        EXPECT_FLOAT_EQ(g.player->moveTimer, 1e4f);
    }
}

TEST_F(PlayerTest, ATapOutsideTheCageSendsTheEatingPointToItsClampedEdge) {
    tapAt(Vec2(5, 5));
    EXPECT_EQ(w.shownCopiesOf(w.tapEffectTemplate), 1u);
    EXPECT_TRUE(w.player->isMoveToTapPos);
    EXPECT_EQ(w.player->currentAnimName, "Dash");
    EXPECT_TRUE(w.player->isFlip);   // it walks right
    EXPECT_FLOAT_EQ(w.player->goalPos.x, 2.9f);
    // Only y is corrected for the eating point: standing on the goal puts the mouth at y 2.8.
    const float mouthOffsetY = w.mouthPos().y - w.pet->transform.position().y;
    EXPECT_NEAR(w.player->goalPos.y + mouthOffsetY, 2.8f, 1e-5f);

    for (int i = 0; i < 600 && w.player->isMoveToTapPos; ++i) w.frames(1);
    EXPECT_FALSE(w.player->isMoveToTapPos);
    // The walk ends within 0.1 of the goal, not exactly on it.
    EXPECT_LE(Vec2::distance(w.pet->transform.position().xy(), w.player->goalPos.xy()), 0.1f);
    // rfind from position 0 is a prefix test, so any animation whose name begins with Stay passes.
    EXPECT_EQ(w.player->currentAnimName.rfind("Stay", 0), 0u);
}

TEST_F(PlayerTest, TheSameAnimationTwiceFiresOneTriggerButLogsBoth) {
    // A pet already asleep would fire no trigger at the first tap, and the count below would be
    // off by one.
    ASSERT_NE(w.player->currentAnimName, "Sleep");
    const int triggers = w.anim->triggerCount();
    w.log.clear();
    tapAt(Vec2(0, 0));
    tapAt(Vec2(0, 0));
    EXPECT_EQ(w.anim->triggerCount(), triggers + 1);
    EXPECT_EQ(w.anim->currentState(), "Sleep");
    EXPECT_EQ(w.logLinesStartingWith("SetPlayerAnimation:"),
              (std::vector<std::string>{"SetPlayerAnimation:Sleep", "SetPlayerAnimation:Sleep"}));
}
TEST_F(PlayerTest, AKindWrittenOrAStoreSwappedIsSeenInTheNextFrame) {
    // Without a kind the pet stands; every change below must reach it in the very next frame.
    MemorySettings other;
    other.setInt("playerType", 0);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    // The steps run in order on one world: the third puts in a store holding kind 0, the fourth
    // writes a kind to that same store, and the fifth points the key at an entry it lacks.
    const std::vector<Step> steps = {
        {"no kind written", [&] { w.settings.setInt("playerType", 0); }, false},
        {"a kind written", [&] { w.settings.setInt("playerType", 2); }, true},
        {"a store without one in its place", [&] { w.platform.settings = &other; }, false},
        {"a kind written to that store", [&] { other.setInt("playerType", 1); }, true},
        {"the key renamed to an unset one", [&] { w.player->playerTypeSaveKey = "otherType"; }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Movement and a goal three units away are set anew for each step, so a pet that stands
        // still does so because of its kind and not because it has arrived.
        w.player->isMoving = true;
        w.player->goalPos = w.pet->transform.position() + Vec3(3, 0, 0);
        w.frames(1);   // read before the change, so that a kept reading would be stale
        s.change();
        const Vec3 before = w.pet->transform.position();
        w.frames(1);
        EXPECT_EQ(w.pet->transform.position() != before, s.moves);
    }
    // The local store is destroyed when this function returns, but the fixture's world lives until
    // teardown, so the pointer must go back first.
    w.platform.settings = &w.settings;
}
}  // namespace
