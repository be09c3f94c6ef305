/*
 * Puts AspectCamera fitters into a small world, sets the backend's screen size and checks the
 * viewport after a frame has run. The fitters also share one camera that paints the bars beside
 * the picture, reached through the static AspectCamera::_backgroundCamera. The last test follows
 * that camera from its making, through its removal, to its replacement.
 */
#include "scene/AspectCamera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/support/TestWorld.h"

namespace {
AspectCamera* addAspectCamera(Engine& engine, const std::string& name) {
    SceneObject* o = engine.createObject(name);
    o->addComponent<Camera>();
    return o->addComponent<AspectCamera>();
}

// Leaves out objects already marked destroyed, which the engine may still list.
size_t barCameras(const Engine& engine) {
    size_t n = 0;
    for (const auto& o : engine.allObjects()) n += (!o->isDestroyed() && o->name == "Background Color Camera") ? 1 : 0;
    return n;
}

void expectViewport(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5);
    EXPECT_NEAR(actual.y, expected.y, 1e-5);
    EXPECT_NEAR(actual.width, expected.width, 1e-5);
    EXPECT_NEAR(actual.height, expected.height, 1e-5);
}

TEST(AspectCamera, FitsTheDesignAspectIntoTheScreen) {
    struct Case {
        int width, height;
        Rect viewport;
    };
    // The design aspect is 540 / 720 = 0.75. A 1080x2400 screen has 0.45, so the height shrinks to
    // 0.45 / 0.75 = 0.6 with bars of (1 - 0.6) / 2 = 0.2. At 2400x1080 the width is 0.75 / 2.2222
    // = 0.3375 and each side bar 0.33125.
    const std::vector<Case> cases = {
        {1080, 2400, Rect(0, 0.2f, 1, 0.6f)},
        {2400, 1080, Rect(0.33125f, 0, 0.3375f, 1)},
        {540, 720, Rect(0, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        TestWorld world;
        world.backend.width = c.width;
        world.backend.height = c.height;
        AspectCamera* fitter = addAspectCamera(world.engine, "Main Camera");
        world.frames(1, 0.1);
        expectViewport(fitter->_camera->viewport, c.viewport);
    }
}

TEST(AspectCamera, FollowsAScreenThatChangesShape) {
    TestWorld world;
    world.backend.width = 1080;
    world.backend.height = 2400;
    AspectCamera* fitter = addAspectCamera(world.engine, "Main Camera");
    world.frames(1, 0.1);
    // The second fit has to start from the screen and not from the narrowed viewport of the first,
    // or the two would multiply.
    world.backend.width = 2400;
    world.backend.height = 1080;
    world.frames(1, 0.1);
    expectViewport(fitter->_camera->viewport, Rect(0.33125f, 0, 0.3375f, 1));
}

TEST(AspectCamera, OneBarCameraForAllFittersMadeAgainWhenGone) {
    TestWorld world;
    AspectCamera* first = addAspectCamera(world.engine, "Main Camera");
    first->backgroundColor = Color(0.2f, 0.3f, 0.4f, 1);
    world.frames(1, 0.1);
    addAspectCamera(world.engine, "UI Camera");
    world.frames(1, 0.1);
    ASSERT_EQ(barCameras(world.engine), 1u);

    Camera* bars = world.engine.findObject("Background Color Camera")->getComponent<Camera>();
    ASSERT_NE(bars, nullptr);
    // It clears the full screen to a colour and draws no objects, which fills the strips that the
    // fitted viewports leave free.
    EXPECT_EQ(bars->depth, -99);
    EXPECT_FALSE(bars->drawsObjects);
    EXPECT_TRUE(bars->clearToColor);
    EXPECT_EQ(bars->viewport, Rect(0, 0, 1, 1));
    // The colour comes from the fitter that caused the camera to be made.
    EXPECT_FLOAT_EQ(bars->backgroundColor.b, 0.4f);
    EXPECT_FALSE(bars->object().keepAcrossScenes);

    // The two earlier fitters do not bring the camera back in this frame; the fitter added next
    // does.
    world.engine.destroy(&bars->object());
    world.frames(1, 0.1);
    EXPECT_FALSE(AspectCamera::_backgroundCamera);
    addAspectCamera(world.engine, "Other Camera");
    world.frames(1, 0.1);
    EXPECT_EQ(barCameras(world.engine), 1u);
}
}  // namespace
