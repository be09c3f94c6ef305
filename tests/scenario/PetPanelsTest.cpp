/*
 * Plays through the panels that change a pet's kind and its name, from the menu button to the
 * saved setting, the sprite or text on screen, and the next start. Most steps go through driver
 * commands, while the pet, the input field and the kind panel are also looked up in the engine for
 * what a command cannot reach. Each test begins with a settled first launch, since open greetings
 * have to be answered before the menu is used. Dialogs are checked as slices of the event log, cut
 * at a count taken beforehand.
 */
#include <filesystem>

#include "care/Player.h"
#include "care/PlayerSelectPanel.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/UiInputField.h"
#include "scenario/ScenarioFixture.h"

namespace {
using nlohmann::json;

class PetPanelsTest : public ScenarioTest {
protected:
    // A player opens the kind or naming panel from the menu.
    void openFromMenu(const std::string& command) { run("button menu\nwait 0.3\nbutton " + command + "\nframes 1"); }

    Player& pet() { return *driver->engine().find<Player>(); }
    std::string petSprite() { return pet().object().getComponentInChildren<SpriteRenderer>()->sprite; }
    // The lookup is dereferenced unchecked, so the naming panel has to be open when this is
    // called.
    UiInputField& field() { return *driver->engine().find<UiInputField>(); }
    // The dialogs logged after the first ones. The start is capped at the log's size: with 3
    // dialogs and first = 5 the result is empty, not a read past the end.
    std::vector<json> dialogsSince(size_t first) {
        auto all = events("dialog");
        return std::vector<json>(all.begin() + long(std::min(first, all.size())), all.end());
    }
};

TEST_F(PetPanelsTest, AChosenKindIsConfirmedGreetedAndWornAtEveryStart) {
    settledFirstLaunch();
    // The first coat's sprite paths have no "coat_" part; the other kinds carry their number, as
    // in coat_2.
    EXPECT_EQ(petSprite().find("coat_"), std::string::npos) << "a new pet wears the first coat";
    openFromMenu("kind");
    EXPECT_TRUE(snap()["shown"]["kind_panel"]);
    size_t before = events("dialog").size();
    run("kind 2");
    auto asked = dialogsSince(before);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["kind"], "choice");
    EXPECT_EQ(asked[0]["title"], nullptr);
    EXPECT_EQ(asked[0]["message"], "Are you sure you want to keep this Hamster?");
    EXPECT_EQ(asked[0]["labels"], json::array({"OK", "Cancel", "Close"}));

    run("answer positive\nframes 1");
    auto s = snap();
    EXPECT_EQ(s["settings"]["playerType"], 2);
    EXPECT_FALSE(s["shown"]["kind_panel"]);
    EXPECT_EQ(s["state"], "NORMAL");
    // Skips the question as well: if before is 3, the question has index 3 and the greeting index
    // 4.
    auto greeting = dialogsSince(before + 1);
    ASSERT_EQ(greeting.size(), 1u);
    EXPECT_EQ(greeting[0]["title"], "Grow your Hamster!");
    EXPECT_NE(petSprite().find("sprites/coat_2/hamster_"), std::string::npos) << petSprite();
    answerAll();

    run("restart\nframes 3");
    // A cold start can open dialogs of its own, which are answered before the look is checked.
    answerAll();
    EXPECT_NE(petSprite().find("sprites/coat_2/hamster_"), std::string::npos) << "the saved kind decides the look";
}

TEST_F(PetPanelsTest, ARefusedKindChangesNothingAndKindZeroIsIgnored) {
    settledFirstLaunch();
    openFromMenu("kind");
    size_t before = events("dialog").size();
    run("kind 3\nanswer negative\nframes 1");
    auto s = snap();
    EXPECT_EQ(s["settings"]["playerType"], 1);
    EXPECT_TRUE(s["shown"]["kind_panel"]) << "the panel stays for another choice";
    EXPECT_EQ(dialogsSince(before).size(), 1u) << "no greeting after a no";
    EXPECT_EQ(petSprite().find("coat_"), std::string::npos);

    // No button passes 0, so the driver refuses it; the panel itself ignores 0 and below.
    EXPECT_FALSE(driver->exec("kind 0"));
    // Calls the panel directly, because the driver would stop these values before they reach it.
    // The panel must still be open here, as find() is dereferenced unchecked.
    driver->engine().find<PlayerSelectPanel>()->OnButtonClick(0);
    driver->engine().find<PlayerSelectPanel>()->OnButtonClick(-1);
    run("frames 1");
    // Still just the refused question from before: neither call asked a new one.
    EXPECT_EQ(dialogsSince(before).size(), 1u);
    EXPECT_EQ(snap()["settings"]["playerType"], 1);

    run("button close\nframes 1");
    EXPECT_FALSE(snap()["shown"]["kind_panel"]);
    EXPECT_EQ(snap()["state"], "NORMAL");
}

