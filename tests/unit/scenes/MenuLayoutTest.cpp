/*
 * Opens the main scene in windows of different shapes and languages and checks its buttons in two
 * rounds, first those on the screen and then those in the opened menu. In both rounds the shown
 * buttons are collected, their commands compared with the expected ones, their places checked, and
 * each is clicked to see that its command fires. A separate test resizes a running window and
 * follows the menu grid's columns, zoom and font size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "menu/ButtonManager.h"
#include "scene/GridLayout.h"
#include "unit/support/MainScene.h"

namespace {
struct LayoutCase {
    const char* name;
    int width, height;
    const char* lang;
    int columns;
};

// GoogleTest finds this overload by argument lookup, so it must stay in the struct's namespace;
// without it a failure would print the case as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class MenuLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MenuLayoutTest, EveryButtonIsOnScreenApartAndReachedByAClickAtItsCentre) {
    const LayoutCase& c = GetParam();
    MainScene scene(c.width, c.height, c.lang);

    std::vector<UiButton*> screen = scene.shownButtonsUnder("Buttons");
    std::vector<std::string> screenCommands;
    for (UiButton* b : screen) screenCommands.push_back(b->command);
    // The order in which the scene lists its buttons is not under test, so both command lists are
    // sorted before they are compared.
    std::sort(screenCommands.begin(), screenCommands.end());
    EXPECT_EQ(screenCommands, (std::vector<std::string>{"food", "menu", "picture", "watch", "water"}))
        << "the cage-upgrade button waits until the pet is big enough";
    scene.expectInsideAndApart(screen);
    std::vector<std::string> fired = scene.clickEach(screen);
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, screenCommands);

    scene.engine.find<ButtonManager>()->OnButtonInput("menu");
    scene.frames(30, 1.0 / 60);
    std::vector<UiButton*> menu = scene.shownButtonsUnder("MenuPanel");
    std::set<std::string> commands;
    for (UiButton* b : menu) commands.insert(b->command);
    EXPECT_EQ(commands, (std::set<std::string>{"option", "sound", "bgm", "name", "kind", "picture", "reset", "quit", "review",
                                               "policy", "other_apps", "data_transfer_add", "data_transfer_get",
                                               "menu_close"}));
    scene.expectInsideAndApart(menu);
    fired = scene.clickEach(menu);
    EXPECT_EQ(std::set<std::string>(fired.begin(), fired.end()), commands);
    // The sets above drop duplicates, so the count is compared too: a command that fired twice
    // would pass the set check alone.
    EXPECT_EQ(fired.size(), menu.size());
    EXPECT_EQ(scene.engine.find<GridLayout>()->columns(), c.columns);
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuLayoutTest,
                         ::testing::Values(LayoutCase{"Tall540x960Ja", 540, 960, "ja", 2},
                                           LayoutCase{"Tall540x960En", 540, 960, "en", 2},
                                           LayoutCase{"Wide960x540Ja", 960, 540, "ja", 3},
                                           LayoutCase{"Wide960x540En", 960, 540, "en", 3},
                                           LayoutCase{"Large1080x1920", 1080, 1920, "ja", 2},
                                           LayoutCase{"Narrow300x900", 300, 900, "en", 2},
                                           LayoutCase{"VeryWide1600x400", 1600, 400, "ja", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridLayoutTest, AResizedWindowIsLaidOutAgainAndWideRoomEnlargesTheMenu) {
    MainScene scene(540, 960, "en");
    scene.engine.find<ButtonManager>()->OnButtonInput("menu");
    scene.frames(2, 1.0 / 60);
    auto* grid = scene.engine.find<GridLayout>();
    EXPECT_EQ(grid->columns(), 2);
    EXPECT_FLOAT_EQ(grid->zoom(), 1.0f);
    auto firstCellFont = [grid] {
        return grid->cells.front()->object().transform.children().front()->getComponent<UiText>()->fontSize;
    };
    const int tallFont = firstCellFont();
    scene.backend.width = 960;
    scene.backend.height = 540;
    scene.frames(1, 1.0 / 60);
    EXPECT_EQ(grid->columns(), 3);
    EXPECT_FLOAT_EQ(grid->zoom(), 1.5f);
    // Adding 0.5 before the cast rounds to the nearest whole size: a font of 25 gives 37.5 and so
    // 38.
    EXPECT_EQ(firstCellFont(), int(float(tallFont) * 1.5f + 0.5f));
    scene.backend.width = 540;
    scene.backend.height = 960;
    scene.frames(1, 1.0 / 60);
    // The zoom has to be applied to the original size each time. Applying 1.0 to the enlarged font
    // would leave 38 where 25 is expected.
    EXPECT_EQ(firstCellFont(), tallFont);
}
}  // namespace
