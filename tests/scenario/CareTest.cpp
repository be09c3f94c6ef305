/*
 * Plays the care of the pet through scripted commands and checks the snapshot, the saved settings
 * and the recorded events. Clock commands jump the time, and the wait after them gives the game
 * frames in which to notice. Events pile up as a test goes on, so a test that counts or lists them
 * often clears them first. The expected numbers follow from two rates: one food point per 3456 s,
 * and the whole of the water in a week of 604800 s.
 */
#include "scenario/ScenarioFixture.h"

TEST_F(ScenarioTest, AFirstLaunchGreetsTheNewPetInTwoSteps) {
    launch("en");
    run(kFirstLaunchFrames);
    auto first = events("dialog");
    // Only the first greeting is out; the second waits for its answer.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["title"], "Grow your Hamster!");
    EXPECT_EQ(first[0]["message"], "Care of Hamster is very easy.\nFeed your Hamster once every four days and clean once a week.");
    EXPECT_EQ(first[0]["labels"], nlohmann::json::array({"OK", "Cancel", "Close"}));
    // Closing the dialog counts as an answer too and leads on to the second step.
    run("answer close");
    auto second = events("dialog");
    // The list still holds the first dialog, so the new one is at index 1.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1]["title"], "First, Let's feed your Hamster.");
    EXPECT_EQ(second[1]["message"], "Hamster looks a little hungry.\nFeed it until full.");
    auto s = snap();
    EXPECT_EQ(s["settings"]["playerType"], 1);
    EXPECT_EQ(s["settings"]["playerName"], "Hamster");
    EXPECT_EQ(s["texts"]["name"], "Hamster");
    EXPECT_EQ(s["texts"]["food"], "70%");
    EXPECT_EQ(s["texts"]["water"], "100%");
    EXPECT_FALSE(s["settings"].contains("hungryParam")) << "hunger is not written before the first point is lost";
}

TEST_F(ScenarioTest, HungerFallsOnePointPer3456Seconds) {
    settledFirstLaunch();
    // The update date was stamped at launch; the frames run so far add a few hundredths of a second.
    run("clock +3454\nwait 1.1");
    EXPECT_EQ(snap()["texts"]["food"], "70%");
    // The first stretch comes to 3454 + 1.1 = 3455.1 s, just under 3456, so 70% stands. This one
    // makes it 3458.2 s, and the first point is gone.
    run("clock +2\nwait 1.1");
    EXPECT_EQ(snap()["texts"]["food"], "69%");
    // The setting appears now that a point is lost.
    EXPECT_EQ(snap()["settings"]["hungryParam"], 69);
}

TEST_F(ScenarioTest, TheGreetingDialogStopsPressesAndTapsUntilAnswered) {
    launch("en");
    run(kFirstLaunchFrames);
    ASSERT_EQ(snap()["dialogs_open"].size(), 1u);
    for (const char* press : {"button food", "button menu", "tap 0 0"}) {
        // The command is executed directly because a refusal is the expected result here; the
        // reason is then read from lastError.
        EXPECT_FALSE(driver->exec(press)) << press;
        EXPECT_NE(lastError().find("covered by a dialog"), std::string::npos) << lastError();
    }
    run("frames 1");
    EXPECT_TRUE(snap()["pellets"].empty()) << "no pellet falls behind the greeting";
    EXPECT_FALSE(snap()["shown"]["menu"]);
    // The same press works once the dialogs are answered, so it was the dialog that held it back.
    answerAll();
    run("button food\nframes 1");
    EXPECT_EQ(snap()["pellets"].size(), 1u);
}

TEST_F(ScenarioTest, TheOpenMenuPanelCoversTheScreensButtons) {
    settledFirstLaunch();
    run("button menu\nwait 0.5");
    EXPECT_FALSE(driver->exec("button food"));
    // The open menu is reported as what covers the button, as a dialog is in the test above.
    EXPECT_NE(lastError().find("button food is covered by"), std::string::npos) << lastError();
    run("frames 1");
    EXPECT_TRUE(snap()["pellets"].empty());
}

