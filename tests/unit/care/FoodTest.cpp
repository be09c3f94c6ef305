#include "care/Food.h"

#include <gtest/gtest.h>

#include "unit/support/GameWorld.h"

namespace {
class Pellet : public ::testing::Test {
protected:
    void SetUp() override {
        w.launch();
        w.holdPetStill(Vec3(0, 0, 0));
        w.settings.setInt("hungryParam", 50);
        w.settings.setString("lastHungryParamUpdateDate", w.stampAgo(0));
    }
    int hunger() const { return w.settings.getInt("hungryParam", -1); }
    GameWorld w;
};

TEST_F(Pellet, OneFallingThroughTheEatingPointIsEatenInMidFall) {
    w.food->PostFood();
    ASSERT_EQ(w.food->GetFoodObjList().size(), 1u);
    SceneObject* pellet = w.food->GetFoodObjList().front();
    // Every pellet rests at y 3.0 or lower, so one at y 3.5 is passed on the way down.
    const Vec3 petAt(pellet->transform.position().x - GameWorld::kMouth.x, 3.5f - GameWorld::kMouth.y, 0);
    w.holdPetStill(petAt);
    // In the eating pause the pet stands still, so only the fall brings the pellet to it.
    w.player->isFoodEatEndWait = true;

    constexpr double kDt = 1.0 / 600.0;   // steps well inside the eating radius at full speed
    for (int i = 0; i < 3000 && !w.food->GetFoodObjList().empty(); ++i) w.frames(1, kDt);
    ASSERT_TRUE(w.food->GetFoodObjList().empty());
    EXPECT_EQ(w.engine.tweens().count(), 1u);   // still falling
    EXPECT_NEAR(pellet->transform.position().y, 3.5f, 0.1f);
    EXPECT_EQ(hunger(), 60);
}

TEST_F(Pellet, TwoNearTheEatingPointAreBothEatenInOneFrame) {
    const Vec3 m = w.mouthPos();
    Ref<SceneObject> a = w.placePellet(Vec2(m.x + 0.03f, m.y))->ref();
    Ref<SceneObject> b = w.placePellet(Vec2(m.x, m.y + 0.03f))->ref();
    w.frames(1);
    EXPECT_EQ(hunger(), 70);
    EXPECT_EQ(w.foodText->text, "70%");
    EXPECT_TRUE(w.food->GetFoodObjList().empty());
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
}

TEST_F(Pellet, AnEatenOneLeavesTheListAtOnceAndItsObjectATenthOfASecondLater) {
    Ref<SceneObject> pellet = w.placePellet(w.mouthPos().xy())->ref();
    w.frames(1);
    EXPECT_TRUE(w.food->GetFoodObjList().empty());
    EXPECT_FALSE(w.food->IsFoodExist());
    EXPECT_EQ(hunger(), 60);
    w.frames(5);
    ASSERT_TRUE(pellet);
    EXPECT_TRUE(pellet->activeSelf());
    EXPECT_EQ(hunger(), 60);   // the mouth is still on it, but it feeds only once
    w.frames(1);
    EXPECT_FALSE(pellet);
}
}  // namespace
