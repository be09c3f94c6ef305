/*
 * Loads the main scene into windows of several shapes and checks that the texts, chips and buttons
 * lie within the main camera's pixel rectangle, called the cage here. SceneWorld sets up the
 * services, window and settings, builds the scene and runs two frames. The tests then look
 * elements up by name and compare their screen rectangles with the cage. The second test resizes a
 * live window instead of building a new one.
 */
#include "scenes/DefaultScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/ui/RectTransform.h"
#include "unit/support/GameWorld.h"

namespace {
// The main scene as the game builds it, in a window of any shape.
struct SceneWorld : GameServices, TestWorld {
    // Services, window size and saved settings are put in place before loadSceneNow, so the scene
    // is built with them already there.
    SceneWorld(int width, int height) {
        platform.clock = &clock;
        platform.dialogs = &dialogs;
        backend.width = width;
        backend.height = height;
        settings.setInt("firstBootFlag", 1);
        settings.setInt("playerType", 1);
        settings.setString("playerName", "Hamu");
        engine.scenes().registerScene(DefaultScene::kName, [](Engine& e) { DefaultScene::build(e); });
        engine.loadSceneNow(DefaultScene::kName);
        frames(2, 1.0 / 60);
    }
    // Takes the first live object of that name that has a RectTransform. A missing one records a
    // failure without ending the test, and the caller goes on with a default rectangle.
    Rect rectOf(const std::string& name) {
        for (const auto& o : engine.allObjects())
            if (o->name == name && !o->isDestroyed())
                if (auto* rt = o->getComponent<RectTransform>()) return rt->screenRect();
        ADD_FAILURE() << "no element " << name;
        return {};
    }
};

bool inside(const Rect& inner, const Rect& outer) {
    // With a cage starting at x 420, an element at 419.5 still counts as inside and one at 419
    // does not.
    constexpr float slack = 0.5f;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack && inner.y + inner.height <= outer.y + outer.height + slack;
}

// On the bars the dark texts could not be read and the buttons drifted away from the cage.
TEST(DefaultSceneLayout, TextsAndButtonsStayOnTheCageInEveryWindowShape) {
    struct Size {
        int width, height;
    };
    for (Size size : {Size{540, 960}, Size{1080, 1920}, Size{960, 540}, Size{1920, 540}, Size{300, 900}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        SceneWorld world(size.width, size.height);
        ASSERT_NE(Camera::main(), nullptr);
        const Rect cage = Camera::main()->pixelRect();
        for (const char* name : {"DayText", "SizeText", "FoodChip", "WaterChip", "Button_food", "Button_water",
                                 "Button_watch", "Button_menu", "Button_pool", "Button_watch_end"}) {
            const Rect r = world.rectOf(name);
            EXPECT_TRUE(inside(r, cage)) << name << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                                         << " is off the cage " << cage.x << "," << cage.y << " " << cage.width << "x"
                                         << cage.height;
        }
    }
}

TEST(DefaultSceneLayout, TheTextsFollowTheCageWhenTheWindowChanges) {
    SceneWorld world(540, 960);
    const Rect before = world.rectOf("DayText");
    world.backend.width = 1920;
    world.frames(1, 1.0 / 60);
    const Rect after = world.rectOf("DayText");
    EXPECT_TRUE(inside(after, Camera::main()->pixelRect()));
    // A text tied to the window's left edge would keep its x, so the window's extra 1380 pixels
    // must show up as a clear move.
    EXPECT_GT(after.x, before.x + 500) << "the day text stayed at the window's corner";
}
}  // namespace