TEST_F(ScenarioTest, APelletIsChasedAndEaten) {
    settledFirstLaunch();
    // Drops the events of the launch, so that the sound lists below start with the pellet.
    driver->clearEvents();
    run("button food\nframes 1");
    auto s = snap();
    ASSERT_EQ(s["pellets"].size(), 1u);
    EXPECT_EQ(sounds(), std::vector<std::string>{"jump12"});
    run("wait 12");
    s = snap();
    EXPECT_TRUE(s["pellets"].empty());
    // One pellet is worth ten points: 70 + 10 = 80.
    EXPECT_EQ(s["texts"]["food"], "80%");
    EXPECT_EQ(s["settings"]["hungryParam"], 80);
    // The list is in order of playing: the first sound comes with the drop, the other two by the
    // time the pellet is eaten.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"jump12", "eat", "sweet-eat2"}));
}

TEST_F(ScenarioTest, EatingNeverFillsPastAHundred) {
    settledFirstLaunch();
    // Four pellets would make 70 + 40 = 110, so the last one meets the cap. The long wait lets the
    // pet reach them all.
    run("button food\nbutton food\nbutton food\nbutton food\nwait 40");
    auto s = snap();
    EXPECT_TRUE(s["pellets"].empty());
    EXPECT_EQ(s["texts"]["food"], "100%");
    EXPECT_EQ(s["settings"]["hungryParam"], 100);
}

TEST_F(ScenarioTest, TappingTheCageSendsThePetThereAndTappingThePetPutsItToSleep) {
    settledFirstLaunch();
    // Near the screen's top right corner, beyond the cage's edges.
    run("tap 3.2 5.5\nwait 2.5");
    auto s = snap();
    // The tap is clamped to the cage and the pet's mouth, not its middle, arrives at the top edge.
    EXPECT_NEAR(s["pet"]["position"][0].get<double>(), 2.9, 0.11);
    // With the mouth at the top edge of 2.8, the pet's middle is expected 0.15 higher, at 2.95,
    // give or take 0.11.
    EXPECT_NEAR(s["pet"]["position"][1].get<double>(), 2.8 + 0.15, 0.11);
    EXPECT_TRUE(s["pet"]["flip"]);
    auto pos = s["pet"]["position"];
    // The pet's own reported position is tapped, so the tap hits the pet and not the cage floor.
    run("tap " + std::to_string(pos[0].get<double>()) + " " + std::to_string(pos[1].get<double>()) + "\nframes 1");
    EXPECT_EQ(snap()["pet"]["animation"], "Sleep");
}

TEST_F(ScenarioTest, WaterDirtiesAndIsChangedBehindAFlash) {
    settledFirstLaunch();
    // 60480 s is a tenth of 604800 s, which takes the water from 100% to 90% and leaves one piece
    // of dirt.
    run("clock +60480\nwait 10.1");
    auto s = snap();
    EXPECT_EQ(s["texts"]["water"], "90%");
    EXPECT_EQ(s["dirt"], 1);
    driver->clearEvents();
    run("button water\nframes 1");
    EXPECT_EQ(snap()["state"], "WAITING");
    EXPECT_EQ(sounds(), std::vector<std::string>{"shine3"});
    // The press goes through as a command but has no effect while the state is WAITING.
    run("button food\nwait 0.5");
    s = snap();
    EXPECT_TRUE(s["pellets"].empty()) << "the menu is closed during the water change";
    // Half a second in, the overlay is fully opaque, and the dirt is already gone behind it.
    EXPECT_EQ(s["overlay"][3], 1.0);
    EXPECT_EQ(s["dirt"], 0);
    EXPECT_EQ(s["texts"]["water"], "100%");
    run("wait 1.5");
    // The events were cleared before the press, so the one dialog is the one that ends the change.
    auto dialogs = events("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]["title"], "Completed!");
    EXPECT_EQ(dialogs[0]["message"], "Clean once a week.");
    EXPECT_EQ(snap()["state"], "NORMAL");
    run("wait 2");
    // The flash is still fading when the dialog appears, so its end is checked later.
    EXPECT_NEAR(snap()["overlay"][3].get<double>(), 0.0, 1e-5);
}

TEST_F(ScenarioTest, AStarvedPetIsMournedAtTheNextLaunchAndReborn) {
    settledFirstLaunch();
    // 241920 s is 70 times 3456 s, exactly the food a new pet starts with, so it has run out by
    // the restart.
    run("clock +241920\nrestart\nframes 3");
    auto dialogs = events("dialog");
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back()["message"], "Your Hamster has died.\nLet's grow the new one.");
    EXPECT_TRUE(dialogs.back()["title"].is_null());
    // No growth is announced for a pet that turns out to be dead.
    for (const auto& d : dialogs) EXPECT_NE(d["title"], "Increased!");
    auto s = snap();
    EXPECT_EQ(s["state"], "CANT_UPDATE_WAITING");
    EXPECT_FALSE(s["pet"]["shown"]);
    EXPECT_FALSE(s["shown"]["ui"]);
    EXPECT_EQ(s["texts"]["food"], "0%");
    // Cleared so that the checks below see only what the answer sets off: one scene load and no
    // greeting.
    driver->clearEvents();
    run("answer positive\nframes 3");
    EXPECT_EQ(events("scene").size(), 1u);
    EXPECT_TRUE(events("dialog").empty()) << "a reborn pet keeps its kind and name and is not greeted";
    s = snap();
    EXPECT_EQ(s["scene"], "default");
    EXPECT_EQ(s["state"], "NORMAL");
    EXPECT_TRUE(s["pet"]["shown"]);
    EXPECT_EQ(s["settings"]["playerType"], 1);
    EXPECT_EQ(s["texts"]["name"], "Hamster");
    // A reborn pet starts full, unlike the 70% of the first launch.
    EXPECT_EQ(s["texts"]["food"], "100%");
    EXPECT_EQ(s["texts"]["water"], "100%");
    EXPECT_EQ(s["texts"]["day"], "Day 1");
    EXPECT_EQ(s["settings"]["poolLv"], 0);
}

