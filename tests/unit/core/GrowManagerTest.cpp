/*
 * Checks what the pet's age does to its size text, day count, scale and cage button, and how the
 * cage level divides the scale. Each test launches a world first and then stores a birth date or
 * level or moves the clock, so the results depend on the manager reading them afresh. Updates are
 * called directly in most tests, while the death dialog test lets frames drive them and checks
 * that the waiting state holds them back.
 */
#include "core/GrowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/support/GameWorld.h"

namespace {
constexpr double kDay = 86400.0;

TEST(GrowManager, SizeDayAndCageButtonFollowTheTimeSinceBirth) {
    struct Case {
        const char* name;
        double age;   // seconds since birth; negative when the clock went back
        int level;
        bool flip;
        std::string sizeText;
        int day;
        float scale;
        bool button;
    };
    // The size is 3 cm plus 27 cm per 365 days, and the scale is a third of that divided by the
    // level plus one: a year gives 30 cm and scale 10, or 5 at level 1. The button appears once
    // the scale reaches 10. The day is the age in days cut toward zero, plus one, so -1.5 days
    // give day 0 and -2.5 give -1.
    const std::vector<Case> cases = {
        {"birth", 0, 0, false, "3.000000cm", 1, 1.0f, false},
        {"one day", kDay, 0, false, "3.073973cm", 2, 1.0246575f, false},
        {"one day facing right", kDay, 0, true, "3.073973cm", 2, 1.0246575f, false},
        {"a year", 365 * kDay, 0, false, "30.000000cm", 366, 10.0f, true},
        // The scale is narrowed to 32 bits, so it reaches 10 about 1.91 s early.
        {"1.9 s before a year", 365 * kDay - 1.9, 0, false, "29.999999cm", 365, 10.0f, true},
        {"1.95 s before a year", 365 * kDay - 1.95, 0, false, "29.999999cm", 365, 9.999999f, false},
        {"a year in the second cage", 365 * kDay, 1, false, "30.000000cm", 366, 5.0f, false},
        {"770.5 days in the second cage", 770.5 * kDay, 1, false, "59.995891cm", 771, 9.9993153f, false},
        {"770.6 days in the second cage", 770.6 * kDay, 1, false, "60.003288cm", 771, 10.000548f, true},
        {"an hour before birth", -3600, 0, false, "2.996918cm", 1, 0.99897259f, false},
        {"a day and a half before birth", -1.5 * kDay, 0, false, "2.889041cm", 0, 0.96301371f, false},
        {"two and a half days before birth", -2.5 * kDay, 0, false, "2.815068cm", -1, 0.93835616f, false},
        {"grouped digits", 14802 * kDay, 0, false, "1,097.942474cm", 14803, 365.98083f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWorld w;
        w.launch();
        w.settings.setString("firstSaveDate", w.stampAgo(c.age));
        w.settings.setInt("poolLv", c.level);
        w.player->isFlip = c.flip;
        w.grow->updatePlayerSizeOnly();
        w.grow->updateDayText();

        EXPECT_EQ(w.sizeText->text, c.sizeText);
        EXPECT_EQ(w.grow->getDay(), c.day);
        EXPECT_EQ(w.dayText->text, "Day " + std::to_string(c.day));
        const Vec3 s = w.pet->transform.localScale;
        // Facing right mirrors the sprite through a negative x scale, so a size update must keep
        // the sign as well as set the size.
        EXPECT_FLOAT_EQ(s.x, c.flip ? -c.scale : c.scale);
        EXPECT_FLOAT_EQ(s.y, c.scale);
        EXPECT_FLOAT_EQ(s.z, c.scale);
        EXPECT_EQ(w.poolButton->activeSelf(), c.button);
        EXPECT_EQ(w.settings.getString("lastSaveDate"), w.stampAgo(0));
    }
}

TEST(GrowManager, TheJapaneseDayTextCountsDays) {
    GameWorld w;
    w.platform.system.language = "ja";
    w.launch();
    // Two full days have passed, so this is the third day.
    w.settings.setString("firstSaveDate", w.stampAgo(2.5 * kDay));
    w.grow->updateDayText();
    EXPECT_EQ(w.dayText->text, "3日目");
}

TEST(GrowManager, WaitsOutTheDeathDialogAndUpdatesOnTheFirstFrameAfter) {
    GameWorld w;
    w.launch();
    ASSERT_EQ(w.sizeText->text, "3.000000cm");
    const std::string lastSave = w.settings.getString("lastSaveDate");
    w.app->state = STATE::CANT_UPDATE_WAITING;
    w.clock.advanceSeconds(kDay);
    w.frames(90);   // 1.5 s, three update intervals
    EXPECT_EQ(w.sizeText->text, "3.000000cm");
    EXPECT_FLOAT_EQ(w.pet->transform.localScale.y, 1.0f);
    EXPECT_EQ(w.settings.getString("lastSaveDate"), lastSave);

    w.app->state = STATE::NORMAL;
    // One frame is far shorter than the half-second interval, so the update can come this soon
    // only if the wait under the dialog counts.
    w.frames(1);
    EXPECT_EQ(w.sizeText->text, "3.073973cm");
    EXPECT_FLOAT_EQ(w.pet->transform.localScale.y, 1.0246575f);
    EXPECT_EQ(w.settings.getString("lastSaveDate"), w.stampAgo(0));
    // The counter starts again from zero after the update.
    EXPECT_FLOAT_EQ(w.grow->updateIntervalCount, 0.0f);
}
}  // namespace

// Cage levels count up from 0; one from outside below 0 is read as 0 (it would divide the size
// by zero), and the largest one neither overflows when read nor when raised.
TEST(GrowManager, CageLevelsFromOutsideKeepTheScaleFinite) {
    struct Case {
        int stored;
        float scale;        // at birth, size 1
        int afterUpgrade;
    };
    // The scale at birth is 1 / (level + 1): level 3 gives 0.25. For INT32_MAX that sum is
    // 2147483648, which does not fit in 32 bits, and an upgrade leaves the level where it is.
    // Negative levels count as 0 and therefore go up to 1.
    const std::vector<Case> cases = {
        {INT32_MIN, 1.0f, 1}, {-1, 1.0f, 1}, {0, 1.0f, 1}, {3, 0.25f, 4}, {INT32_MAX, 1.0f / 2147483648.0f, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GameWorld w;
        w.launch();
        w.settings.setString("firstSaveDate", w.stampAgo(0));
        w.settings.setInt("poolLv", c.stored);
        w.grow->updatePlayerSizeOnly();
        EXPECT_FLOAT_EQ(w.pet->transform.localScale.y, c.scale);
        w.grow->incrementPoolLv();
        // Four seconds of frames let the upgrade run its course before the stored level is read.
        w.frames(240);
        // No case expects the default of -5, so a missing level fails the check.
        EXPECT_EQ(w.settings.getInt("poolLv", -5), c.afterUpgrade);
    }
}