// Every kind has every pose on disk and the same eating point: a pet of each kind eats.
TEST_F(PetPanelsTest, EveryKindHasEveryFrameAndEats) {
    settledFirstLaunch();
    // Kind 1 comes last because a new pet already has it; in this order each round is a real
    // change.
    for (int kind : {2, 3, 4, 1}) {
        SCOPED_TRACE(kind);
        openFromMenu("kind");
        run("kind " + std::to_string(kind) + "\nanswer positive\nframes 1");
        answerAll();
        Animator* anim = pet().anim;
        ASSERT_NE(anim, nullptr);
        for (const auto& [state, clip] : anim->states)
            for (const std::string& frame : clip.frames) {
                EXPECT_TRUE(std::filesystem::is_regular_file(std::string(HAMSTER_ASSET_DIR) + "/" + frame)) << frame;
                // Both directions are checked: kinds 2 to 4 must not fall back to a first-coat
                // frame, and kind 1 must not use a frame of another coat.
                EXPECT_EQ(frame.find("coat_") != std::string::npos, kind != 1) << frame;
            }
        run("wait 0.3");   // the menu fades out behind the kind panel before the food button is free
        // Without this the sounds of earlier rounds would be in the list compared below.
        driver->clearEvents();
        run("button food\nwait 12");
        EXPECT_TRUE(snap()["pellets"].empty());
        // An empty pellet list would also fit a pellet that was never dropped; the exact run of
        // sounds shows that it was eaten.
        EXPECT_EQ(sounds(), (std::vector<std::string>{"jump12", "eat", "sweet-eat2"})) << "the pellet was eaten";
    }
}

TEST_F(PetPanelsTest, TheKindQuestionInJapanese) {
    settledFirstLaunch("ja");
    openFromMenu("kind");
    run("kind 4");
    EXPECT_EQ(events("dialog").back()["message"], "そのハムスターでよろしいですか？");
    EXPECT_EQ(events("dialog").back()["labels"], json::array({"OK", "キャンセル", "閉じる"}));
}

TEST_F(PetPanelsTest, ANameTypedWithLineBreaksIsCleanedReleasedAndSaved) {
    settledFirstLaunch();
    openFromMenu("name");
    auto s = snap();
    EXPECT_TRUE(s["shown"]["name_panel"]);
    EXPECT_EQ(field().text, "Hamster") << "the field starts with the pet's name";
    EXPECT_EQ(s["state"], "NORMAL") << "the panel leaves the state alone";

    // The doubled backslashes send the two-character escapes \r and \n to the driver, because
    // run() would split the script at a real line break. All four breaks are dropped and the rest
    // is added to the name: Hamster + Pi + p.
    run("type \\r\\nPi\\np\\r");
    EXPECT_EQ(field().text, "HamsterPip");
    // Kept as a reference so that the same object can be checked while it is hidden and after it
    // returns.
    SceneObject& fieldObject = field().object();
    run("frames 1");
    EXPECT_FALSE(fieldObject.activeSelf()) << "the field is hidden for a frame to end the editing";
    run("frames 1");
    EXPECT_TRUE(fieldObject.activeSelf());

    run("panel ok\nframes 1");
    s = snap();
    EXPECT_FALSE(s["shown"]["name_panel"]);
    EXPECT_EQ(s["settings"]["playerName"], "HamsterPip");
    EXPECT_EQ(s["texts"]["name"], "HamsterPip");
    // The restart shows that the name on screen comes from the save, not from the panel's last
    // text.
    run("restart\nframes 3");
    EXPECT_EQ(snap()["texts"]["name"], "HamsterPip");
}

TEST_F(PetPanelsTest, ACancelledNameIsNotSavedAndAnEmptyNameIs) {
    settledFirstLaunch();
    openFromMenu("name");
    run("type Rex\npanel cancel\nwait 0.3");
    auto s = snap();
    EXPECT_FALSE(s["shown"]["name_panel"]);
    EXPECT_EQ(s["settings"]["playerName"], "Hamster");
    EXPECT_EQ(s["texts"]["name"], "Hamster");

    openFromMenu("name");
    EXPECT_EQ(field().text, "Hamster") << "a new copy of the panel, with the saved name";
    while (!field().text->empty()) field().backspace();
    run("panel ok\nframes 1");
    s = snap();
    // An empty name is stored as it is, with no default put in its place.
    EXPECT_EQ(s["settings"]["playerName"], "");
    EXPECT_EQ(s["texts"]["name"], "");
}

TEST_F(PetPanelsTest, AJapaneseNameIsSavedWhole) {
    settledFirstLaunch("ja");
    openFromMenu("name");
    while (!field().text->empty()) field().backspace();
    // The escaped \n is a typed line break and the plain one ends the command. Two frames let the
    // field hide and return before OK. The name has 4 characters in 12 UTF-8 bytes, so a cut
    // inside a character would fail the comparison.
    run("type ハム太郎\\n\nframes 2\npanel ok\nframes 1");
    EXPECT_EQ(snap()["settings"]["playerName"], "ハム太郎");
    EXPECT_EQ(snap()["texts"]["name"], "ハム太郎");
}

TEST_F(PetPanelsTest, PanelCommandsNeedAnOpenPanel) {
    settledFirstLaunch();
    for (const char* line : {"panel ok", "panel cancel", "kind 1", "panel maybe", "kind x"}) {
        // Uses exec() directly, since run() would fail the test at a refused command.
        SCOPED_TRACE(line);
        EXPECT_FALSE(driver->exec(line));
    }
    EXPECT_EQ(snap()["settings"]["playerName"], "Hamster");
}
}  // namespace
