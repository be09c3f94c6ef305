/*
 * Checks how SafeAreaFitter moves the anchors of a RectTransform into the part of the screen that
 * the backend reports as safe. The fit happens while the component is being added, so size, safe
 * area and anchors have to be set before that. Without a reported safe area the whole screen
 * counts.
 */
#include "scene/SafeAreaFitter.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "unit/support/TestWorld.h"

namespace {
// Compares pixels. Anchors are fractions of the screen, and multiplying them back leaves small
// rounding errors.
void expectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.width, expected.width, 1e-3);
    EXPECT_NEAR(actual.height, expected.height, 1e-3);
}

TEST(SafeAreaFitter, ClampsTheAnchorsIntoTheSafeArea) {
    struct Case {
        const char* name;
        int width, height;
        std::optional<Rect> safe;   // pixels from the bottom left
        Vec2 anchorMin, anchorMax;
        Vec2 fittedMin, fittedMax;
    };
    // Safe pixels become fractions of the screen: 120 / 2400 = 0.05 and (120 + 2160) / 2400 =
    // 0.95. Anchors are clamped to these limits, not scaled, so an inset of 0.3 to 0.9 that
    // already lies inside stays as it is.
    const std::vector<Case> cases = {
        {"whole screen, stretched", 1080, 2400, std::nullopt, {0, 0}, {1, 1}, {0, 0}, {1, 1}},
        {"whole screen, inset", 1080, 2400, std::nullopt, {0.2f, 0.3f}, {0.8f, 0.9f}, {0.2f, 0.3f}, {0.8f, 0.9f}},
        {"notch and home bar", 1200, 2400, Rect(0, 120, 1200, 2160), {0, 0}, {1, 1}, {0, 0.05f}, {1, 0.95f}},
        {"landscape notch", 2400, 1200, Rect(120, 0, 2160, 1200), {0, 0}, {1, 1}, {0.05f, 0}, {0.95f, 1}},
        {"inset inside the notch", 1200, 2400, Rect(0, 120, 1200, 2160), {0.2f, 0.3f}, {0.8f, 0.9f}, {0.2f, 0.3f},
         {0.8f, 0.9f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        world.backend.width = c.width;
        world.backend.height = c.height;
        world.backend.safe = c.safe;
        SceneObject* panel = world.engine.createObject("Panel");
        auto* rect = panel->addComponent<RectTransform>();
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        panel->addComponent<SafeAreaFitter>();
        // No frame has run yet, so this reads the result of adding the component.
        EXPECT_FLOAT_EQ(rect->anchorMin->x, c.fittedMin.x);
        EXPECT_FLOAT_EQ(rect->anchorMin->y, c.fittedMin.y);
        EXPECT_FLOAT_EQ(rect->anchorMax->x, c.fittedMax.x);
        EXPECT_FLOAT_EQ(rect->anchorMax->y, c.fittedMax.y);
    }
}

TEST(SafeAreaFitter, AStretchedRectCoversExactlyTheSafeAreaFromThenOn) {
    TestWorld world;
    world.backend.width = 1080;
    world.backend.height = 2400;
    world.backend.safe = Rect(0, 102, 1080, 2166);
    SceneObject* panel = world.engine.createObject("Panel");
    auto* rect = panel->addComponent<RectTransform>();
    panel->addComponent<SafeAreaFitter>();
    // Screen rectangles are from the top left: 2400 - (102 + 2166) = 132.
    expectRect(rect->screenRect(), Rect(0, 132, 1080, 2166));
    // The safe area is now the whole screen, yet the rectangle stays: the fit is not repeated in
    // later frames.
    world.backend.safe.reset();
    world.frames(2, 0.1);
    expectRect(rect->screenRect(), Rect(0, 132, 1080, 2166));
}
}  // namespace
