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

TEST(ButtonManagerTest, UnknownNamesAndTheAdTestScreenDoNothingYet) {
    MainScene scene(540, 960, "en");
    auto* bm = scene.engine.find<ButtonManager>();
    bm->OnButtonInput("menu");
    scene.frames(30, kFrame);
    const size_t keys = scene.settings.entries().size();
    for (const char* name : {"", "Menu", "menu ", "option", "test_suite"}) {
        bm->OnButtonInput(name);
        scene.frames(30, kFrame);
        EXPECT_TRUE(menuPanel(scene)->activeSelf()) << name;
        EXPECT_TRUE(scene.dialogs.open().empty()) << name;
        EXPECT_EQ(scene.engine.find<AppManager>()->state, STATE::NORMAL) << name;
    }
    EXPECT_EQ(scene.settings.entries().size(), keys);
}
}  // namespace

namespace {
// The naming and kind panels are copies of templates placed under "Canvas" with their own local
// placement, and the menu closes behind them.
TEST(ButtonManagerTest, NameAndKindPlaceACopyOfTheirPanelUnderTheCanvas) {
    for (const char* command : {"name", "kind"}) {
        SCOPED_TRACE(command);
        MainScene scene(540, 960, "ja");
        auto* bm = scene.engine.find<ButtonManager>();
        SceneObject* panel = scene.engine.createObject(std::string(command) + "PanelTemplate");
        panel->transform.localPosition = Vec3(0, 12, 0);
        panel->transform.localScale = Vec3(0.5f, 0.5f, 1);
        panel->setActive(false);
        (std::string(command) == "name" ? bm->nameInputPanelTemplate : bm->playerSelectPanelTemplate) = panel;

        bm->OnButtonInput("menu");
        scene.frames(30, kFrame);
        bm->OnButtonInput(command);
        scene.frames(30, kFrame);
        SceneObject* canvas = scene.engine.findObject("Canvas");
        SceneObject* copy = nullptr;
        for (SceneObject* child : canvas->transform.children())
            if (child->name == panel->name) copy = child;
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, panel);
        EXPECT_TRUE(copy->activeSelf());
        EXPECT_EQ(copy->transform.localPosition.y, 12);
        EXPECT_EQ(copy->transform.localScale.x, 0.5f);
        EXPECT_FALSE(menuPanel(scene)->activeSelf());
        EXPECT_EQ(scene.engine.find<AppManager>()->state, STATE::NORMAL);
    }
}
}  // namespace
