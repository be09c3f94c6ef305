/*
 * Checks hunger as a figure worked out on reading: the stored value less one point for each whole
 * 3456 seconds since the stored date, so 100 points last four days. Cases write a value and a date
 * into the settings of a fresh world, then call the food manager directly or run frames. They look
 * at the returned figure, at what was written back, and at the text and game state that follow
 * from it.
 */
#include "care/FoodManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/support/GameWorld.h"

namespace {
const char* const kValue = "hungryParam";
const char* const kDate = "lastHungryParamUpdateDate";

// Launching already reads hunger and writes a date, so it happens in the constructor; a later
// store() then replaces what the launch left behind.
struct HungerWorld : GameWorld {
    HungerWorld() { launch(); }
    void store(int value, double secondsAgo) {
        settings.setInt(kValue, value);
        settings.setString(kDate, stampAgo(secondsAgo));
    }
    // Searches the entries themselves, because a getter with a default cannot tell a missing key
    // from a stored value equal to that default.
    bool hasKey(const std::string& key) const {
        for (const auto& e : settings.entries())
            if (e.key == key) return true;
        return false;
    }
};

TEST(FoodManager, LosesOnePointPerWholeIntervalAndForgetsTheRest) {
    struct Case {
        const char* name;
        int stored;
        double secondsAgo;
        int value;
        bool dateMoves;
    };
    // For example, 50.9 intervals cost 50 whole points, so 100 becomes 50; 40 intervals would take
    // 30 to -10, but it stops at 0. A clock set back by 10 intervals adds 10, so 95 reads as 105
    // and is stored as 100.
    const std::vector<Case> cases = {
        {"just short of a point", 80, 3455, 80, false},
        {"exactly one point", 80, 3456, 79, true},
        {"50.9 points away", 100, 50.9 * 3456, 50, true},
        {"longer than the value lasts", 30, 40 * 3456, 0, true},
        // The value read is not capped; only the stored one is.
        {"clock set back", 95, -10 * 3456, 105, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HungerWorld w;
        w.store(c.stored, c.secondsAgo);
        const std::string before = w.settings.getString(kDate);
        EXPECT_EQ(w.food->_getHungryParam(), c.value);
        EXPECT_EQ(w.settings.getInt(kValue, -1), std::min(c.value, 100));
        // While no whole point is lost the date must stay put. If each read moved it, frequent
        // reads would keep restarting the interval and hunger would never fall.
        EXPECT_EQ(w.settings.getString(kDate), c.dateMoves ? w.stampAgo(0) : before);
    }
}

TEST(FoodManager, TheFractionOfAPointIsLostWhenThePointsAreStored) {
    HungerWorld w;
    w.store(100, 50.9 * 3456);
    ASSERT_EQ(w.food->_getHungryParam(), 50);
    // Had the 0.9 been kept, another 0.2 of a point would cost one more.
    w.clock.advanceSeconds(0.2 * 3456);
    EXPECT_EQ(w.food->_getHungryParam(), 50);
}

TEST(FoodManager, AFirstReadWithNoKeysShows70AndStoresOnlyTheDate) {
    HungerWorld w;   // the launch reads the value and shows it
    EXPECT_EQ(w.foodText->text, "70%");
    EXPECT_TRUE(w.hasKey(kDate));
    EXPECT_EQ(w.settings.getString(kDate), w.stampAgo(0));
    EXPECT_FALSE(w.hasKey(kValue));
    EXPECT_TRUE(w.food->isAlive());
}

TEST(FoodManager, EatingAddsTenUpTo100) {
    struct Case {
        int stored;
        int after;
    };
    for (Case c : std::vector<Case>{{60, 70}, {95, 100}}) {
        SCOPED_TRACE(c.stored);
        HungerWorld w;
        w.store(c.stored, 0);
        // One call stores the value, renews the text and starts the animation, with no frame run
        // in between. From 95 the result is 100, not 105.
        w.food->EatFood();
        EXPECT_EQ(w.settings.getInt(kValue, -1), c.after);
        EXPECT_EQ(w.foodText->text, std::to_string(c.after) + "%");
        EXPECT_EQ(w.player->currentAnimName, "Eat");
    }
}

TEST(FoodManager, ZeroSetsDieWhateverTheState) {
    for (STATE s : {STATE::NORMAL, STATE::WAITING, STATE::CANT_UPDATE_WAITING, STATE::RESET, STATE::WATER_CHANGE}) {
        SCOPED_TRACE(stateName(s));
        HungerWorld w;
        // One point left and exactly one interval gone, so the next read gives 0.
        w.store(1, 3456);
        w.app->state = s;
        w.food->updateFoodText();
        EXPECT_EQ(w.foodText->text, "0%");
        EXPECT_EQ(w.app->state, STATE::DIE);
        EXPECT_FALSE(w.food->isAlive());
    }
}

TEST(FoodManager, ADevelopmentBuildStarvesInAMinute) {
    struct Case {
        double secondsAgo;
        int value;
    };
    // A full 100 points last 60 seconds here, 0.6 seconds each: after 59.5 seconds 99 whole points
    // are gone and 1 is left.
    for (Case c : std::vector<Case>{{30, 50}, {59.5, 1}, {60, 0}}) {
        SCOPED_TRACE(c.secondsAgo);
        HungerWorld w;
        w.platform.system.devBuild = true;
        w.store(100, c.secondsAgo);
        EXPECT_EQ(w.food->_getHungryParam(), c.value);
    }
}

TEST(FoodManager, ReminderSecondsCountThePointsAboveEachThreshold) {
    struct Case {
        int value;
        double hungry, nearDeath;
    };
    // The thresholds are 50 and 10 points: 70 is 20 above the first, 20 * 3456 = 69120, and 60
    // above the second, 207360. Below a threshold the result is negative, as for 40, which gives
    // -10 * 3456 = -34560.
    for (Case c : std::vector<Case>{{70, 69120, 207360}, {40, -34560, 103680}, {5, -155520, -17280}}) {
        SCOPED_TRACE(c.value);
        HungerWorld w;
        // Some of the next point has already gone; the reminders do not subtract it.
        w.store(c.value, 1000);
        EXPECT_DOUBLE_EQ(w.food->getHungryNoticeSeconds(), c.hungry);
        EXPECT_DOUBLE_EQ(w.food->getNearDeathHungryNoticeSeconds(), c.nearDeath);
    }
}

TEST(FoodManager, TheFrameRefreshWaitsOutBlockingStatesWithoutLosingItsCount) {
    for (STATE s : {STATE::CANT_UPDATE_WAITING, STATE::DIE, STATE::RESET}) {
        SCOPED_TRACE(stateName(s));
        HungerWorld w;
        w.app->enabled = false;   // hold the state where the test puts it
        w.store(80, 3456);
        w.app->state = s;
        w.frames(90);
        // Still the text from the launch: neither the stored 80 nor the point lost since has been
        // looked at.
        EXPECT_EQ(w.foodText->text, "70%");
        EXPECT_EQ(w.settings.getInt(kValue, -1), 80);
        EXPECT_GT(w.food->updateIntervalCount, 1.0f);

        w.app->state = STATE::NORMAL;
        // The count had already passed its limit while blocked, so a single frame is enough to
        // refresh: 80 less one point shows 79, and the count starts again from 0.
        w.frames(1);
        EXPECT_EQ(w.foodText->text, "79%");
        EXPECT_FLOAT_EQ(w.food->updateIntervalCount, 0.0f);
    }
}
}  // namespace

// A store is outside input: a value no build writes is read as the nearest end of 0..100, so the
// arithmetic cannot overflow and a pellet cannot kill a full pet. Ordinary values read as stored.
TEST(FoodManager, StoredValuesOutsideTheRangeAreReadAtItsEnds) {
    struct Case {
        int stored;
        const char* shown;
        bool alive;
        int afterPellet;
    };
    // A pellet adds to the figure as read: -1 counts as 0 and ends at 10, while INT32_MAX counts
    // as 100 and stays there.
    const std::vector<Case> cases = {
        {INT32_MIN, "0%", false, 10}, {-1, "0%", false, 10},      {0, "0%", false, 10},
        {1, "1%", true, 11},          {55, "55%", true, 65},      {100, "100%", true, 100},
        {101, "100%", true, 100},     {INT32_MAX, "100%", true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        HungerWorld w;
        w.store(c.stored, 0);
        w.log.clear();
        w.food->updateFoodText();
        EXPECT_EQ(w.foodText->text, c.shown);
        EXPECT_EQ(w.food->isAlive(), c.alive);
        w.frames(120);   // two refreshes more
        const bool outside = c.stored < 0 || c.stored > 100;
        // One line for an outside value however often it is read, so the periodic refresh does not
        // fill the log; values inside the range leave none.
        EXPECT_EQ(w.logLinesStartingWith("settings: \"hungryParam\" holds").size(), outside ? 1u : 0u);
        w.food->EatFood();
        EXPECT_EQ(w.settings.getInt(kValue, -1), c.afterPellet);
        // Holds for the cases that began at 0 too: isAlive goes by the present figure, which the
        // pellet has raised to 10.
        EXPECT_EQ(w.food->isAlive(), true);
    }
}
