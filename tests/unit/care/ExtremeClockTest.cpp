#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "unit/support/GameWorld.h"

namespace {
bool isNumberText(const std::string& text) {
    return text.find("nan") == std::string::npos && text.find("inf") == std::string::npos && !text.empty();
}
}  // namespace

// A device clock set to a moment the date format cannot hold (the sanitizer build shows that
// nothing overflows): hunger, water, size and day are still whole, finite figures.
TEST(ExtremeClock, TheCareFiguresStayFiniteOnAnyClock) {
    struct Case {
        const char* name;
        int64_t micros;
        bool dead;
    };
    const std::vector<Case> cases = {
        {"9e11 seconds on", ManualClock::kDefaultStartMicros + int64_t{900'000'000'000} * 1'000'000, true},
        {"the end of int64", INT64_MAX, true},
        {"before year 1", -int64_t{70'000'000'000} * 1'000'000, false},
        {"the start of int64", INT64_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWorld w;
        w.launch();
        w.clock.setNowUtcMicros(c.micros);
        w.frames(11 * 60);   // every periodic refresh runs
        w.grow->updatePlayerSizeOnly();
        w.grow->updateDayText();
        w.water->updateWaterColor();
        w.food->updateFoodText();
        for (UiText* text : {w.foodText, w.waterText, w.sizeText, w.dayText}) {
            EXPECT_TRUE(isNumberText(text->text)) << text->text;
        }
        EXPECT_TRUE(std::isfinite(w.pet->transform.localScale.y));
        EXPECT_EQ(w.food->isAlive() && w.water->isAlive(), !c.dead);
        EXPECT_EQ(w.app->state == STATE::DIE || w.app->state == STATE::CANT_UPDATE_WAITING, c.dead);
    }
}
