#include "menu/ButtonManager.h"

#include <gtest/gtest.h>

#include "core/AppManager.h"
#include "unit/support/MainScene.h"

namespace {
constexpr double kFrame = 1.0 / 60;

SceneObject* menuPanel(MainScene& scene) { return scene.engine.find<ButtonManager>()->menuPanel; }

// Not reachable by a pointer (the closing panel covers the menu button), but a second press is
// queued by the platform in the same way: the earlier close still hides the panel.
TEST(ButtonManagerTest, AMenuReopenedWhileClosingIsHiddenByTheEarlierClose) {
    MainScene scene(540, 960, "en");
    auto* bm = scene.engine.find<ButtonManager>();
    bm->OnButtonInput("menu");
    scene.frames(30, kFrame);
    bm->OnButtonInput("menu_close");
    scene.frames(5, kFrame);
    bm->OnButtonInput("menu");
    scene.frames(1, kFrame);
    EXPECT_TRUE(menuPanel(scene)->activeSelf());
    scene.frames(12, kFrame);
    EXPECT_FALSE(menuPanel(scene)->activeSelf());
}

TEST(ButtonManagerTest, UnknownNamesAndTheDeviceTransferCommandsDoNothingYet) {
    MainScene scene(540, 960, "en");
    auto* bm = scene.engine.find<ButtonManager>();
    bm->OnButtonInput("menu");
    scene.frames(30, kFrame);
    const size_t keys = scene.settings.entries().size();
    for (const char* name : {"", "Menu", "menu ", "option", "data_transfer_add", "data_transfer_get", "test_suite"}) {
        bm->OnButtonInput(name);
        scene.frames(30, kFrame);
        EXPECT_TRUE(menuPanel(scene)->activeSelf()) << name;
        EXPECT_TRUE(scene.dialogs.open().empty()) << name;
        EXPECT_EQ(scene.engine.find<AppManager>()->state, STATE::NORMAL) << name;
    }
    EXPECT_EQ(scene.settings.entries().size(), keys);
}
}  // namespace