TEST_F(ScenarioTest, DirtyWaterKillsThePetWhileTheGameRuns) {
    settledFirstLaunch();
    // A full week takes the water from 100% to 0%, and at one piece of dirt for each tenth that
    // makes the ten pieces below.
    run("button food\nwait 15\nclock +604800\nwait 10.1");
    auto s = snap();
    EXPECT_EQ(s["state"], "CANT_UPDATE_WAITING");
    EXPECT_EQ(s["texts"]["water"], "0%");
    EXPECT_EQ(s["dirt"], 10);
    EXPECT_EQ(events("dialog").back()["message"], "Your Hamster has died.\nLet's grow the new one.");
}

TEST_F(ScenarioTest, ComingBackWhileTheDeathNoticeIsOpenShowsItAgain) {
    settledFirstLaunch();
    // 241920 s uses up the 70 points of food, this time while the game is running.
    run("clock +241920\nwait 1.1");
    ASSERT_EQ(snap()["state"], "CANT_UPDATE_WAITING");
    size_t before = events("dialog").size();
    run("background\nforeground\nframes 2");
    // The count is compared with the one before, because the notice already shown is still in the
    // list.
    EXPECT_EQ(events("dialog").size(), before + 1);
    EXPECT_EQ(snap()["state"], "CANT_UPDATE_WAITING");
}

TEST_F(ScenarioTest, AClockSetBackShowsValuesAboveAHundredAndNoDirt) {
    settledFirstLaunch();
    // 345700 s is a little over 100 times 3456 s, so going back gives about 100 points: 70 + 100 =
    // 170.
    run("clock -345700\nwait 1.1");
    auto s = snap();
    // The one read after the change shows the uncapped value; only the stored one is capped.
    EXPECT_EQ(s["texts"]["food"], "170%");
    EXPECT_EQ(s["settings"]["hungryParam"], 100);
    run("wait 10");
    s = snap();
    // The next read starts from the stored 100, so the text is back in range.
    EXPECT_EQ(s["texts"]["food"], "100%");
    // The water gains 345700 / 604800, about 57%, and is shown without a cap.
    EXPECT_EQ(s["texts"]["water"], "157%");
    EXPECT_EQ(s["dirt"], 0);
    EXPECT_EQ(s["state"], "NORMAL");
    run("restart\nframes 3");
    // The jump is just over four days, so day 1 becomes 1 - 4 = -3.
    EXPECT_EQ(snap()["texts"]["day"], "Day -3");
}

