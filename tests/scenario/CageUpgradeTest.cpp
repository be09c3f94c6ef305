#include "core/DateStamp.h"
#include "platform/Platform.h"
#include "scenario/ScenarioFixture.h"

namespace {
using nlohmann::json;

constexpr int kYear = 365 * 86400;

class CageUpgradeTest : public ScenarioTest {
protected:
    // A first launch, then a year in the background with the pet fed and watered on the last day,
    // so that it comes back alive and at full first-cage size.
    void yearOldPet(const std::string& lang = "en") {
        settledFirstLaunch(lang);
        // A second short of the year: the scale, narrowed to single precision, is 10.0 by then,
        // and the size text still reads the year's 30 cm after the frames that follow.
        run("background\nclock +" + std::to_string(kYear - 1));
        careForToday();
        run("foreground\nframes 2\nwait 0.6");
    }
    void careForToday() {
        Platform& p = driver->platform();
        std::string today = DateStamp::now(*p.clock);
        p.settings->setInt("hungryParam", 100);
        p.settings->setString("lastHungryParamUpdateDate", today);
        p.settings->setString("lastWaterChangeDate", today);
    }
    double scale() { return snap()["pet"]["scale"][1].get<double>(); }
    int level() {
        auto s = snap()["settings"];
        return s.contains("poolLv") ? s["poolLv"].get<int>() : 0;
    }
};

TEST_F(CageUpgradeTest, TheButtonShowsOnlyOnceThePetFillsTheCage) {
    settledFirstLaunch();
    EXPECT_FALSE(snap()["shown"]["pool"]);
    EXPECT_FALSE(driver->exec("button pool")) << "a hidden button cannot be pressed";
    yearOldPet();
    auto s = snap();
    EXPECT_EQ(s["state"], "NORMAL");
    EXPECT_NEAR(scale(), 10.0, 1e-5);
    EXPECT_EQ(s["texts"]["size"], "30.000000cm");
    EXPECT_TRUE(s["shown"]["pool"]);
}

TEST_F(CageUpgradeTest, TheFirstUpgradeHalvesTheScaleBehindThreeFades) {
    yearOldPet();
    driver->clearEvents();
    run("button pool\nframes 1");
    EXPECT_EQ(snap()["state"], "WAITING");
    auto asked = events("dialog");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["kind"], "choice");
    EXPECT_EQ(asked[0]["title"], "Do you want to change more big cage?");
    EXPECT_EQ(asked[0]["message"], "(*Hamster will look smaller than now.)");
    EXPECT_EQ(asked[0]["labels"], json::array({"OK", "Cancel", "Close"}));

    run("answer positive\nwait 0.45");
    auto s = snap();
    EXPECT_EQ(s["overlay"][0], 0.0);
    EXPECT_GT(s["overlay"][3].get<double>(), 0.85) << "fading to black";
    EXPECT_EQ(s["state"], "WAITING");
    // Presses during the upgrade are ignored: no pellet, no menu.
    run("button food\nbutton menu\nframes 1");
    s = snap();
    EXPECT_TRUE(s["pellets"].empty());
    EXPECT_FALSE(s["shown"]["menu"]);

    run("wait 0.2");
    EXPECT_EQ(level(), 1) << "the level rises under the black";
    EXPECT_EQ(snap()["overlay"][0].get<double>() > 0.0, true) << "and the pale flash begins";
    run("wait 0.5");
    s = snap();
    EXPECT_NEAR(scale(), 5.0, 1e-5);
    EXPECT_EQ(s["texts"]["size"].get<std::string>().substr(0, 8), "30.00000") << "the size itself is unchanged";
    EXPECT_FALSE(s["shown"]["pool"]);
    EXPECT_EQ(s["state"], "WAITING");

    // About 2.9 s in all: still waiting at 2.82 s, done at 2.92 s.
    run("wait 1.65");
    EXPECT_EQ(snap()["state"], "WAITING");
    run("wait 0.1");
    s = snap();
    EXPECT_EQ(s["state"], "NORMAL") << "after the full fade back in";
    EXPECT_NEAR(s["overlay"][3].get<double>(), 0.0, 1e-3);
    EXPECT_EQ(level(), 1);

    // The pet goes on growing at its new scale.
    run("background\nclock +86400");
    careForToday();
    run("foreground\nframes 2\nwait 0.6");
    s = snap();
    std::string size = s["texts"]["size"];
    EXPECT_EQ(size.substr(0, 5), "30.07") << size;
    EXPECT_NEAR(scale(), std::stod(size) / 3.0 / 2.0, 1e-5);
    EXPECT_FALSE(s["shown"]["pool"]);
}

TEST_F(CageUpgradeTest, ARefusedUpgradeChangesNothing) {
    yearOldPet();
    run("button pool\nframes 1\nanswer negative");
    auto s = snap();
    EXPECT_EQ(s["state"], "NORMAL") << "at once";
    run("wait 1");
    s = snap();
    EXPECT_EQ(level(), 0);
    EXPECT_NEAR(scale(), 10.0, 1e-5);
    EXPECT_TRUE(s["shown"]["pool"]);
    EXPECT_NEAR(s["overlay"][3].get<double>(), 0.0, 1e-3);
}

TEST_F(CageUpgradeTest, AReturnFromTheBackgroundDuringTheUpgradeLetsItFinishOnce) {
    yearOldPet();
    run("button pool\nframes 1\nanswer positive\nwait 1.0\nbackground\nforeground");
    EXPECT_EQ(snap()["state"], "RESUME");
    run("frames 1");
    EXPECT_EQ(snap()["state"], "NORMAL");
    run("wait 2.0");
    auto s = snap();
    EXPECT_EQ(s["state"], "NORMAL");
    EXPECT_EQ(level(), 1);
    EXPECT_NEAR(scale(), 5.0, 1e-5);
    EXPECT_NEAR(s["overlay"][3].get<double>(), 0.0, 1e-3);
}

TEST_F(CageUpgradeTest, TheCageQuestionInJapanese) {
    yearOldPet("ja");
    driver->clearEvents();
    run("button pool\nframes 1");
    auto asked = events("dialog");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["title"], "もう少し広いケージに変更しますか？");
    EXPECT_EQ(asked[0]["message"], "（変更すると、ハムスターが今までより小さく見えます）");
    EXPECT_EQ(asked[0]["labels"], json::array({"OK", "キャンセル", "閉じる"}));
}
}  // namespace
