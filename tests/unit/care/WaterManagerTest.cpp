/*
 * Checks the water's quality text, dirt and death against the time since the last change, then the
 * timed course of a change itself. A test sets the age by storing a date in the past and calls
 * updateWaterColor, which adds or removes dirt to match. The change is started through the app
 * state instead and advances with the frames.
 */
#include "care/WaterManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/support/GameWorld.h"

namespace {
const char* const kDate = "lastWaterChangeDate";
constexpr double kDay = 86400.0;

struct WaterWorld : GameWorld {
    WaterWorld() { launch(); }
    void changedAgo(double seconds) { settings.setString(kDate, stampAgo(seconds)); }
};

TEST(WaterManager, QualityAndDirtFollowTheTimeSinceTheChange) {
    struct Case {
        const char* name;
        double secondsAgo;
        std::string text;
        size_t dirt;
        bool dies;
    };
    // Seven days, 604800 s, use up 100 points. The points lost are cut toward zero before they
    // leave 100: three days lose 42.86, taken as 42, so 58% remains with four pieces of dirt, one
    // per full ten points. A clock a day back loses -14.29, taken as -14, which gives 114%.
    const std::vector<Case> cases = {
        {"just short of ten points", 60479, "91%", 0, false},
        {"ten points", 60480, "90%", 1, false},
        {"three days", 3 * kDay, "58%", 4, false},
        {"seven days", 7 * kDay, "0%", 10, true},
        {"ten days", 10 * kDay, "0%", 10, true},
        {"clock set back a day", -kDay, "114%", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterWorld w;
        w.changedAgo(c.secondsAgo);
        w.water->updateWaterColor();
        EXPECT_EQ(w.waterText->text, c.text);
        EXPECT_EQ(w.water->sitList.size(), c.dirt);
        EXPECT_EQ(w.shownCopiesOf(w.dirtTemplate), c.dirt);
        EXPECT_EQ(w.app->state, c.dies ? STATE::DIE : STATE::NORMAL);
        EXPECT_EQ(w.water->isAlive(), !c.dies);
    }
}

TEST(WaterManager, DirtIsRemovedOldestFirst) {
    WaterWorld w;
    w.changedAgo(3 * 60480);
    w.water->updateWaterColor();
    ASSERT_EQ(w.water->sitList.size(), 3u);
    // Refs turn false once their object is destroyed, which can be tested after the frame below; a
    // raw pointer could not.
    std::vector<Ref<SceneObject>> dirt;
    for (SceneObject* o : w.water->sitList) dirt.push_back(o->ref());
    SceneObject* newest = w.water->sitList.back();

    w.changedAgo(60480);
    w.water->updateWaterColor();
    EXPECT_EQ(w.water->sitList, std::vector<SceneObject*>{newest});
    w.frames(1);
    EXPECT_FALSE(dirt[0]);
    EXPECT_FALSE(dirt[1]);
    EXPECT_TRUE(dirt[2]);
}

TEST(WaterManager, AChangeCleansBehindTheBlackAndEndsAfterOnePointNineSeconds) {
    WaterWorld w;
    w.changedAgo(3 * kDay);
    w.water->updateWaterColor();
    ASSERT_EQ(w.water->sitList.size(), 4u);
    std::vector<Ref<SceneObject>> dirt;
    for (SceneObject* o : w.water->sitList) dirt.push_back(o->ref());

    w.app->state = STATE::WATER_CHANGE;
    w.frames(1);   // the state machine starts the change in this frame's update
    ASSERT_EQ(w.app->state, STATE::WAITING);
    // With the starting frame not counted, this is one frame short of 0.5 s: the screen is already
    // black, but the old water is still there.
    w.frames(29);
    EXPECT_FLOAT_EQ(w.fade->shownColor().a, 1.0f);
    EXPECT_EQ(w.waterText->text, "58%");
    EXPECT_EQ(w.water->sitList.size(), 4u);

    w.frames(1);   // 0.5 s
    EXPECT_EQ(w.waterText->text, "100%");
    EXPECT_TRUE(w.water->sitList.empty());
    EXPECT_EQ(w.settings.getString(kDate), w.stampAgo(0));
    EXPECT_FLOAT_EQ(w.fade->shownColor().a, 1.0f);
    for (const auto& d : dirt) EXPECT_FALSE(d);

    w.frames(83);
    EXPECT_EQ(w.app->state, STATE::WAITING);
    w.frames(1);   // 1.9 s
    EXPECT_EQ(w.app->state, STATE::WATER_CHANGE_END);
    EXPECT_GT(w.fade->shownColor().a, 0.0f);   // the fade to clear still runs
}
}  // namespace