TEST_F(ScenarioTest, TheMenuOpensAndClosesWithItsFade) {
    settledFirstLaunch();
    run("button menu\nframes 1");
    EXPECT_TRUE(snap()["shown"]["menu"]);
    run("button option\nbutton menu_close\nwait 0.5");
    // Half a second is enough for the closing fade to end and the panel to be hidden.
    EXPECT_FALSE(snap()["shown"]["menu"]);
}

namespace {
// Drops pellets until the pet has eaten its fill.
void feedFull(ScenarioTest& t, Driver& d) {
    (void)t;
    // Six pellets bring up to 60 points, more than the 50 lost in the two days between feedings. A
    // failed assertion leaves this function only, and the calling test goes on.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(d.exec("button food"));
    ASSERT_TRUE(d.exec("wait 40"));
}
}  // namespace

// The time moves on in steps of two days with a feeding after each: 172800 s costs 50 points,
// while four days at once would cost 100 and starve a pet that starts at 70.
TEST_F(ScenarioTest, FromDaySevenSomeWaterChangesAskForAReviewUntilItIsAnswered) {
    settledFirstLaunch();
    // Changes the water once, answers the completion dialog and returns whether the review
    // question came up after it. No dialog may be open at the call, since the title check reads
    // the oldest one.
    auto changeWater = [&]() -> bool {
        size_t before = driver->dialogs().open().size();
        run("button water\nwait 2.5");
        EXPECT_EQ(driver->dialogs().open().size(), before + 1);
        EXPECT_EQ(driver->dialogs().oldest()->title, "Completed!");
        run("answer positive");
        // The completion dialog is answered by now, so whatever is still open must be the review
        // question.
        bool asked = !driver->dialogs().open().empty();
        if (asked) EXPECT_EQ(driver->dialogs().oldest()->title, "Thank you for playing!");
        return asked;
    };
    run("clock +172800");
    feedFull(*this, *driver);
    run("clock +172800");
    feedFull(*this, *driver);
    run("background\nforeground\nframes 2");   // the day text follows at a return
    ASSERT_EQ(snap()["texts"]["day"], "Day 5");
    // One quiet change would prove little when about half of them ask; six in a row would come by
    // chance in about 1 case of 64.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(changeWater()) << "never before day 7";
    run("clock +172800");
    feedFull(*this, *driver);
    run("background\nforeground\nframes 2");
    ASSERT_EQ(snap()["texts"]["day"], "Day 7");
    // Counts the changes that did not ask. Twenty misses in a row at even odds is about one chance
    // in a million, so the limit ends the loop without making the test fail at random.
    int tries = 0;
    while (!changeWater()) ASSERT_LT(++tries, 20) << "about half of the changes ask";
    // Refers to the open dialog, so its texts are read before the answer below closes it.
    const auto& review = *driver->dialogs().oldest();
    EXPECT_EQ(review.message, "If you enjoy playing this app, would you mind taking a moment to rate it?\n\n It won't take more than a minute.");
    EXPECT_EQ(review.labels[0], "Rate It Now");
    EXPECT_EQ(review.labels[1], "No thanks");
    driver->clearEvents();
    run("answer positive");
    ASSERT_EQ(events("open_url").size(), 1u);
    EXPECT_EQ(snap()["settings"]["reviewFlag"], 1);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(changeWater()) << "answered once, never asked again";
}

TEST_F(ScenarioTest, HungerAndWaterRunningOutTogetherAreMournedOnce) {
    settledFirstLaunch("ja");
    driver->clearEvents();
    // A week empties the water and costs 604800 / 3456 = 175 points, far more than the 70 there
    // are. With the restart, both are found at the same launch.
    run("clock +604800\nrestart\nframes 5");
    auto dialogs = events("dialog");
    // Two causes of death still give a single notice.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]["message"], "ハムスターは死んでしまいました……。\n新しいハムスターを育てましょう。");
    auto s = snap();
    EXPECT_EQ(s["texts"]["water"], "0%");
    EXPECT_EQ(s["texts"]["food"], "0%");
    EXPECT_EQ(s["dirt"], 10);
    EXPECT_EQ(s["state"], "CANT_UPDATE_WAITING");
}
