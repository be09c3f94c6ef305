/*
 * Plays the whole game by script commands and checks when ads come up, what they block and how "ad
 * close" clears them. Each test launches the game, drives it with buttons and waits, and reads the
 * outcome from the ad events the driver has recorded. Those events add up over a launch, so
 * expected counts grow from step to step. After an interstitial is closed, settle() lets replies
 * and the frames they resume run before the game goes on.
 */
#include "unit/online/AdsFixture.h"

namespace {
class AdCommandsTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // Routed before launch(), during which the game asks for it. With no dialogad_type in the
        // reply the switch stays "imobile", so dialog ads are on.
        http.route("adType_index", 200, R"({"inst_type":"admob"})");
    }
    bool shownTestSuite() { return driver->snapshot()["shown"]["test_suite"].get<bool>(); }
};

TEST_F(AdCommandsTest, MenuCloseWatchEndAndAWaterChangeEachCoverTheScreenForAnInterstitial) {
    launch();
    run("button menu\nwait 0.3\nbutton menu_close\nwait 0.2");
    EXPECT_EQ(count("overlay"), 1u);
    EXPECT_EQ(count("interstitial.show"), 1u);
    run("ad close");
    settle();
    run("wait 0.5\nbutton watch\nbutton watch_end\nwait 0.2");
    EXPECT_EQ(count("overlay"), 2u);
    EXPECT_EQ(count("interstitial.show"), 2u);
    run("ad close");
    settle();
    // The pet is young, so no review request follows the water change: an interstitial does.
    run("wait 0.5\nbutton water\nwait 3");
    ASSERT_EQ(driver->dialogs().open().size(), 1u);
    run("answer positive\nwait 0.2");
    EXPECT_EQ(count("overlay"), 3u);
    EXPECT_EQ(count("interstitial.show"), 3u);
}

TEST_F(AdCommandsTest, AdCloseNeedsAnAdShowingAndAShowingAdCoversTheGame) {
    launch();
    EXPECT_FALSE(driver->exec("ad close"));
    EXPECT_NE(lastError().find("no interstitial or dialog ad is showing"), std::string::npos) << lastError();
    // With a count of 1 the very first call is due; the wait gives the show its frames even with
    // no delay.
    ads().ShowInst(1, 0.0f);
    run("wait 0.2");
    ASSERT_EQ(count("interstitial.show"), 1u);
    EXPECT_FALSE(driver->exec("button food"));
    EXPECT_NE(lastError().find("covered by an interstitial ad"), std::string::npos) << lastError();
    run("ad close");
    settle();
    // One load came from the launch, the second replaces the interstitial just closed.
    EXPECT_EQ(count("interstitial.load"), 2u);
    EXPECT_EQ(driver->ads().shownInterstitial(), nullptr);
    run("button food");
    // The banner at the bottom edge is under no button.
    ads().ShowDilaogAd(100);
    settle();
    EXPECT_EQ(count("dialog_ad.show"), 1u);
    EXPECT_FALSE(driver->exec("button food"));
    run("ad close");
    run("button food");
}

TEST_F(AdCommandsTest, TheTestSuiteListsTheUnitsInADevelopmentBuildOnly) {
    launch(true);
    EXPECT_FALSE(shownTestSuite());
    run("button menu\nwait 0.3\nbutton test_suite");
    EXPECT_EQ(count("test_suite"), 1u);
    EXPECT_TRUE(shownTestSuite());
    const std::vector<std::string> lines = driver->ads().testSuiteLines();
    auto has = [&](const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("ca-app-pub-3940256099942544/6300978111: loaded, on screen")) << testing::PrintToString(lines);
    EXPECT_TRUE(has("ca-app-pub-3940256099942544/1033173712: loaded"));
    EXPECT_TRUE(has("Test devices: TEST-DEVICE-0001, TEST-DEVICE-0002"));
    EXPECT_TRUE(has("dialogad_type: \"imobile\""));
    EXPECT_TRUE(has("Ad client: initialised"));
    // The open list covers the game as an ad does, and the same "ad close" shuts it.
    EXPECT_FALSE(driver->exec("button food"));
    run("ad close");
    EXPECT_FALSE(shownTestSuite());
    // Only the driver goes: the data directory stays, so the release build starts on what this run
    // left, and its events count from zero.
    driver.reset();

    launch(false);
    // This start's notice check showed no notice, so the dialog ad came up in its place.
    run("ad close\nbutton menu\nwait 0.3");
    EXPECT_FALSE(driver->exec("button test_suite"));
    EXPECT_FALSE(shownTestSuite());
}
}  // namespace
